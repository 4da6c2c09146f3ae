#include "front/mapping_fault_guard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>

#include "front/control_record.h"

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
        (void)raise(signal_number);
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

bool guarded_copy_from_mapping(void* destination, const unsigned char* mapped, std::size_t length)
{
    if (sigsetjmp(fault_return, 0) != 0) {
        return false;
    }
    arm(mapped, length);
    // Whole records are the rule, and a copy of a known size compiles to a
    // few vector moves.
    if (length == CTL_RECORD_SIZE) {
        std::memcpy(destination, mapped, CTL_RECORD_SIZE);
    } else {
        std::memcpy(destination, mapped, length);
    }
    disarm();
    return true;
}

bool guarded_store_bytes(unsigned char* mapped, const unsigned char* source,
                         const unsigned char* offsets, std::size_t count)
{
    if (sigsetjmp(fault_return, 0) != 0) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    arm(mapped, static_cast<std::size_t>(offsets[count - 1]) + 1);  // offsets ascend
    for (std::size_t at = 0; at < count; ++at) {
        mapped[offsets[at]] = source[offsets[at]];
    }
    disarm();
    return true;
}
