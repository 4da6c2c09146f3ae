#include "front/mapping_fault_guard.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace {

int install_count = 0;
struct sigaction earlier_action {};

sigjmp_buf fault_return;
volatile std::sig_atomic_t guard_armed = 0;
const unsigned char* volatile guarded_begin = nullptr;
const unsigned char* volatile guarded_end = nullptr;

void on_bus_error(int signal_number, siginfo_t* info, void*)
{
    const auto* address = static_cast<const unsigned char*>(info->si_addr);
    if (guard_armed != 0 && address >= guarded_begin && address < guarded_end) {
        guard_armed = 0;
        siglongjmp(fault_return, 1);
    }
    // Not a fault of ours: give the signal back to the earlier handler. A
    // real fault recurs as soon as this returns; a sent one is sent again.
    sigaction(SIGBUS, &earlier_action, nullptr);
    if (info->si_code <= 0) {
        raise(signal_number);
    }
}

void arm(const unsigned char* begin, std::size_t length)
{
    guarded_begin = begin;
    guarded_end = begin + length;
    guard_armed = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void disarm()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    guard_armed = 0;
}

}  // namespace

void mapping_guard_install()
{
    if (install_count++ > 0) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    sigemptyset(&action.sa_mask);
    // No deferral: the jump out of the handler then leaves the signal mask
    // as it was, and the jump buffer need not save it (which would cost a
    // system call on every copy).
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGBUS, &action, &earlier_action);
}

void mapping_guard_remove()
{
    if (install_count == 0 || --install_count > 0) {
        return;
    }
    sigaction(SIGBUS, &earlier_action, nullptr);
}

bool guarded_copy_from_mapping(void* destination, const unsigned char* mapped,
                               std::size_t length)
{
    if (sigsetjmp(fault_return, 0) != 0) {
        return false;
    }
    arm(mapped, length);
    std::memcpy(destination, mapped, length);
    disarm();
    return true;
}

bool guarded_store_changes(unsigned char* mapped, const unsigned char* before,
                           const unsigned char* after, std::size_t length)
{
    if (sigsetjmp(fault_return, 0) != 0) {
        return false;
    }
    arm(mapped, length);
    // Word by word to find the changes quickly, byte by byte to store them.
    std::size_t at = 0;
    for (; at < length; at += sizeof(std::uint64_t)) {
        const std::size_t span = std::min(sizeof(std::uint64_t), length - at);
        std::uint64_t before_word = 0;
        std::uint64_t after_word = 0;
        std::memcpy(&before_word, before + at, span);
        std::memcpy(&after_word, after + at, span);
        if (before_word == after_word) {
            continue;
        }
        for (std::size_t byte = at; byte < at + span; ++byte) {
            if (after[byte] != before[byte]) {
                mapped[byte] = after[byte];
            }
        }
    }
    disarm();
    return true;
}
