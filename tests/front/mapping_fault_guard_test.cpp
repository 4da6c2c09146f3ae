#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "front/posix/mapping_fault_guard.h"

namespace {

void other_handler(int) {}

void (*installed_handler())(int)
{
    struct sigaction current {};
    sigaction(SIGBUS, nullptr, &current);
    return current.sa_handler;
}

}  // namespace

TEST(mapping_fault_guard, gives_the_earlier_handler_back_only_while_its_own_is_installed)
{
    struct sigaction earlier {};
    sigaction(SIGBUS, nullptr, &earlier);

    // A handler installed over the guard's (a console's crash handler, say)
    // stays when the guard is removed.
    mapping_guard_install();
    struct sigaction other {};
    other.sa_handler = other_handler;
    sigemptyset(&other.sa_mask);
    sigaction(SIGBUS, &other, nullptr);
    mapping_guard_remove();
    EXPECT_EQ(installed_handler(), other_handler);

    // With nothing over it, the one from before the guard comes back.
    mapping_guard_install();
    EXPECT_NE(installed_handler(), other_handler);
    mapping_guard_remove();
    EXPECT_EQ(installed_handler(), other_handler);

    sigaction(SIGBUS, &earlier, nullptr);
}

TEST(mapping_fault_guard, a_fault_in_the_watched_range_reads_zeros_and_is_noted)
{
    // A mapping of a file that has been cut short: its second page has no
    // bytes behind it, and touching it faults.
    char path[] = "/tmp/msgveil-guard-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    unlink(path);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    ASSERT_EQ(ftruncate(descriptor, static_cast<off_t>(page)), 0);
    auto* mapped = static_cast<unsigned char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0));
    ASSERT_NE(mapped, MAP_FAILED);
    mapped[0] = 7;

    mapping_guard_install();
    mapping_guard_watch(mapped, 2 * page);
    EXPECT_FALSE(mapping_guard_faulted());
    EXPECT_EQ(mapped[0], 7);
    EXPECT_FALSE(mapping_guard_faulted()) << "a page with bytes behind it does not fault";
    const unsigned char beyond = mapped[page + 10];
    EXPECT_EQ(beyond, 0);
    EXPECT_TRUE(mapping_guard_faulted());
    mapping_guard_watch(nullptr, 0);
    EXPECT_FALSE(mapping_guard_faulted()) << "a new range forgets the fault";
    mapping_guard_remove();

    munmap(mapped, 2 * page);
    close(descriptor);
}
