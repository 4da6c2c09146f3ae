// The file layer on Windows, against a real file that a second handle (as
// another program of the board would) reads, changes, lengthens, shortens
// and renames while the layer has it open.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/windows/windows_error.h"
#include "front/control_file.h"

using namespace textwin;

namespace {

using bytes = std::vector<unsigned char>;

// Windows' numbers (winerror.h spells them with a lower-case suffix).
constexpr DWORD file_not_found = 2;
constexpr DWORD sharing_violation = 32;
constexpr DWORD drive_not_ready = 21;

// A directory of its own under the temporary folder, removed with what it
// holds.
class scratch_directory {
public:
    // The process id keeps test programs running at the same time apart, and the counter keeps the
    // directories of one process apart.
    scratch_directory()
    {
        char base[MAX_PATH + 1] = {};
        (void)GetTempPathA(sizeof base, base);
        path_ = std::string(base) + "msgveil-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(next_number++);
        (void)CreateDirectoryA(path_.c_str(), nullptr);
    }
    // Each entry is tried both as a file and as an empty directory, since a test may leave either;
    // the call of the wrong kind simply fails. Only one level is cleared. The tests declare the
    // directory before any other_program, so that handle is already closed when the files are
    // deleted here.
    ~scratch_directory()
    {
        const std::string pattern = path_ + "\\*";
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                (void)DeleteFileA((path_ + "\\" + found.cFileName).c_str());
                (void)RemoveDirectoryA((path_ + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(search, &found) != 0);
            (void)FindClose(search);
        }
        (void)RemoveDirectoryA(path_.c_str());
    }
    // A copy would remove the directory while the original still used it.
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    std::string file(const char* name) const { return path_ + "\\" + name; }

private:
    static inline int next_number = 0;
    std::string path_;
};

// A record whose every byte tells its place and number apart.
bytes numbered_records(int count)
{
    // Each byte is its file offset times 7 plus its record's number from 0, cut to 8 bits: offset
    // 37 in the first record gives 259, stored as 3.
    bytes file(static_cast<std::size_t>(count) * CTL_RECORD_SIZE);
    for (std::size_t at = 0; at < file.size(); ++at) {
        file[at] = static_cast<unsigned char>(at * 7 + at / CTL_RECORD_SIZE);
    }
    return file;
}

// ASSERT macros return from the function they stand in, so this one must be void, and a failure
// ends the helper but not the test that called it.
void write_whole(const std::string& path, const bytes& content)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_NE(
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr), 0);
    (void)CloseHandle(file);
}

// A file that cannot be opened reads as empty. One call fetches at most 65536 bytes, and the
// buffer is then cut to the count received.
bytes read_whole(const std::string& path)
{
    // Sharing writes is needed because a test may still have its other_program open with write
    // access; without it this open would fail.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    bytes content(1 << 16);
    DWORD got = 0;
    (void)ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &got, nullptr);
    (void)CloseHandle(file);
    content.resize(got);
    return content;
}

// The second program: a handle that shares everything, as the layer's does.
class other_program {
public:
    explicit other_program(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~other_program() { (void)CloseHandle(handle_); }
    other_program(const other_program&) = delete;
    other_program& operator=(const other_program&) = delete;

    bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool write_at(long long offset, const bytes& content) const
    {
        // The offset travels in the OVERLAPPED structure, so the write does not depend on where
        // the file pointer stands. Only the low 32 bits are set, which keeps usable offsets below
        // 4 GiB. A write at the file's end lengthens it.
        OVERLAPPED place{};
        place.Offset = static_cast<DWORD>(offset);
        DWORD written = 0;
        return WriteFile(handle_, content.data(), static_cast<DWORD>(content.size()), &written,
                         &place) != 0;
    }
    bool cut_at(long long size) const
    {
        LARGE_INTEGER end{};
        end.QuadPart = size;
        // SetEndOfFile cuts at the file pointer, so the pointer has to be moved first.
        return SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) != 0 &&
               SetEndOfFile(handle_) != 0;
    }

private:
    HANDLE handle_;
};

// Takes the record at the layer's current position, so successive calls walk through the file.
// EXPECT is used because ASSERT cannot stand in a function that returns a value.
ctl_record read_record(control_file* file)
{
    ctl_record record{};
    EXPECT_EQ(control_file_read(file, &record), static_cast<long>(CTL_RECORD_SIZE));
    return record;
}

// Must follow a read: the position then stands after the record, and the step back puts the store
// over it. The record is passed by value, so the caller's copy keeps its old privacy byte.
void write_back(control_file* file, ctl_record record, unsigned char privacy)
{
    record.privacy = privacy;
    ASSERT_EQ(control_file_move_back(file), 0);
    ASSERT_EQ(control_file_write(file, &record), static_cast<long>(CTL_RECORD_SIZE));
}

}  // namespace

