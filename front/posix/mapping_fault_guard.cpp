#include "front/posix/mapping_fault_guard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>

namespace {

int install_count = 0;
struct sigaction earlier_action {};

unsigned char* volatile watched_begin = nullptr;
unsigned char* volatile watched_end = nullptr;

void on_bus_error(int signal_number, siginfo_t* info, void*)
{
    auto* address = static_cast<unsigned char*>(info->si_addr);
    if (info->si_code > 0 && address >= watched_begin && address < watched_end) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        unsigned char* page_start =
            address - (reinterpret_cast<std::uintptr_t>(address) & (page - 1));
        // The faulting access runs again on the zeros when this returns.
        if (mmap(page_start, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                 -1, 0) != MAP_FAILED) {
            mapping_fault_noted = 1;
            return;
        }
    }
    // Not a fault of ours (or no page to put over it): give the signal back
    // to the earlier handler. A real fault recurs as soon as this returns; a
    // sent one is sent again.
    sigaction(SIGBUS, &earlier_action, nullptr);
    if (info->si_code <= 0) {
        (void)raise(signal_number);
    }
}

}  // namespace

volatile std::sig_atomic_t mapping_fault_noted = 0;

void mapping_guard_install()
{
    if (install_count++ > 0) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGBUS, &action, &earlier_action);
}

void mapping_guard_remove()
{
    if (install_count == 0 || --install_count > 0) {
        return;
    }
    mapping_guard_watch(nullptr, 0);
    struct sigaction current {};
    if (sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
        current.sa_sigaction == on_bus_error) {
        sigaction(SIGBUS, &earlier_action, nullptr);
    }
}

void mapping_guard_watch(unsigned char* begin, std::size_t length)
{
    watched_begin = nullptr;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    mapping_fault_noted = 0;
    watched_end = begin == nullptr ? nullptr : begin + length;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    watched_begin = begin;
}
