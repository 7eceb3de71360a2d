#include "findfile/helpercrew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace findfile {
namespace {

// Parameter: the number of helpers beside the caller.
class Crew : public testing::TestWithParam<unsigned> {
protected:
    THelperCrew crew{GetParam()};
};

TEST_P(Crew, TakesEveryResultInOrderOnTheCallersThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    // Many batches of many sizes: each must start clean after the one before.
    for (std::size_t count : {0, 1, 2, 3, 17, 1000, 2, 1}) {
        SCOPED_TRACE(count);
        std::vector<std::size_t> results(count, 0);
        std::vector<std::size_t> taken;
        std::set<std::thread::id> workers;
        std::mutex workersLock;
        crew.Run(
            count,
            [&](std::size_t i) {
                results[i] = i * i + 1;
                std::lock_guard lock(workersLock);
                workers.insert(std::this_thread::get_id());
            },
            [&](std::size_t i) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(results[i], i * i + 1);  // the job's work is visible here
                taken.push_back(i);
                return true;
            });
        std::vector<std::size_t> expected(count);
        for (std::size_t i = 0; i < count; ++i)
            expected[i] = i;
        EXPECT_EQ(taken, expected);
        EXPECT_LE(workers.size(), GetParam() + 1);
    }
}

TEST_P(Crew, StoppingEarlyLeavesNoJobRunning)
{
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> started{0}, finished{0};
        std::size_t taken = 0;
        crew.Run(
            200,
            [&](std::size_t) {
                ++started;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                ++finished;
            },
            [&](std::size_t i) {
                ++taken;
                return i < 4;
            });
        EXPECT_EQ(taken, 5u);
        EXPECT_EQ(started.load(), finished.load());
        const int settled = finished.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(finished.load(), settled);
    }
}

TEST_P(Crew, ExceptionsLeaveAtTheirTurnAndTheCrewStaysUsable)
{
    // From a job: the results before it are taken, its own and later ones are not.
    std::vector<std::size_t> taken;
    EXPECT_THROW(crew.Run(
                     50,
                     [](std::size_t i) {
                         if (i == 30)
                             throw std::runtime_error("job failed");
                     },
                     [&](std::size_t i) {
                         taken.push_back(i);
                         return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(taken.size(), 30u);
    EXPECT_EQ(taken.back(), 29u);

    // From the taker.
    EXPECT_THROW(crew.Run(
                     50, [](std::size_t) {},
                     [](std::size_t i) -> bool {
                         if (i == 10)
                             throw std::logic_error("taker failed");
                         return true;
                     }),
                 std::logic_error);

    std::size_t count = 0;
    crew.Run(
        50, [](std::size_t) {},
        [&](std::size_t) {
            ++count;
            return true;
        });
    EXPECT_EQ(count, 50u);
}

TEST_P(Crew, WorkBesideTheLeadEndsWithIt)
{
    // Every helper works until the lead, on the caller's thread, tells it to stop; a lead that
    // throws still has every helper stopped before the exception leaves.
    for (bool leadThrows : {false, true}) {
        SCOPED_TRACE(leadThrows);
        std::mutex lock;
        std::condition_variable changed;
        bool stop = false;
        int working = 0;
        int worked = 0;
        const std::thread::id caller = std::this_thread::get_id();
        auto work = [&] {
            EXPECT_NE(std::this_thread::get_id(), caller);
            std::unique_lock held(lock);
            ++working;
            changed.notify_all();
            changed.wait(held, [&] { return stop; });
            --working;
            ++worked;
        };
        auto lead = [&] {
            {
                std::unique_lock held(lock);
                // Every helper joins while the lead still runs.
                changed.wait(held, [&] { return working == static_cast<int>(GetParam()); });
                stop = true;
            }
            changed.notify_all();
            if (leadThrows)
                throw std::runtime_error("lead failed");
        };
        if (leadThrows)
            EXPECT_THROW(crew.RunBeside(work, lead), std::runtime_error);
        else
            crew.RunBeside(work, lead);
        std::lock_guard held(lock);
        EXPECT_EQ(working, 0);
        EXPECT_EQ(worked, static_cast<int>(GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(Helpers, Crew, testing::Values(0u, 1u, 3u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param) + "Helpers";
                         });

}  // namespace
}  // namespace findfile