TEST(windows_control_file, opens_only_an_existing_regular_file_and_never_creates_one)
{
    const scratch_directory directory;
    (void)CreateDirectoryA(directory.file("FOLDER.CTL").c_str(), nullptr);
    const struct {
        const char* name;
        int error;
    } cases[] = {{"MISSING.CTL", windows_error(file_not_found)},
                 {"FOLDER.CTL", EISDIR},
                 {"NUL", CONTROL_FILE_NOT_REGULAR}};
    for (const auto& entry : cases) {
        control_file file{};
        // NUL is a device, so it is opened by its bare name and not as an entry of the scratch
        // directory.
        const std::string path =
            entry.error == CONTROL_FILE_NOT_REGULAR ? entry.name : directory.file(entry.name);
        EXPECT_EQ(control_file_open(&file, path.c_str()), entry.error) << entry.name;
    }
    // An open that created the missing file would leave it to be found here.
    EXPECT_EQ(GetFileAttributesA(directory.file("MISSING.CTL").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(windows_control_file, a_write_stores_only_the_changed_bytes_over_what_others_changed)
{
    const scratch_directory directory;
    const std::string path = directory.file("MESSAGE.CTL");
    bytes content = numbered_records(3);
    write_whole(path, content);
    control_file file{};
    ASSERT_EQ(control_file_open(&file, path.c_str()), 0);
    (void)read_record(&file);
    // This copy grows stale below: it keeps the old bytes 5, 6 and 120, so storing the whole
    // record would undo the other program's changes.
    const ctl_record second = read_record(&file);
    // Another program changes the record's other bytes after the read.
    const other_program other(path);
    ASSERT_TRUE(other.opened());
    ASSERT_TRUE(other.write_at(CTL_RECORD_SIZE + 5, {0xAA, 0xBB}));
    ASSERT_TRUE(other.write_at(CTL_RECORD_SIZE + 120, {0xCC}));
    write_back(&file, second, 0xEE);
    EXPECT_EQ(control_file_close(&file), 0);

    content[CTL_RECORD_SIZE + 5] = 0xAA;
    content[CTL_RECORD_SIZE + 6] = 0xBB;
    content[CTL_RECORD_SIZE + 120] = 0xCC;
    // Offset 118 is the privacy byte, the one change made through the layer.
    content[CTL_RECORD_SIZE + 118] = 0xEE;
    EXPECT_EQ(read_whole(path), content);
}

TEST(windows_control_file,
     records_appended_during_the_run_are_read_and_a_shortened_file_is_not_lengthened)
{
    const scratch_directory directory;
    const std::string path = directory.file("MESSAGE.CTL");
    const bytes content = numbered_records(2);
    write_whole(path, content);
    control_file file{};
    ASSERT_EQ(control_file_open(&file, path.c_str()), 0);
    (void)read_record(&file);
    (void)read_record(&file);
    EXPECT_NE(control_file_at_end(&file), 0);

    const other_program other(path);
    ASSERT_TRUE(other.write_at(2 * CTL_RECORD_SIZE, bytes(CTL_RECORD_SIZE, 0x11)));
    // The same question had a nonzero answer before the append, so the end must be judged by the
    // file's present size.
    EXPECT_EQ(control_file_at_end(&file), 0);
    const ctl_record appended = read_record(&file);
    EXPECT_EQ(appended.status, 0x11);

    // Shortened in the middle of the record just read: the store reaches
    // only what is left of it.
    ASSERT_TRUE(other.cut_at(2 * CTL_RECORD_SIZE + 100));
    // Only 100 bytes of the third record remain, and the changed privacy byte at 118 lies past
    // them. The write still has to report a full record, yet the file must not grow back to hold
    // that byte.
    write_back(&file, appended, 0x22);
    EXPECT_EQ(control_file_close(&file), 0);
    const bytes after = read_whole(path);
    ASSERT_EQ(after.size(), 2 * CTL_RECORD_SIZE + 100);
    EXPECT_EQ(bytes(after.begin(), after.begin() + 2 * CTL_RECORD_SIZE), content);
}

// A delete is not among the cases: wine takes a file deleted while open
// away at once rather than at its last close, as Windows does.
TEST(windows_control_file, other_programs_may_write_and_rename_it_and_the_close_then_says_so)
{
    const scratch_directory directory;
    const std::string path = directory.file("MESSAGE.CTL");
    write_whole(path, numbered_records(2));
    control_file file{};
    ASSERT_EQ(control_file_open(&file, path.c_str()), 0);
    {
        // The block closes this second handle before the rename, leaving the layer's own as the
        // one that could hinder it.
        const other_program other(path);
        EXPECT_TRUE(other.opened());
    }
    // Windows lets an open file be renamed only if its handles share delete access, so this also
    // checks how the layer opened it.
    ASSERT_NE(MoveFileA(path.c_str(), directory.file("MOVED.CTL").c_str()), 0) << GetLastError();
    EXPECT_EQ(control_file_close(&file), CONTROL_FILE_REPLACED);
}

// A file another program holds open without sharing is reported in
// Windows' words with Windows' number, not as the nearest errno text; so is
// an error that no errno value stands for.
TEST(windows_control_file, a_failed_open_says_the_reason_windows_gives_with_its_number)
{
    const scratch_directory directory;
    const std::string path = directory.file("MESSAGE.CTL");
    write_whole(path, numbered_records(1));
    // A share mode of 0 refuses every later open while this handle lives, which gives the layer
    // error 32.
    const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    control_file file{};
    // The result is kept and checked only after the blocking handle is closed, since a failed
    // ASSERT would return at once and leave the file held.
    const int error = control_file_open(&file, path.c_str());
    (void)CloseHandle(held);
    ASSERT_EQ(error, windows_error(sharing_violation));
    const std::string reason = control_file_error_text(error);
    EXPECT_TRUE(reason.ends_with(" (Windows error 32)")) << reason;
    // There must be words before the number, not the suffix alone.
    EXPECT_GT(reason.size(), std::string(" (Windows error 32)").size()) << reason;
    // Windows' message texts commonly end in a line break, which must not reach the reason.
    EXPECT_EQ(reason.find('\r'), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_NE(std::string(control_file_error_text(windows_error(drive_not_ready))),
              "Input/output error");
}
