// What the console keeps of a program's own signal handlers, and how it
// calls them. What was found for a signal is kept for the whole process, so
// each test runs in a fresh one (and uses a signal of its own besides).
#include <gtest/gtest.h>

#include <csignal>

#include "console/posix/signal_hand_on.h"
#include "fresh_process.h"

using namespace textwin;

namespace {

int plain_calls = 0;
int detailed_calls = 0;
siginfo_t* info_seen = nullptr;
void* context_seen = nullptr;

void plain_handler(int)
{
    ++plain_calls;
}

void detailed_handler(int, siginfo_t* info, void* context)
{
    ++detailed_calls;
    info_seen = info;
    context_seen = context;
}

struct sigaction action_of(void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    return action;
}

}  // namespace

TEST(signal_hand_on, the_first_action_found_is_kept_and_called_with_the_signal_details)
{
    expect_in_fresh_process([] {
        struct sigaction detailed {};
        detailed.sa_sigaction = detailed_handler;
        detailed.sa_flags = SA_SIGINFO;
        sigemptyset(&detailed.sa_mask);
        note_action_found(SIGURG, detailed);
        // The console's own handler, put in place later, is not the program's.
        note_action_found(SIGURG, action_of(plain_handler, 0));
        ASSERT_TRUE(program_handles(SIGURG));

        siginfo_t info{};
        int context = 0;
        keep_signal_details(SIGURG, &info, &context);
        const int plain_before = plain_calls;
        hand_on_to_program(SIGURG);
        hand_on_to_program(SIGURG);
        EXPECT_EQ(detailed_calls, 2);
        EXPECT_EQ(plain_calls, plain_before);
        EXPECT_EQ(info_seen, &info);
        EXPECT_EQ(context_seen, &context);
    });
}

TEST(signal_hand_on, a_handler_for_once_is_called_once_and_defaults_are_never_called)
{
    expect_in_fresh_process([] {
        note_action_found(SIGWINCH, action_of(plain_handler, SA_RESETHAND));
        const int before = plain_calls;
        hand_on_to_program(SIGWINCH);
        hand_on_to_program(SIGWINCH);
        EXPECT_EQ(plain_calls, before + 1);
        EXPECT_FALSE(program_handles(SIGWINCH));

        note_action_found(SIGXCPU, action_of(SIG_DFL, 0));
        note_action_found(SIGVTALRM, action_of(SIG_IGN, 0));
        EXPECT_FALSE(program_handles(SIGXCPU));
        EXPECT_FALSE(program_handles(SIGVTALRM));
        hand_on_to_program(SIGXCPU);
        hand_on_to_program(SIGVTALRM);
        EXPECT_EQ(plain_calls, before + 1);
    });
}
