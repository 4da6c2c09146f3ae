// The keyboard calls that build on getch on every system: getche and cgets.
#include <array>
#include <cstdio>

#include <textwin/console.h>

int getche()
{
    const int code = getch();
    if (code > 0) {
        const std::array<char, 2> text{static_cast<char>(code), '\0'};
        (void)cputs(text.data());
    }
    return code;
}

char* cgets(char* buffer)
{
    // Without room for the null byte nothing can be given back.
    if (buffer == nullptr || buffer[0] == 0) {
        return nullptr;
    }
    const int most = static_cast<unsigned char>(buffer[0]) - 1;
    char* const text = buffer + 2;
    int length = 0;
    for (;;) {
        const int code = getch();
        if (code == EOF || code == '\r' || code == '\n') {
            break;
        }
        if (code == 0) {
            (void)getch();  // the scan code of an extended key, which cgets passes over
            continue;
        }
        if (code == '\b') {
            if (length > 0) {
                --length;
                (void)cputs("\b \b");
            }
            continue;
        }
        if (code < ' ' || length == most) {
            continue;
        }
        text[length++] = static_cast<char>(code);
        const std::array<char, 2> echo{static_cast<char>(code), '\0'};
        (void)cputs(echo.data());
    }
    text[length] = '\0';
    buffer[1] = static_cast<char>(length);
    return text;
}
