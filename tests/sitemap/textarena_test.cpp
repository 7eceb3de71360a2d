// Kept texts stay whole and in place across block changes, a text larger than a block
// included.
#include "sitemap/textarena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sitemap {
namespace {

TEST(TextArena, EveryKeptTextStaysWholeAsMoreAreKept)
{
    TextArena arena;
    std::vector<std::string> texts;
    std::vector<std::string_view> kept;
    for (int i = 0; i < 40000; ++i) {
        // Lengths 0 to 60 filling several blocks, and one text larger than a block.
        std::string text = i == 777 ? std::string(300000, 'x') : std::string(static_cast<std::size_t>(i % 61), 'a' + i % 26);
        if (!text.empty())
            text.back() = static_cast<char>('0' + i % 10);
        texts.push_back(std::move(text));
        kept.push_back(arena.Keep(texts.back()));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(kept[i], texts[i]) << i;
}

}  // namespace
}  // namespace sitemap
