#!/usr/bin/env bash
# Builds and runs the consumer programs against textwin in every way an
# outside project would take it:
#   - installed (staged under DESTDIR), through find_package and pkg-config,
#     the C++ program and a C one (a C-only CMake project, the C compiler);
#   - as a subproject through FetchContent, static and shared, Debug and
#     Release, without GoogleTest; in a parent that optimizes across files,
#     and in one that builds shared and hides every name by default.
#
#   check_consumer.sh SOURCE_DIR BUILD_DIR CXX OWN_NAMES [FLAGS]
# BUILD_DIR is a configured and built tree of SOURCE_DIR to install from;
# OWN_NAMES the consumer's generated definitions of textwin's internal
# names; FLAGS go to every compile and link (the sanitizers of that tree).
set -euo pipefail
source_dir=$1
build_dir=$2
compiler=$3
own_names=$4
flags=${5:-}
consumer=$source_dir/tests/consumer
case $compiler in
*clang++*) c_compiler=${compiler/clang++/clang} ;;
*g++*) c_compiler=${compiler/g++/gcc} ;;
*) c_compiler=cc ;;
esac

work=$(mktemp -d /tmp/textwin-consumer-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check_consumer: $*" >&2
    exit 1
}

# The program draws its window and ends with status 0; redirected, its final
# screen comes out as text. Its own names kept their meaning, and textwin
# centred its title: with the program's centered_lead it would stand right.
check_run() {
    local program=$1 output line lead
    output=$("$program") || fail "$program ended with status $?:"$'\n'"$output"
    for text in "textwin consumer" "7 5 3" "done" " wrong 0"; do
        grep -qF "$text" <<<"$output" || fail "$program did not show '$text':"$'\n'"$output"
    done
    grep -qE "own names [0-9]{3,} wrong" <<<"$output" || fail "$program names too few of textwin's names:"$'\n'"$output"
    line=$(grep -F "textwin consumer" <<<"$output")
    lead=${line#*║}
    lead=${lead%%textwin consumer*}
    # 29 cells inside the frame: the 16 characters after 7 blanks (13 with the
    # program's centered_lead).
    [ "$lead" = "       " ] || fail "$program put its centred title ${#lead} cells into the window, not 7:"$'\n'"$output"
    echo "ran $program"
}

# The C program checks the console itself; the final screen shows its text.
check_c_run() {
    local program=$1 output
    output=$("$program") || fail "$program ended with status $?:"$'\n'"$output"
    for text in "C REPORT" "total    42" "3 of 4!" "framed in C" "done"; do
        grep -qF "$text" <<<"$output" || fail "$program did not show '$text':"$'\n'"$output"
    done
    # movetext copied the window's first two rows six rows down.
    [ "$(grep -cF "total    42" <<<"$output")" -eq 2 ] || fail "$program did not move its text:"$'\n'"$output"
    echo "ran $program"
}

configure_and_build() {
    local tree=$1 project=$2
    shift 2
    cmake -S "$project" -B "$tree" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_C_COMPILER="$c_compiler" \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
        -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DTEXTWIN_OWN_NAMES="$own_names" "$@" > "$tree.log" 2>&1 ||
        { cat "$tree.log"; fail "configuring $tree failed"; }
    cmake --build "$tree" -j "$(nproc)" >> "$tree.log" 2>&1 || { cat "$tree.log"; fail "building $tree failed"; }
}

# A shared textwin exports the public names and nothing else.
check_exports() {
    local library=$1 exported unexpected
    exported=$(nm -D --defined-only "$library" | awk '{ print $3 }')
    unexpected=$(grep -vxE 'textwin_gettext|_wscroll|_Z.*|__.*' <<<"$exported" |
        grep -vxF -f <(grep -ohE '\bTEXTWIN_API\b[^(;]*\b[A-Za-z_][A-Za-z0-9_]* *[(;[]' \
            "$source_dir"/include/textwin/console.h "$source_dir"/include/textwin/console_control.h \
            "$source_dir"/include/textwin/window.h | sed -E 's/.*\b([A-Za-z_][A-Za-z0-9_]*) *[(;[]$/\1/') || true)
    [ -z "$unexpected" ] || fail "$library exports names no public header declares: $unexpected"
    # C++ names: only the standard library's own, never textwin's.
    ! c++filt <<<"$exported" | grep -q '^textwin::' || fail "$library exports textwin's internal names"
    grep -qx "win_create" <<<"$exported" || fail "$library does not export win_create"
}

# Installed under a staging root, to a prefix the build tree was not
# configured for: the package files must find their own place.
DESTDIR=$work/root cmake --install "$build_dir" --prefix /opt/textwin > /dev/null
prefix=$work/root/opt/textwin
pc_file=$(find "$prefix" -name textwin.pc)
[ -n "$pc_file" ] || fail "no textwin.pc installed"
libdir=$(dirname "$(dirname "$pc_file")")
for file in "$libdir/libtextwin.a" "$libdir/cmake/textwin/textwin-config.cmake" \
    "$libdir/cmake/textwin/textwin-config-version.cmake" "$prefix/include/textwin/window.h" \
    "$prefix/include/textwin/console.h" "$prefix/include/textwin/console_control.h" \
    "$prefix/include/textwin/export.h" "$prefix/include/textwin/compat/conio.h" \
    "$prefix/include/textwin/compat/dos.h"; do
    [ -f "$file" ] || fail "$file was not installed"
done
# <conio.h> lies in textwin's own folder, never in the shared one.
for name in conio.h dos.h; do
    [ ! -e "$prefix/include/$name" ] || fail "$name was installed into the shared include folder"
done

configure_and_build "$work/package" "$consumer" -DTEXTWIN_USE=package -DCMAKE_PREFIX_PATH="$prefix"
check_run "$work/package/textwin_consumer"
configure_and_build "$work/package-c" "$consumer/c" -DCMAKE_PREFIX_PATH="$prefix"
check_c_run "$work/package-c/conio_report"

export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion textwin)" = 1.1 ] || fail "pkg-config gives version $(pkg-config --modversion textwin)"
! grep -q -- '-std=' <<<"$(pkg-config --cflags textwin)" || fail "pkg-config's Cflags set a language standard"
mkdir "$work/pkg-config"
# shellcheck disable=SC2046,SC2086  # the flags are lists of words
"$compiler" $flags $(pkg-config --cflags textwin) -I"$consumer" "$consumer/main.cpp" \
    "$consumer/own_console.cpp" "$own_names" $(pkg-config --libs textwin) \
    -o "$work/pkg-config/textwin_consumer" || fail "building with pkg-config failed"
