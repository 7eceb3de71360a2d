// Texts kept for as long as their owner lives, in large blocks: no allocation per text, and a
// view of a kept text stays valid however many more are kept.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace sitemap {

class TextArena {
public:
    // A copy of text that lives as long as the arena.
    std::string_view Keep(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;  // of the last block
    std::size_t size_ = 0;  // of the last block
};

}  // namespace sitemap
