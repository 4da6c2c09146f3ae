#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <textwin/console_control.h>

namespace {

// The tests expect the signals of a process started from a shell's prompt.
// A shell that runs them in the background (`make test &`, a script's job)
// hands them SIGINT and SIGQUIT ignored, nohup SIGHUP, and a launcher may
// leave signals blocked; the console keeps an ignored stop signal ignored,
// and the programs the tests start inherit all of it. So every signal takes
// its default action again, unblocked, before the console starts.
void take_default_signals()
{
#if !defined(_WIN32)
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction current {};
        if (number != SIGKILL && number != SIGSTOP && ::sigaction(number, nullptr, &current) == 0 &&
            current.sa_handler == SIG_IGN) {
            struct sigaction by_default {};
            by_default.sa_handler = SIG_DFL;
            sigemptyset(&by_default.sa_mask);
            (void)::sigaction(number, &by_default, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    (void)::sigprocmask(SIG_SETMASK, &none, nullptr);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    take_default_signals();
    console_start(CONSOLE_MEMORY);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