check_run "$work/pkg-config/textwin_consumer"
for standard in c99 c11 gnu17; do
    # shellcheck disable=SC2046,SC2086
    "$c_compiler" -std=$standard -Wall -Wextra -Wpedantic -Wstrict-prototypes -Werror $flags $(pkg-config --cflags textwin) \
        "$consumer/conio_report.c" $(pkg-config --libs textwin) -o "$work/pkg-config/conio_report_$standard" ||
        fail "building the C program as $standard with pkg-config failed"
    check_c_run "$work/pkg-config/conio_report_$standard"
done

# Every public header compiles alone as C and as C++ of any standard.
for header in conio.h dos.h textwin/console.h textwin/console_control.h textwin/window.h; do
    for standard in c99 c11 gnu17; do
        # shellcheck disable=SC2046
        echo "#include <$header>" | "$c_compiler" -x c -std=$standard -Wall -Wextra -Wpedantic \
            -Wstrict-prototypes -Werror $(pkg-config --cflags textwin) -fsyntax-only - ||
            fail "$header does not compile as $standard"
    done
    for standard in c++98 c++11 c++17 c++20; do
        # shellcheck disable=SC2046
        echo "#include <$header>" | "$compiler" -x c++ -std=$standard -Wall -Wextra -Wpedantic -Werror \
            $(pkg-config --cflags textwin) -fsyntax-only - || fail "$header does not compile as $standard"
    done
done

# As a subproject: only the library, no GoogleTest, and nothing installed.
subproject=(-DTEXTWIN_USE=subproject -DTEXTWIN_SOURCE_DIR="$source_dir")
configure_and_build "$work/subproject" "$consumer" "${subproject[@]}" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DMSGVEIL_TESTS=ON -DCMAKE_BUILD_TYPE=Debug
check_run "$work/subproject/textwin_consumer"
cmake --install "$work/subproject" --prefix "$work/subproject-install" > /dev/null
[ -z "$(find "$work/subproject-install" -type f 2> /dev/null)" ] ||
    fail "the subproject installed $(find "$work/subproject-install" -type f)"
configure_and_build "$work/release" "$consumer" "${subproject[@]}" -DCMAKE_BUILD_TYPE=Release
check_run "$work/release/textwin_consumer"

# Shared: a versioned file with its soname, exporting the public names only.
for type in Debug Release; do
    configure_and_build "$work/shared-$type" "$consumer" "${subproject[@]}" -DBUILD_SHARED_LIBS=ON \
        -DCMAKE_BUILD_TYPE=$type
    check_run "$work/shared-$type/textwin_consumer"
    library=$(find "$work/shared-$type" -name 'libtextwin.so.1.1')
    [ -n "$library" ] || fail "no libtextwin.so.1.1 built"
    readelf -d "$library" | grep -q 'SONAME.*\[libtextwin\.so\.1\]' || fail "$library has no soname libtextwin.so.1"
    check_exports "$library"
done

# The parent's own build settings: optimized across files, and hidden by
# default while building shared.
configure_and_build "$work/across-files" "$consumer" "${subproject[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
check_run "$work/across-files/textwin_consumer"
configure_and_build "$work/hidden" "$consumer" "${subproject[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON -DCMAKE_CXX_VISIBILITY_PRESET=hidden -DCMAKE_VISIBILITY_INLINES_HIDDEN=ON
check_run "$work/hidden/textwin_consumer"
check_exports "$(find "$work/hidden" -name 'libtextwin.so.1.1')"
echo "textwin consumer: every way passed"
