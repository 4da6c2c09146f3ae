// msgveil.exe of the Windows build, run under wine: where it is, and the
// command that runs it. `make windows-test` says where in MSGVEIL_EXE and
// gives wine its prefix.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

inline std::string windows_program()
{
    const char* path = std::getenv("MSGVEIL_EXE");
    return path != nullptr ? path : "";
}

inline std::vector<std::string> under_wine(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"wine", windows_program()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// The path as a Windows program names it, on wine's drive of the root.
inline std::string windows_form(const std::string& path)
{
    std::string windows = "Z:" + path;
    for (char& c : windows) {
        c = c == '/' ? '\\' : c;
    }
    return windows;
}

#define SKIP_WITHOUT_WINDOWS_PROGRAM()                                                             \
    if (windows_program().empty()) {                                                               \
        GTEST_SKIP() << "MSGVEIL_EXE does not name msgveil.exe; make windows-test runs this";      \
    }
