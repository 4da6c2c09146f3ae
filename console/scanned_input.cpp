// cscanf and getpass: fields and a password read from the keys, through
// getche and getch as a program would read them.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <string>

#include <sys/types.h>

#include <textwin/console.h>

namespace textwin {

namespace {

constexpr int enter_key = 13;
constexpr int backspace_key = 8;
constexpr std::size_t password_length = 8;

#ifndef _WIN32
// The stream that scanf reads: one key at a time, so that it never takes a
// key it does not need; nothing more once the scan is over.
struct key_stream {
    bool scanned = false;
};

ssize_t read_key(void* cookie, char* buffer, std::size_t size)
{
    auto* stream = static_cast<key_stream*>(cookie);
    if (stream->scanned || size == 0) {
        return 0;
    }
    const int key = getche();
    if (key == EOF) {
        return 0;
    }
    buffer[0] = static_cast<char>(key);
    return 1;
}

#endif

}  // namespace

}  // namespace textwin

using namespace textwin;

#ifndef _WIN32
int cscanf(const char* format, ...)
{
    if (format == nullptr) {
        return EOF;
    }
    key_stream stream;
    const cookie_io_functions_t functions{read_key, nullptr, nullptr, nullptr};
    FILE* keys = fopencookie(&stream, "r", functions);
    if (keys == nullptr) {
        return EOF;
    }
    va_list fields;
    va_start(fields, format);
    const int stored = std::vfscanf(keys, format, fields);
    va_end(fields);
    // scanf put back the key that ended its last field; the program's next
    // getch gets it, as on DOS.
    stream.scanned = true;
    const int left = std::fgetc(keys);
    if (left != EOF) {
        (void)ungetch(static_cast<unsigned char>(left));
    }
    (void)std::fclose(keys);
    return stored;
}
#else
int cscanf(const char* format, ...)
{
    if (format == nullptr) {
        return EOF;
    }
    // Windows' C library has no stream over a function: the keys up to
    // Enter are read as a line, with echo, and the fields scanned from it;
    // Enter is put back for the program's next getch.
    std::string line;
    int key = getche();
    while (key != EOF && key != enter_key) {
        if (key == 0) {
            (void)getch();  // an extended key's scan code
        } else if (key == backspace_key) {
            if (!line.empty()) {
                line.pop_back();
            }
        } else {
            line += static_cast<char>(key);
        }
        key = getche();
    }
    if (key == EOF && line.empty()) {
        return EOF;
    }
    if (key == enter_key) {
        (void)ungetch(enter_key);
    }
    va_list fields;
    va_start(fields, format);
    const int stored = std::vsscanf(line.c_str(), format, fields);
    va_end(fields);
    return stored;
}
#endif

char* getpass(const char* prompt)
{
    static char password[password_length + 1];
    std::memset(password, 0, sizeof password);
    if (prompt != nullptr) {
        cputs(prompt);
    }
    std::size_t length = 0;
    for (;;) {
        const int key = getch();
        // A line feed ends it too, for keys that come from a file or a pipe.
        if (key == EOF || key == enter_key || key == '\n') {
            break;
        }
        if (key == 0) {
            (void)getch();  // an extended key's scan code
        } else if (key == backspace_key) {
            length = length > 0 ? length - 1 : 0;
            password[length] = '\0';
        } else if (length < password_length) {
            password[length++] = static_cast<char>(key);
        }
    }
    cputs("\r\n");
    return password;
}
