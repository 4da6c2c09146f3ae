// The conversion over control files of any length and content, in either
// mode: afterwards every byte is as it was but byte 118 of each whole record
// from record 1 on that is not passed over, which holds the mode's stored
// value; a trailing piece is left alone, and the run ends as done.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "front/control_file.h"
#include "front/control_record.h"
#include "front/record_conversion.h"
#include "fuzz_screen.h"

namespace {

// Kept small, so that many files are tried; long files change nothing of
// the rule.
constexpr std::size_t longest_file = std::size_t{64} * 1024;

// The folder of the control file, made once and removed at the end. Plain
// storage, so that it outlives every exit handler.
char control_folder[256];

void remove_control_folder()
{
    std::error_code ignored;
    std::filesystem::remove_all(control_folder, ignored);
}

std::string control_path()
{
    if (control_folder[0] == '\0') {
        const std::string folder =
            (std::filesystem::temp_directory_path() / ("msgveil-fuzz-" + std::to_string(getpid())))
                .string();
        require(folder.size() < sizeof control_folder);
        folder.copy(control_folder, folder.size());
        std::filesystem::create_directories(folder);
        require(std::atexit(remove_control_folder) == 0);
    }
    return std::string(control_folder) + "/MESSAGE.CTL";
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(descriptor >= 0);
    require(::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    require(::close(descriptor) == 0);
}

std::vector<unsigned char> read_file(const std::string& path)
{
    std::vector<unsigned char> bytes(longest_file + 1);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    require(descriptor >= 0);
    const ssize_t length = ::read(descriptor, bytes.data(), bytes.size());
    require(length >= 0 && ::close(descriptor) == 0);
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

void no_progress(void*, std::int16_t) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::int16_t mode = (data[0] & 1) != 0 ? MODE_PUBLIC : MODE_PRIVATE;
    const std::vector<unsigned char> before(data + 1, data + std::min(size, longest_file + 1));
    const std::string path = control_path();
    write_file(path, before);

    static control_file file;
    require(control_file_open(&file, path.c_str()) == 0);
    const conversion_report report =
        convert_records(system_file_layer, &file, stored_privacy(mode), no_progress, nullptr);
    require(control_file_close(&file) == 0);
    require(report.outcome == CONVERSION_DONE);

    std::vector<unsigned char> expected = before;
    const std::size_t whole_records = expected.size() / CTL_RECORD_SIZE;
    for (std::size_t record = 1; record < whole_records; ++record) {
        const std::size_t start = record * CTL_RECORD_SIZE;
        if (expected[start] != STATUS_PASSED_OVER) {
            expected[start + 118] = stored_privacy(mode);
        }
    }
    require(read_file(path) == expected);
    return 0;
}
