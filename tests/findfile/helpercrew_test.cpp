#include "findfile/helpercrew.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace findfile {
namespace {

// Parameter: the number of helpers beside the caller.
class Crew : public testing::TestWithParam<unsigned> {
protected:
    THelperCrew crew{GetParam()};
};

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
