// System tools as the file-system fixtures run them.
#pragma once

#include <string>
#include <vector>

// The absolute path of a system tool (in /usr/sbin, /sbin, /usr/bin or
// /bin), or empty when it is not installed.
std::string system_tool(const std::string& name);
// Runs a tool to its end: true when it ended with status 0; its output is
// added to the test's failure message otherwise.
bool run_tool(const std::vector<std::string>& arguments);
