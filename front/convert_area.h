// Converting one message area: every record of its MESSAGE.CTL made public
// or private while the status window counts the messages.
#pragma once

#include <cstdint>

#include "front/area_failure.h"
#include "front/file_layer.h"

// 0 when the end of the control file was reached. A failure shows its
// notice, with status 1 when the file cannot be opened and 2 when the
// conversion fails: alone, the area's failure ends the process; among
// others, its status is returned. A stop signal ends the process with 128 +
// its number. The control file is opened, converted and closed through
// `layer`.
int convert_area(const system_layer& layer, const char* area_path, std::int16_t mode,
                 area_company company = AREA_ALONE);
int convert_area(const file_layer& layer, const char* area_path, std::int16_t mode,
                 area_company company = AREA_ALONE);
