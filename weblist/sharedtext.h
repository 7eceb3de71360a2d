// A text that many rows hold alike, such as the folder of every file found in it: one copy,
// shared, so a list of a million rows keeps each folder's path once.
#pragma once

#include <memory>
#include <string>

namespace weblist {

class TSharedText {
public:
    TSharedText() = default;
    TSharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    TSharedText(const char* text) : TSharedText(std::string(text)) {}

    const std::string& str() const
    {
        static const std::string empty;
        return text_ ? *text_ : empty;
    }
    operator const std::string&() const { return str(); }

    friend bool operator==(const TSharedText& a, const TSharedText& b) { return a.str() == b.str(); }
    friend bool operator==(const TSharedText& a, const std::string& b) { return a.str() == b; }

private:
    std::shared_ptr<const std::string> text_;
};

}  // namespace weblist
