// What textwin's public headers share: the mark of an exported call and the
// printf-format check. Everything else the library has lies in namespace
// textwin and is built with hidden visibility, so that a shared textwin
// exports only the calls marked here and a program may give any other name
// a meaning of its own.
#ifndef TEXTWIN_EXPORT_H
#define TEXTWIN_EXPORT_H

// A Windows DLL exports what is marked while it is built (TEXTWIN_DLL_BUILD)
// and a program imports it (TEXTWIN_DLL); a static library needs neither.
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(TEXTWIN_DLL_BUILD)
#define TEXTWIN_API __declspec(dllexport)
#elif defined(TEXTWIN_DLL)
#define TEXTWIN_API __declspec(dllimport)
#else
#define TEXTWIN_API
#endif
#elif defined(__GNUC__)
#define TEXTWIN_API __attribute__((visibility("default")))
#else
#define TEXTWIN_API
#endif

// printf- and scanf-style checking of a format and its arguments where the
// compiler offers it. mingw-w64's formatting takes the C99 formats, hence gnu_printf
// there.
#if defined(__MINGW32__)
#define TEXTWIN_PRINTF_FORMAT(format_at, first_argument_at)                                        \
    __attribute__((format(gnu_printf, format_at, first_argument_at)))
#define TEXTWIN_SCANF_FORMAT(format_at, first_argument_at)                                         \
    __attribute__((format(gnu_scanf, format_at, first_argument_at)))
#elif defined(__GNUC__)
#define TEXTWIN_PRINTF_FORMAT(format_at, first_argument_at)                                        \
    __attribute__((format(printf, format_at, first_argument_at)))
#define TEXTWIN_SCANF_FORMAT(format_at, first_argument_at)                                         \
    __attribute__((format(scanf, format_at, first_argument_at)))
#else
#define TEXTWIN_PRINTF_FORMAT(format_at, first_argument_at)
#define TEXTWIN_SCANF_FORMAT(format_at, first_argument_at)
#endif

// A call whose name the C library also has is given a symbol of textwin's
// own, so that neither the program nor a library calling the C library's
// call ends up in the other.
#if defined(__GNUC__)
#define TEXTWIN_SYMBOL_TEXT(text) #text
#define TEXTWIN_SYMBOL_OF(prefix, name) TEXTWIN_SYMBOL_TEXT(prefix) #name
#define TEXTWIN_SYMBOL(name) __asm__(TEXTWIN_SYMBOL_OF(__USER_LABEL_PREFIX__, name))
#else
#define TEXTWIN_SYMBOL(name)
#endif

#endif
