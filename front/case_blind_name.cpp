/*
 * Looks through one directory for the single entry that equals the path's last component apart
 * from the case of a-z. The directory part is used as given. An empty result means the exact name
 * exists, the directory cannot be opened, or no single entry fits.
 */
#include "front/case_blind_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "front/ascii_case.h"

namespace {

struct directory_closer {
    void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

std::string case_blind_match(const char* path, std::string* several)
{
    struct stat exact {};
    // lstat does not follow links, so even a dangling link with the exact name ends the search.
    if (lstat(path, &exact) == 0) {
        return {};
    }
    const char* separator = std::strrchr(path, '/');
    // The slash is kept: "/x" searches "/", and the result is joined without adding one.
    const std::string directory_path =
        separator == nullptr ? std::string(".") : std::string(path, separator + 1);
    const char* name = separator == nullptr ? path : separator + 1;
    const std::size_t name_length = std::strlen(name);

    const std::unique_ptr<DIR, directory_closer> directory(opendir(directory_path.c_str()));
    if (!directory) {
        return {};
    }
    std::string match;
    int matches = 0;
    while (const dirent* entry = readdir(directory.get())) {
        // Without the length test, "message.ctl.bak" would match "message.ctl".
        if (std::strlen(entry->d_name) == name_length &&
            equal_ignoring_ascii_case(entry->d_name, name, name_length)) {
            if (matches++ > 0 && several != nullptr) {
                *several += (matches == 2 ? match + ", " : std::string(", ")) + entry->d_name;
            }
            match = entry->d_name;
        }
    }
    // Two candidates ("message.ctl" and "Message.Ctl") leave no safe choice.
    if (matches != 1) {
        if (matches < 2 && several != nullptr) {
            several->clear();
        }
        return {};
    }
    return separator == nullptr ? match : directory_path + match;
}
