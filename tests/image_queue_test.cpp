// The bounded hand-over of decoded images between the reading thread and the
// GL thread: what is held stays within the budget (one image over it at
// most), images arrive in reading order, an image larger than the budget
// still passes, a reading that fills the budget exactly goes in at once, and
// a reading whose taker went away never waits.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "content/ImageQueue.h"

namespace {

// A texture record of the given decoded size, named by its index.
ReadImage imageOf(std::size_t bytes, int index)
{
    NamedTextureImage named{std::to_string(index), {}};
    named.read.smallerLevels.push_back(std::vector<std::uint8_t>(bytes, static_cast<std::uint8_t>(index)));
    return named;
}

std::string nameOf(const ReadImage& image)
{
    return std::get<NamedTextureImage>(image).path;
}

// How long a reading that should never wait is given before it counts as
// waiting: a guard against hanging the test, not a measured time (the
// pushes take microseconds).
constexpr auto neverWaitingGuard = std::chrono::seconds(3);

}  // namespace

TEST(ImageQueue, HoldsNoMoreThanTheBudgetAndOneImageWhateverThePaceOfTheTaker)
{
    struct Case {
        std::size_t budget;
        std::vector<std::size_t> sizes;
    };
    const std::vector<Case> cases = {
        {100, {40, 40, 40, 40, 40, 40}},  // two fit, the third waits
        {100, {10, 90, 30, 100, 5, 5}},   // one exactly the budget
        {100, {250, 20, 250, 20}},        // larger than the budget: alone
        {1000, {10, 10, 10}},             // everything fits
    };
    for (const Case& c : cases) {
        ImageQueue queue(c.budget);
        std::thread reading([&] {
            for (std::size_t i = 0; i < c.sizes.size(); ++i)
                queue.push(imageOf(c.sizes[i], static_cast<int>(i)));
            queue.close();
        });
        // A slow taker: the reading runs into the budget.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> order;
        while (std::optional<ReadImage> image = queue.pop()) {
            order.push_back(nameOf(*image));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        reading.join();

        std::size_t largest = 0;
        std::size_t all = 0;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            largest = std::max(largest, c.sizes[i]);
            all += c.sizes[i];
            expected.push_back(std::to_string(i));
        }
        EXPECT_EQ(order, expected) << "budget " << c.budget;
        EXPECT_LE(queue.peakHeldBytes(), std::max(c.budget, largest) + largest) << "budget " << c.budget;
        EXPECT_LE(queue.peakHeldBytes(), all);
    }
}

TEST(ImageQueue, AReadingAheadOfAnAbsentTakerWaitsAtTheBudget)
{
    ImageQueue queue(100);
    std::atomic<int> pushed{0};
    std::thread reading([&] {
        for (int i = 0; i < 5; ++i) {
            queue.push(imageOf(40, i));
            ++pushed;
        }
        queue.close();
    });
    // The first two fit; then the reading must stay at the budget, however
    // long the taker is away.
    for (int wait = 0; wait < 500 && pushed.load() < 2; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(pushed.load(), 2) << "the third image would pass the budget";
    int taken = 0;
    while (queue.pop())
        ++taken;
    reading.join();
    EXPECT_EQ(taken, 5);
    EXPECT_LE(queue.peakHeldBytes(), 120u) << "two queued and the third waiting";
}

TEST(ImageQueue, AReadingThatFillsTheBudgetExactlyGoesInWithoutWaiting)
{
    // Steps of one thread: a positive size pushes an image of that many
    // bytes, takeOne pops one (the image taken counts as held until the
    // next pop). Every step fits the budget, the last one exactly.
    constexpr std::size_t takeOne = 0;
    struct Case {
        const char* name;
        std::size_t budget;
        std::vector<std::size_t> steps;
    };
    const std::vector<Case> cases = {
        {"two images", 100, {60, 40}},
        {"three images", 100, {30, 30, 40}},
        {"one byte left", 100, {99, 1}},
        {"beside the image being uploaded", 100, {70, takeOne, 30}},
        {"beside an upload and a queued image", 100, {50, 20, takeOne, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageQueue queue(c.budget);
        std::size_t largestHeld = 0;
        std::future<void> reading = std::async(std::launch::async, [&] {
            std::size_t held = 0;
            std::size_t uploading = 0;
            int index = 0;
            for (std::size_t step : c.steps) {
                if (step == takeOne) {
                    std::optional<ReadImage> taken = queue.pop();
                    held -= uploading;
                    uploading = taken ? heldBytes(*taken) : 0;
                    continue;
                }
                queue.push(imageOf(step, index++));
                held += step;
                largestHeld = std::max(largestHeld, held);
            }
        });
        const bool finished = reading.wait_for(neverWaitingGuard) == std::future_status::ready;
        EXPECT_TRUE(finished) << "a push that fits the budget exactly waited for the taker";
        if (!finished)
            queue.abandon();  // releases the waiting push
        reading.get();
        EXPECT_EQ(largestHeld, c.budget) << "the case must fill the budget exactly";
        EXPECT_EQ(queue.peakHeldBytes(), c.budget);
    }
}

TEST(ImageQueue, AbandoningReleasesAWaitingReadingAndDropsWhatFollows)
{
    ImageQueue queue(100);
    std::thread reading([&] {
        for (int i = 0; i < 10; ++i)
            queue.push(imageOf(60, i));
        queue.close();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    queue.abandon();
    reading.join();  // would hang if the waiting push were not released
    EXPECT_FALSE(queue.pop().has_value()) << "nothing is kept for a taker that went away";
}

TEST(ImageQueue, ATakerMeetsTheEndOnceTheReadingClosesEvenWithNothingQueued)
{
    ImageQueue queue(100);
    std::thread reading([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.close();
    });
    EXPECT_FALSE(queue.pop().has_value());
    reading.join();
    EXPECT_EQ(queue.peakHeldBytes(), 0u);
}
