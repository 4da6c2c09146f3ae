#!/usr/bin/env bash
# textwin for Windows as a Windows developer takes it: installed from the
# cross-built tree (built shared, so that both the DLL with its import
# library and the static library are there), the DLL exporting exactly the
# calls its public headers declare, the headers compiling in MSVC's mode,
# and a C and a C++ program built with mingw-w64 against the DLL and the
# static library, through the CMake package and through pkg-config, each
# run under wine with a key to read.
#
#   check_windows_library.sh SOURCE_DIR WINDOWS_BUILD_DIR
# wine's prefix comes from WINEPREFIX, as make windows-test gives it.
set -euo pipefail
source_dir=$1
build_dir=$2
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
mingw=x86_64-w64-mingw32

work=$(mktemp -d /tmp/textwin-windows-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check_windows_library: $*" >&2
    exit 1
}

DESTDIR=$work/root cmake --install "$build_dir" --prefix /opt/textwin > /dev/null
prefix=$work/root/opt/textwin
for file in bin/libtextwin.dll lib/libtextwin.dll.a lib/libtextwin.a \
    lib/cmake/textwin/textwin-config.cmake lib/pkgconfig/textwin.pc lib/pkgconfig/textwin-static.pc \
    include/textwin/console.h include/textwin/console_control.h include/textwin/window.h \
    include/textwin/export.h include/textwin/compat/conio.h include/textwin/compat/dos.h; do
    [ -f "$prefix/$file" ] || fail "$file was not installed"
done
headers=("$prefix"/include/textwin/{console,console_control,window}.h)

# The DLL's exports are the names the headers mark TEXTWIN_API, under the
# symbol a TEXTWIN_SYMBOL gives one, and nothing else.
awk '/TEXTWIN_API/ {
         line = $0
         sub(/[(;].*/, "", line)
         n = split(line, words, /[ *]+/)
         name = words[n]
     }
     /TEXTWIN_SYMBOL\(/ {
         symbol = $0
         sub(/.*TEXTWIN_SYMBOL\(/, "", symbol)
         sub(/\).*/, "", symbol)
         name = symbol
     }
     /;/ && name != "" { print name; name = "" }' "${headers[@]}" | sort -u > "$work/declared"
objdump -p "$prefix/bin/libtextwin.dll" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] *//p' |
    sort -u > "$work/exported"
[ -s "$work/declared" ] || fail "no declaration found in the headers"
diff "$work/declared" "$work/exported" > "$work/export-difference" ||
    fail "the DLL's exports differ from the headers' calls (< declared only, > exported only):"$'\n'"$(cat "$work/export-difference")"
echo "the DLL exports the $(wc -l < "$work/declared") calls of the headers, and nothing else"

# The public headers with MSVC's rules, against the mingw-w64 headers: as C
# and as C++, for the DLL and for the static library.
# C++ takes its standard headers from mingw-w64's GCC, as MSVC's are not here.
cxx_include=$(ls -d /usr/lib/gcc/$mingw/*-posix/include/c++ | head -n 1)
printf '#include <conio.h>\n#include <dos.h>\n#include <textwin/console.h>\n#include <textwin/console_control.h>\n#include <textwin/window.h>\n' > "$work/all_headers.h"
for language in c c++; do
    standard=()
    # (libstdc++ warns that MSVC's mode leaves __STRICT_ANSI__ undefined.)
    [ "$language" = c++ ] && standard=(-std=c++20 -Wno-#warnings -isystem "$cxx_include" -isystem "$cxx_include/$mingw")
    for use in -DTEXTWIN_DLL -UTEXTWIN_DLL; do
        clang "${standard[@]}" --target=x86_64-pc-windows-msvc -fms-compatibility -fms-extensions -x "$language" \
            -fsyntax-only -Werror -Wall "$use" -nostdinc -isystem "/usr/$mingw/include" \
            -I "$prefix/include" -I "$prefix/include/textwin/compat" "$work/all_headers.h" ||
            fail "the public headers do not compile as $language in MSVC's mode ($use)"
    done
done
echo "the public headers compile in MSVC's mode as C and C++"

# Each program draws its window and ends with status 0, having read the key
# it was given; redirected, its final screen comes out as text.
check_run() {
    local program=$1
    shift
    local output
    output=$(cd "$(dirname "$program")" && printf 'k' | timeout 120 wine "$(basename "$program")") ||
        fail "$program ended with status $?"
    for text in "$@"; do
        grep -qF "$text" <<<"$output" || fail "$program did not show '$text':"$'\n'"$output"
    done
    echo "ran $program"
}
check_c() {
    check_run "$1" "textwin from C" "key 107, then 0"
}
check_cpp() {
    check_run "$1" "textwin from C++" "key 107, own 5"
}

package=$work/package
cmake -S "$source_dir/tests/wine/consumer" -B "$package" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -Dtextwin_DIR="$prefix/lib/cmake/textwin" > "$package.log" 2>&1 ||
    { cat "$package.log"; fail "configuring the CMake consumers failed"; }
cmake --build "$package" -j "$(nproc)" >> "$package.log" 2>&1 ||
    { cat "$package.log"; fail "building the CMake consumers failed"; }
cp "$prefix/bin/libtextwin.dll" "$package/"
# The DLL's programs import it; the static library's do not.
uses_dll() {
    local imports
    imports=$(objdump -p "$1")
    grep -q "DLL Name: libtextwin.dll" <<<"$imports"
}
for program in c_textwin cpp_textwin; do
    uses_dll "$package/$program.exe" || fail "$program.exe does not use libtextwin.dll"
done
for program in c_textwin_static cpp_textwin_static; do
    ! uses_dll "$package/$program.exe" || fail "$program.exe uses libtextwin.dll"
done
for library in textwin textwin_static; do
    check_c "$package/c_$library.exe"
    check_cpp "$package/cpp_$library.exe"
done
# The static ones need no DLL.
rm "$package/libtextwin.dll"
check_c "$package/c_textwin_static.exe"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
consumer=$source_dir/tests/wine/consumer
for file in textwin textwin-static; do
    tree=$work/pkg-config-$file
    mkdir "$tree"
    # -static would pass over the DLL's import library: the program beside
    # the DLL takes the compiler's own libraries in as far as the compiler
    # offers, and the thread library's DLL beside it.
    runtime=(-static)
    if [ "$file" = textwin ]; then
        cp "$prefix/bin/libtextwin.dll" "$("$mingw-g++-posix" -print-file-name=libwinpthread-1.dll)" "$tree/"
        runtime=(-static-libgcc -static-libstdc++)
    fi
    # shellcheck disable=SC2046  # the flags are lists of words
    "$mingw-gcc-posix" $(pkg-config --cflags $file) "$consumer/main.c" \
        $(pkg-config --libs $file) "${runtime[@]}" -o "$tree/c.exe" || fail "building C with pkg-config $file failed"
    # shellcheck disable=SC2046
    "$mingw-g++-posix" -std=c++20 $(pkg-config --cflags $file) "$consumer/main.cpp" \
        $(pkg-config --libs $file) "${runtime[@]}" -o "$tree/cpp.exe" ||
        fail "building C++ with pkg-config $file failed"
    check_c "$tree/c.exe"
    check_cpp "$tree/cpp.exe"
done
