// Bounded waits for what another process does: the one way the tests wait.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Whether the condition comes to hold within the time, looking again and
// again with a pause between; a short pause for what passes quickly, such as
// a run caught mid-way.
inline bool eventually(const std::function<bool()>& holds, double seconds,
                       std::chrono::milliseconds pause = std::chrono::milliseconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(pause);
    }
    return true;
}
