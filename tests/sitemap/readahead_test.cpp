// Results come in list order whatever order the helpers finish in; an error comes at its
// own place; a consumer that stops early does not hang.
#include "sitemap/readahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <stdexcept>
#include <string>

namespace sitemap {
namespace {

std::vector<int> Numbers(int count)
{
    std::vector<int> items(static_cast<std::size_t>(count));
    std::iota(items.begin(), items.end(), 0);
    return items;
}

// Items that finish out of order: every third one takes a little longer.
std::string SlowSometimes(int item)
{
    if (item % 3 == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return std::to_string(item * 2);
}

TEST(ReadAhead, ResultsInListOrderWithASmallWindow)
{
    for (const unsigned threads : {1u, 4u}) {
        ReadAhead<int, std::string> ahead(Numbers(500), SlowSometimes, threads, 3);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(ahead.Take(), std::to_string(i * 2)) << threads << " threads";
    }
}

TEST(ReadAhead, AnErrorComesAtItsPlaceAndTheRestStillCome)
{
    ReadAhead<int, int> ahead(
        Numbers(50),
        [](int item) {
            if (item == 7)
                throw std::runtime_error("page 7");
            return item;
        },
        3, 4);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ahead.Take(), i);
    EXPECT_THROW(ahead.Take(), std::runtime_error);
    EXPECT_EQ(ahead.Take(), 8);
}

TEST(ReadAhead, StoppingEarlyDropsTheRest)
{
    std::atomic<int> started{0};
    {
        ReadAhead<int, int> ahead(
            Numbers(100'000),
            [&started](int item) {
                ++started;
                return item;
            },
            4, 16);
        EXPECT_EQ(ahead.Take(), 0);
        EXPECT_EQ(ahead.Take(), 1);
    }
    // The helpers never ran further ahead than the window allows.
    EXPECT_LE(started.load(), 2 + 16 + 4);
}

}  // namespace
}  // namespace sitemap
