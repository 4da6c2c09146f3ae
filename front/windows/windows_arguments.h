// What a Windows command line does to the area path before the program sees
// it.
#pragma once

#include <string>
#include <vector>

// A quoted path that ends in a backslash ("C:\BBS\My Areas\A 1\", as tab
// completion and Explorer give it) reaches the program as C:\BBS\My Areas\A 1"
// (the backslash takes the closing quote as a character): the stray quote
// is the end of the path, and the backslash is given back; so for each area
// path named.
void mend_area_arguments(std::vector<std::string>& arguments);
