/*
 * Orders texts by unsigned byte value with no locale involved, so bytes from 0x80 up sort after
 * ASCII.
 */
#include "weblist/rowcompare.h"

#include <algorithm>

namespace weblist {
namespace {

// The list model's FoldedHead must fold alike, or its sort would contradict this comparison.
int Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') ? byte - ('a' - 'A') : byte;
}

}  // namespace

int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int diff = Folded(a[i]) - Folded(b[i]);
        if (diff != 0)
            return diff;
    }
    const auto lengthDiff = static_cast<long long>(a.size()) - static_cast<long long>(b.size());
    return lengthDiff < 0 ? -1 : (lengthDiff > 0 ? 1 : 0);
}

}  // namespace weblist
