// DOS names are blind to case; a POSIX directory may hold "message.ctl"
// where the board expects "MESSAGE.CTL".
#pragma once

#include <string>

// When the path's directory has no entry with the path's last name exactly
// but exactly one that equals it without regard to the case of a-z, the path
// of that entry; otherwise an empty text, and when several entries match,
// their names in `several` (when given), separated by ", ".
std::string case_blind_match(const char* path, std::string* several = nullptr);
