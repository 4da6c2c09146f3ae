/*
 * Works out how far a run got from the control file's bytes alone: it counts the converted
 * records, then rebuilds the file that count implies and compares all of it.
 */
#include "converted_records.h"

#include "front/control_record.h"

long records_converted_in_order(const file_bytes& before, const file_bytes& after,
                                unsigned char privacy)
{
    if (before.size() != after.size()) {
        return -1;
    }
    const long count = static_cast<long>(before.size() / CTL_RECORD_SIZE);
    long finished = 0;
    while (finished + 1 < count &&
           after[static_cast<std::size_t>(finished + 1) * CTL_RECORD_SIZE + 118] == privacy) {
        ++finished;
    }
    const auto converted_bytes = static_cast<std::ptrdiff_t>((finished + 1) * CTL_RECORD_SIZE);
    // With 3 finished, records 0 to 3 pass through converted() and the rest comes from before; any
    // other difference gives -1.
    file_bytes expected =
        converted(file_bytes(before.begin(), before.begin() + converted_bytes), privacy);
    expected.insert(expected.end(), before.begin() + converted_bytes, before.end());
    return expected == after ? finished : -1;
}

std::string read_file_text(const std::string& path)
{
    const file_bytes bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}
