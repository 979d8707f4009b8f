#pragma once
// In the import helper: a thread that, every beat period, sends a beat on
// the helper's pipe when the import moved on since its last look (a
// progress report, or a heap larger than ever before), so the program can
// tell a long import from a hung one.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

class ImportHeartbeat {
public:
    // Starts beating on `output` (a descriptor) at once.
    ImportHeartbeat(int output, std::chrono::milliseconds period);
    // Stops the thread; no beat follows.
    ~ImportHeartbeat();
    ImportHeartbeat(const ImportHeartbeat&) = delete;
    ImportHeartbeat& operator=(const ImportHeartbeat&) = delete;

    // From the import, at each of its progress reports.
    void noticeProgress() { steps.fetch_add(1, std::memory_order_relaxed); }

private:
    void run();

    const int output;
    const std::chrono::milliseconds period;
    std::atomic<std::uint64_t> steps{0};
    std::size_t heapPeak;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread; // last: starts once the rest is set
};
