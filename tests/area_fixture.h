// Message areas on disk for the tests: a temporary directory, control files
// of chosen records, and what a conversion should make of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using file_bytes = std::vector<unsigned char>;

class area_directory {
public:
    area_directory();
    ~area_directory();
    area_directory(const area_directory&) = delete;
    area_directory& operator=(const area_directory&) = delete;

    const std::string& path() const { return directory_path; }
    std::string control_path() const { return directory_path + "/MESSAGE.CTL"; }

private:
    std::string directory_path;
};

// A small tmpfs inside an area directory, mounted as an area of its own: its
// control file is sparse (a megabyte of zero records), and the rest of the
// file system is filled up, so that the first byte stored fails for want of
// room. Mounting needs the superuser; `unavailable` says why it could not be
// done.
class full_file_system {
public:
    explicit full_file_system(const area_directory& within);
    ~full_file_system();
    full_file_system(const full_file_system&) = delete;
    full_file_system& operator=(const full_file_system&) = delete;

    const std::string& path() const { return mount_point; }
    std::string control_path() const { return mount_point + "/MESSAGE.CTL"; }
    std::string unavailable;

private:
    std::string mount_point;
    bool mounted = false;
};

// A record with its filler bytes drawn from the number, so that a byte
// written where it should not be shows.
file_bytes record(unsigned char status, std::uint16_t msg_number, unsigned char privacy);
file_bytes records(std::initializer_list<file_bytes> parts);
// Records 0 to count - 1, numbered from first_number, all with the status
// and privacy given.
file_bytes record_run(int count, unsigned char status, unsigned char privacy,
                      std::uint16_t first_number = 0);

void write_file(const std::string& path, const file_bytes& bytes);
file_bytes read_file(const std::string& path);
bool path_exists(const std::string& path);

// The control file as a conversion to the stored privacy should leave it:
// records from 1 on that are whole and not passed over get the value.
file_bytes converted(file_bytes bytes, unsigned char privacy);
