// msgveil-make-area: makes a message area for trying msgveil out, a
// directory with a MESSAGE.CTL of a given number of records in a chosen
// pattern. An existing control file is replaced only with --force.
//
//   msgveil-make-area [options] DIRECTORY RECORDS
//     --privacy private|public|mixed  privacy byte of every record (private)
//     --pass-every N      every N-th record from record 1 on is passed over
//     --status S          status byte of the other records (0)
//     --first-number N    message number of record 0; each next one adds 1
//     --trailing BYTES    a piece shorter than a record after the last one
//     --name NAME         the control file's name (MESSAGE.CTL)
//     --force             replace a control file that is there already
//
// Every other byte of a record is filled from the record's number, so that a
// byte written where it should not be shows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <direct.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "front/control_record.h"

namespace {

#ifdef _WIN32
// Windows has no modes for a directory, and its files are opened in binary
// here so that no byte is taken for a line end.
int make_directory(const char* path)
{
    return _mkdir(path);
}
constexpr int create_flags = O_WRONLY | O_CREAT | O_BINARY;
#else
int make_directory(const char* path)
{
    return mkdir(path, 0755);
}
constexpr int create_flags = O_WRONLY | O_CREAT | O_CLOEXEC;
#endif

enum privacy_pattern { ALL_PRIVATE, ALL_PUBLIC, MIXED };

struct area_plan {
    std::string directory;
    long records = -1;
    privacy_pattern privacy = ALL_PRIVATE;
    long pass_every = 0;
    unsigned char status = 0;
    long first_number = 0;
    long trailing = 0;
    std::string name = "MESSAGE.CTL";
    bool force = false;
    bool help = false;
};

constexpr const char* usage_text =
    "usage: msgveil-make-area [--privacy private|public|mixed] [--pass-every N]\n"
    "                         [--status S] [--first-number N] [--trailing BYTES]\n"
    "                         [--name NAME] [--force] DIRECTORY RECORDS\n";

constexpr const char* help_text =
    "\n"
    "Makes a message area for trying msgveil out: DIRECTORY (made when missing)\n"
    "with a MESSAGE.CTL of RECORDS records. An existing control file is never\n"
    "replaced unless --force is given.\n"
    "\n"
    "  --privacy P       the privacy byte of every record: private (1, the\n"
    "                    default), public (2), or mixed (even records public)\n"
    "  --pass-every N    every N-th record from record 1 on is passed over\n"
    "  --status S        the status byte of the other records (0)\n"
    "  --first-number N  the message number of record 0; each next one adds 1\n"
    "  --trailing BYTES  a piece shorter than a record after the last one\n"
    "  --name NAME       the control file's name (MESSAGE.CTL)\n"
    "  --force           replace a control file that is there already\n"
    "\n"
    "Exit status: 0 when the area was made, 1 when it could not be (a control\n"
    "file there already, or a write that failed), 2 for a wrong command line.\n"
    "The manual page has the details: man msgveil-make-area\n";

int usage()
{
    (void)std::fputs(usage_text, stderr);
    return 2;
}

int help()
{
    const bool written = std::fputs(usage_text, stdout) >= 0 &&
                         std::fputs(help_text, stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

bool read_number(const char* text, long* number)
{
    char* end = nullptr;
    errno = 0;
    *number = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && *number >= 0;
}

bool read_plan(int argc, char** argv, area_plan* plan)
{
    std::vector<const char*> positional;
    for (int at = 1; at < argc; ++at) {
        const std::string_view option = argv[at];
        if (!option.starts_with("--")) {
            positional.push_back(argv[at]);
            continue;
        }
        if (option == "--force") {
            plan->force = true;
            continue;
        }
        if (option == "--help" && argc == 2) {
            plan->help = true;
            return true;
        }
        if (at + 1 >= argc) {
            return false;
        }
        const char* value = argv[++at];
        long number = 0;
        if (option == "--privacy") {
            const std::string_view pattern = value;
            if (pattern == "private") {
                plan->privacy = ALL_PRIVATE;
            } else if (pattern == "public") {
                plan->privacy = ALL_PUBLIC;
            } else if (pattern == "mixed") {
                plan->privacy = MIXED;
            } else {
                return false;
            }
        } else if (option == "--name") {
            plan->name = value;
        } else if (read_number(value, &number) && option == "--pass-every") {
            plan->pass_every = number;
        } else if (read_number(value, &number) && option == "--status" && number <= 255) {
            plan->status = static_cast<unsigned char>(number);
        } else if (read_number(value, &number) && option == "--first-number") {
            plan->first_number = number;
        } else if (read_number(value, &number) && option == "--trailing" &&
                   number < static_cast<long>(CTL_RECORD_SIZE)) {
            plan->trailing = number;
        } else {
            return false;
        }
    }
    if (positional.size() != 2 || !read_number(positional[1], &plan->records)) {
        return false;
    }
    plan->directory = positional[0];
    return true;
}

void fill_record(const area_plan& plan, long number, ctl_record* record)
{
    auto* bytes = reinterpret_cast<unsigned char*>(record);
    std::uint32_t noise = static_cast<std::uint32_t>(number) * 2654435761U + 12345U;
    for (std::size_t at = 0; at < CTL_RECORD_SIZE; ++at) {
        noise = noise * 1103515245U + 12345U;
        bytes[at] = static_cast<unsigned char>(noise >> 24);
    }
    const bool passed_over = plan.pass_every > 0 && number > 0 && number % plan.pass_every == 0;
    record->status = passed_over ? STATUS_PASSED_OVER : plan.status;
    const auto msg_number = static_cast<std::uint16_t>(plan.first_number + number);
    record->msg_number = {static_cast<unsigned char>(msg_number & 0xFF),
                          static_cast<unsigned char>(msg_number >> 8)};
    switch (plan.privacy) {
    case ALL_PRIVATE:
        record->privacy = PRIVACY_PRIVATE;
        break;
    case ALL_PUBLIC:
        record->privacy = PRIVACY_PUBLIC;
        break;
    case MIXED:
        record->privacy = number % 2 == 0 ? PRIVACY_PUBLIC : PRIVACY_PRIVATE;
        break;
    }
}

bool write_all(int descriptor, const unsigned char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    area_plan plan;
    if (!read_plan(argc, argv, &plan)) {
        return usage();
    }
    if (plan.help) {
        return help();
    }
    if (make_directory(plan.directory.c_str()) != 0 && errno != EEXIST) {
        std::perror(plan.directory.c_str());
        return 1;
    }
    const std::string path = plan.directory + "/" + plan.name;
    // Without --force a control file there already, a real area's perhaps,
    // is never touched.
    const int descriptor = open(path.c_str(), create_flags | (plan.force ? O_TRUNC : O_EXCL), 0644);
    if (descriptor < 0 && errno == EEXIST) {
        (void)std::fprintf(stderr, "msgveil-make-area: %s: is there already; --force replaces it\n",
                           path.c_str());
        return 1;
    }
    if (descriptor < 0) {
        std::perror(path.c_str());
        return 1;
    }
    // Written a megabyte at a time, as a copy or a restore would write it.
    constexpr long records_per_chunk = 8192;
    std::vector<ctl_record> chunk(static_cast<std::size_t>(records_per_chunk));
    bool written = true;
    for (long first = 0; first < plan.records && written; first += records_per_chunk) {
        const long count = std::min(records_per_chunk, plan.records - first);
        for (long at = 0; at < count; ++at) {
            fill_record(plan, first + at, &chunk[static_cast<std::size_t>(at)]);
        }
        written = write_all(descriptor, reinterpret_cast<const unsigned char*>(chunk.data()),
                            static_cast<std::size_t>(count) * CTL_RECORD_SIZE);
    }
    if (written && plan.trailing > 0) {
        fill_record(plan, plan.records, &chunk[0]);
        written = write_all(descriptor, reinterpret_cast<const unsigned char*>(chunk.data()),
                            static_cast<std::size_t>(plan.trailing));
    }
    if (!written || close(descriptor) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
