// Rows handed to the writers one at a time, in report order: from a list held whole (the
// desktop's) or from a stream that a search fills as it goes (the command line's).
#pragma once

#include "sitemap/mapwriter.h"

#include <cstddef>
#include <optional>
#include <span>

namespace sitemap {

class RowSource {
public:
    virtual ~RowSource() = default;
    // The next row, or nullptr after the last; it stays valid until the next call. May wait
    // for the row to come.
    virtual const Row* Next() = 0;
    // How many rows there are in all, when known before the walk.
    virtual std::optional<std::size_t> Total() const { return std::nullopt; }
    // Whether every row stays valid until the walk ends (a list), not only until the next call.
    virtual bool Stable() const { return false; }
};

// The rows of a list.
class RowList : public RowSource {
public:
    explicit RowList(std::span<const Row> rows) : rows_(rows) {}
    const Row* Next() override { return next_ < rows_.size() ? &rows_[next_++] : nullptr; }
    std::optional<std::size_t> Total() const override { return rows_.size(); }
    bool Stable() const override { return true; }

private:
    std::span<const Row> rows_;
    std::size_t next_ = 0;
};

}  // namespace sitemap
