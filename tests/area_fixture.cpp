/*
 * Tests build a control file's bytes with record(), joined by records() or record_run(), and store
 * them with write_file(). After the program has run, read_file() fetches the result for comparison
 * with what converted() works out from the same starting bytes. The two classes own what they put
 * on disk and take it away in their destructors. A full_file_system mounts inside an
 * area_directory, so it must be destroyed first, which declaring it second ensures.
 */
#include "area_fixture.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "front/control_record.h"

area_directory::area_directory()
{
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
    std::string pattern = testing::TempDir() + "msgveil-area-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary directory";
    }
    directory_path = pattern;
}

area_directory::~area_directory()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(directory_path, ignored);
}

full_file_system::full_file_system(const area_directory& within)
    : mount_point(within.path() + "/small")
{
    if (geteuid() != 0) {
        unavailable = "mounting a small tmpfs needs the superuser";
        return;
    }
    if (mkdir(mount_point.c_str(), 0755) != 0 ||
        mount("msgveil-test", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0) {
        unavailable = std::string("no tmpfs could be mounted: ") + std::strerror(errno);
        return;
    }
    // Set before the files are prepared, so that the destructor unmounts even when a later step
    // fails.
    mounted = true;
    const int control = open(control_path().c_str(), O_CREAT | O_WRONLY, 0644);
    // Growing the file by ftruncate stores no data, so a megabyte fits in a 64k file system.
    const bool sparse = control >= 0 && ftruncate(control, off_t{1024} * 1024) == 0;
    if (control >= 0) {
        close(control);
    }
    const int filler = open((mount_point + "/filler").c_str(), O_CREAT | O_WRONLY, 0644);
    const file_bytes block(4096, 1);
    // At most sixteen such blocks fit in 64k; then write returns -1 and the loop ends.
    while (filler >= 0 && write(filler, block.data(), block.size()) > 0) {
    }
    if (filler >= 0) {
        close(filler);
    }
    if (!sparse || filler < 0) {
        unavailable = "the small tmpfs could not be made ready";
    }
}

full_file_system::~full_file_system()
{
    if (mounted) {
        umount2(mount_point.c_str(), MNT_DETACH);
    }
}

file_bytes record(unsigned char status, std::uint16_t msg_number, unsigned char privacy)
{
    file_bytes bytes(CTL_RECORD_SIZE);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The cast keeps the low eight bits: number 10 at offset 20 gives 70 + 260 + 5 = 335,
        // stored as 79.
        bytes[at] =
            static_cast<unsigned char>(static_cast<std::size_t>(msg_number) * 7 + at * 13 + 5);
    }
    bytes[0] = status;
    // The number is stored low byte first: 0x0102 becomes 02 01.
    bytes[1] = static_cast<unsigned char>(msg_number & 0xFF);
    bytes[2] = static_cast<unsigned char>(msg_number >> 8);
    bytes[118] = privacy;
    return bytes;
}

file_bytes records(std::initializer_list<file_bytes> parts)
{
    file_bytes bytes;
    for (const file_bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

file_bytes record_run(int count, unsigned char status, unsigned char privacy,
                      std::uint16_t first_number)
{
    file_bytes bytes;
    bytes.reserve(static_cast<std::size_t>(count) * CTL_RECORD_SIZE);
    for (int number = 0; number < count; ++number) {
        const file_bytes one =
            record(status, static_cast<std::uint16_t>(first_number + number), privacy);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

void write_file(const std::string& path, const file_bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

file_bytes read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // Opened at its end, the file reports its size through tellg; a missing file reports -1 and so
    // reads as empty.
    file_bytes bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, file.tellg())));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

bool path_exists(const std::string& path)
{
    struct stat status {};
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &status) == 0;
}

file_bytes converted(file_bytes bytes, unsigned char privacy)
{
    for (std::size_t start = CTL_RECORD_SIZE; start + CTL_RECORD_SIZE <= bytes.size();
         start += CTL_RECORD_SIZE) {
        if (bytes[start] != STATUS_PASSED_OVER) {
            bytes[start + offsetof(ctl_record, privacy)] = privacy;
        }
    }
    return bytes;
}
