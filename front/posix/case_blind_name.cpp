/*
 * Looks for a differently cased spelling of a path's last name by scanning its directory once; the
 * directory part itself must already be spelled right.
 */
#include "front/posix/case_blind_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "front/ascii_case.h"

namespace {

struct directory_closer {
    void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

std::string case_blind_match(const char* path, std::string* several)
{
    struct stat exact {};
    // lstat does not follow links, so even a dangling link of the exact name counts as present and
    // ends the search.
    if (lstat(path, &exact) == 0) {
        return {};
    }
    const char* separator = std::strrchr(path, '/');
    // The slash stays on, so a name can be appended directly: "area/MESSAGE.CTL" splits into
    // "area/" and "MESSAGE.CTL".
    const std::string directory_path =
        separator == nullptr ? std::string(".") : std::string(path, separator + 1);
    const char* name = separator == nullptr ? path : separator + 1;
    const std::size_t name_length = std::strlen(name);

    const std::unique_ptr<DIR, directory_closer> directory(opendir(directory_path.c_str()));
    if (!directory) {
        return {};
    }
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(directory.get())) {
        // The comparison covers only name_length characters; without the length test
        // "message.ctl.bak" would match too.
        if (std::strlen(entry->d_name) == name_length &&
            equal_ignoring_ascii_case(entry->d_name, name, name_length)) {
            matches.emplace_back(entry->d_name);
        }
    }
    // Two candidates ("message.ctl" and "Message.Ctl") leave no safe choice.
    if (matches.size() != 1) {
        if (matches.size() > 1 && several != nullptr) {
            // readdir promises no order; sorting keeps the reported list the same from run to run.
            std::sort(matches.begin(), matches.end());
            for (const std::string& match : matches) {
                *several += (several->empty() ? "" : ", ") + match;
            }
        }
        return {};
    }
    return separator == nullptr ? matches.front() : directory_path + matches.front();
}
