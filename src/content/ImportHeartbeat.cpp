/*
 * A thread wakes every period, compares the progress count and heap size with what it last noted,
 * and sends a beat only when something moved.
 */
#include "content/ImportHeartbeat.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>

#include "content/ImportTransfer.h"
#include "platform/FileDescriptor.h"

namespace {

// Bytes the helper's heap holds, small blocks and mapped ones alike.
std::size_t heapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    // Without glibc the heap never appears to grow, so only progress reports cause beats.
    return 0;
#endif
}

}  // namespace

ImportHeartbeat::ImportHeartbeat(int output, std::chrono::milliseconds period)
    : output(output), period(period), heapPeak(heapInUse()), thread([this] { run(); })
{
}

ImportHeartbeat::~ImportHeartbeat()
{
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the thread's
        // check and its sleep.
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void ImportHeartbeat::run()
{
    std::uint64_t stepsSeen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, period, [this] { return stopping; })) {
        const std::uint64_t stepsNow = steps.load(std::memory_order_relaxed);
        const std::size_t heap = heapInUse();
        if (stepsNow == stepsSeen && heap <= heapPeak)
            continue;
        stepsSeen = stepsNow;
        heapPeak = std::max(heapPeak, heap);
        // A failed write ends the thread, and the destructor's join still works.
        if (!writeAll(output, &importBeat, 1))
            return;
    }
}
