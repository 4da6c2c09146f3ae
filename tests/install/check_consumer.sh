#!/usr/bin/env bash
# Builds and runs the consumer program against textwin in every way an
# outside project would take it:
#   - installed (staged under DESTDIR), through find_package and pkg-config;
#   - as a subproject through FetchContent, static and shared, without
#     GoogleTest.
#
#   check_consumer.sh SOURCE_DIR BUILD_DIR CXX [FLAGS]
# BUILD_DIR is a configured and built tree of SOURCE_DIR to install from;
# FLAGS go to every compile and link (the sanitizers of that tree).
set -euo pipefail
source_dir=$1
build_dir=$2
compiler=$3
flags=${4:-}
consumer=$source_dir/tests/consumer

work=$(mktemp -d /tmp/textwin-consumer-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check_consumer: $*" >&2
    exit 1
}

# The program draws its window and ends with status 0; redirected, its final
# screen comes out as text.
check_run() {
    local program=$1 output
    output=$("$program") || fail "$program ended with status $?"
    for text in "textwin consumer" "7 5 3" "done"; do
        grep -qF "$text" <<<"$output" || fail "$program did not show '$text':"$'\n'"$output"
    done
    echo "ran $program"
}

configure_and_build() {
    local tree=$1
    shift
    cmake -S "$consumer" -B "$tree" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" "$@" > "$tree.log" 2>&1 ||
        { cat "$tree.log"; fail "configuring $tree failed"; }
    cmake --build "$tree" -j "$(nproc)" >> "$tree.log" 2>&1 || { cat "$tree.log"; fail "building $tree failed"; }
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

configure_and_build "$work/package" -DTEXTWIN_USE=package -DCMAKE_PREFIX_PATH="$prefix"
check_run "$work/package/textwin_consumer"

export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion textwin)" = 1.1 ] || fail "pkg-config gives version $(pkg-config --modversion textwin)"
mkdir "$work/pkg-config"
# shellcheck disable=SC2046,SC2086  # the flags are lists of words
"$compiler" $flags $(pkg-config --cflags textwin) -I"$consumer" "$consumer/main.cpp" \
    "$consumer/own_console.cpp" $(pkg-config --libs textwin) -o "$work/pkg-config/textwin_consumer" ||
    fail "building with pkg-config failed"
check_run "$work/pkg-config/textwin_consumer"

# As a subproject: only the library, no GoogleTest, and nothing installed.
configure_and_build "$work/subproject" -DTEXTWIN_USE=subproject -DTEXTWIN_SOURCE_DIR="$source_dir" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DMSGVEIL_TESTS=ON
check_run "$work/subproject/textwin_consumer"
cmake --install "$work/subproject" --prefix "$work/subproject-install" > /dev/null
[ -z "$(find "$work/subproject-install" -type f 2> /dev/null)" ] ||
    fail "the subproject installed $(find "$work/subproject-install" -type f)"

# Shared: a versioned file with its soname, exporting the public names only.
configure_and_build "$work/shared" -DTEXTWIN_USE=subproject -DTEXTWIN_SOURCE_DIR="$source_dir" \
    -DBUILD_SHARED_LIBS=ON
check_run "$work/shared/textwin_consumer"
library=$(find "$work/shared" -name 'libtextwin.so.1.1')
[ -n "$library" ] || fail "no libtextwin.so.1.1 built"
readelf -d "$library" | grep -q 'SONAME.*\[libtextwin\.so\.1\]' || fail "$library has no soname libtextwin.so.1"
exported=$(nm -D --defined-only "$library" | c++filt)
for internal in "console()" "start_tone(" "compose_frame("; do
    ! grep -qF " $internal" <<<"$exported" || fail "$library exports $internal"
done
grep -qE " win_create$" <<<"$exported" || fail "$library does not export win_create"
echo "textwin consumer: every way passed"
