// Turns a fuzzer's bytes into the arguments of the calls under test. Once the
// bytes run out every value is the low end of its range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class fuzz_input {
public:
    fuzz_input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    // A value from `low` to `high`, both included.
    int in_range(int low, int high)
    {
        const unsigned span = static_cast<unsigned>(high - low) + 1;
        const unsigned raw = static_cast<unsigned>(byte()) << 8 | byte();
        return low + static_cast<int>(raw % span);
    }

    std::int16_t any_int16()
    {
        return static_cast<std::int16_t>(static_cast<unsigned>(byte()) << 8 | byte());
    }

    // A text of up to `longest` bytes, ending at a NUL byte of the input.
    std::string text(std::size_t longest)
    {
        std::string result;
        while (at_ < size_ && result.size() < longest) {
            const auto next = static_cast<char>(data_[at_++]);
            if (next == '\0') {
                break;
            }
            result += next;
        }
        return result;
    }

    bool empty() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
