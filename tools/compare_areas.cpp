// msgveil-compare: says what a run of msgveil changed in a control file,
// from a copy taken before it:
//
//   msgveil-compare BEFORE AFTER
//
// prints one line such as "10000 records: 8571 made public, 0 made private,
// 1428 passed over, 1 left as it was" (record 0 is among those left as they
// were). When anything else changed (a byte other than a record's privacy
// byte, a passed-over record, record 0, or the file's length) a second line
// says so and the status is 1; 2 when a file cannot be read.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "front/control_record.h"

namespace {

struct file_closer {
    void operator()(std::FILE* file) const { (void)std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

struct change_count {
    long records = 0;
    long made_public = 0;
    long made_private = 0;
    long passed_over = 0;
    long left_as_they_were = 0;  // record 0, and records that held the mode's value
    long stray_changes = 0;      // bytes that had no business changing
    bool lengths_differ = false;
};

void count_record(long number, const ctl_record& before, const ctl_record& after,
                  change_count* count)
{
    const auto* old_bytes = reinterpret_cast<const unsigned char*>(&before);
    const auto* new_bytes = reinterpret_cast<const unsigned char*>(&after);
    const bool may_change = number > 0 && before.status != STATUS_PASSED_OVER;
    for (std::size_t at = 0; at < CTL_RECORD_SIZE; ++at) {
        if (old_bytes[at] != new_bytes[at] &&
            (!may_change || at != offsetof(ctl_record, privacy))) {
            ++count->stray_changes;
        }
    }
    ++count->records;
    if (number > 0 && before.status == STATUS_PASSED_OVER) {
        ++count->passed_over;
    } else if (before.privacy == after.privacy) {
        ++count->left_as_they_were;
    } else if (after.privacy == PRIVACY_PUBLIC) {
        ++count->made_public;
    } else if (after.privacy == PRIVACY_PRIVATE) {
        ++count->made_private;
    } else {
        ++count->stray_changes;
    }
}

constexpr const char* usage_text = "usage: msgveil-compare BEFORE AFTER\n";

constexpr const char* help_text =
    "\n"
    "Says what a run of msgveil changed in a control file: BEFORE is a copy of\n"
    "the area's MESSAGE.CTL taken before the run, AFTER the file after it. One\n"
    "line counts the records made public, made private, passed over and left\n"
    "as they were; a second line says when anything else changed.\n"
    "\n"
    "Exit status: 0 when only privacy bytes that msgveil may change changed,\n"
    "1 when anything else did, 2 when a file cannot be read or for a wrong\n"
    "command line.\n"
    "The manual page has the details: man msgveil-compare\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        const bool written = std::fputs(usage_text, stdout) >= 0 &&
                             std::fputs(help_text, stdout) >= 0 && std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }
    if (argc != 3) {
        (void)std::fputs(usage_text, stderr);
        return 2;
    }
    const file_handle before_file(std::fopen(argv[1], "rb"));
    const file_handle after_file(std::fopen(argv[2], "rb"));
    if (!before_file || !after_file) {
        std::perror(!before_file ? argv[1] : argv[2]);
        return 2;
    }
    change_count count;
    for (long number = 0;; ++number) {
        ctl_record before{};
        ctl_record after{};
        const std::size_t old_length = std::fread(&before, 1, sizeof before, before_file.get());
        const std::size_t new_length = std::fread(&after, 1, sizeof after, after_file.get());
        if (old_length != new_length) {
            count.lengths_differ = true;
        }
        if (old_length < sizeof before || new_length < sizeof after) {
            // A trailing piece is no record; it must stay as it was.
            if (std::memcmp(&before, &after, std::min(old_length, new_length)) != 0) {
                ++count.stray_changes;
            }
            break;
        }
        count_record(number, before, after, &count);
    }
    std::printf("%ld records: %ld made public, %ld made private, %ld passed over, %ld left as %s\n",
                count.records, count.made_public, count.made_private, count.passed_over,
                count.left_as_they_were, count.left_as_they_were == 1 ? "it was" : "they were");
    if (count.stray_changes > 0 || count.lengths_differ) {
        std::printf("unexpected: %ld other bytes changed%s\n", count.stray_changes,
                    count.lengths_differ ? ", and the length changed" : "");
        return 1;
    }
    return 0;
}
