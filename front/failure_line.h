// The reason of a failure for whoever runs msgveil from a script: one line on
// standard error, such as "msgveil: /bbs/msgs/area1/MESSAGE.CTL: Permission
// denied". Written only when standard error is no terminal, where the line
// would land in the middle of the notice.
#pragma once

// The subject (a path, a keyword) may be null.
void report_failure(const char* subject, const char* reason);
