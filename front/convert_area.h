// Converting one message area: every record of its MESSAGE.CTL made public
// or private while the status window counts the messages.
#pragma once

#include <cstdint>

// Returns only when the end of the control file was reached; every failure
// ends the process with a notice (status 1 when the file cannot be opened,
// 2 when the conversion fails), a stop signal with 128 + its number.
void convert_area(const char* area_path, std::int16_t mode);
