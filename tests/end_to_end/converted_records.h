// What a run left in a control file, and the text files a run left behind.
#pragma once

#include <string>

#include "area_fixture.h"

// The k for which `after` is `before` with records 1 to k converted to the
// privacy and the rest as they were (no record half done), or -1.
long records_converted_in_order(const file_bytes& before, const file_bytes& after,
                                unsigned char privacy);

// A file's whole contents as text; empty when there is none.
std::string read_file_text(const std::string& path);
