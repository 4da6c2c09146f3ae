#!/usr/bin/env bash
# A sysop's way with the source: `make` with GoogleTest out of reach builds
# the program, its tools and the library; `make install` under DESTDIR puts
# them where the README says; `make uninstall` takes every file away again.
#
#   check_sysop_install.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
build=$work/build
stage=$work/stage

fail() {
    echo "check_sysop_install: $*" >&2
    exit 1
}

run_make() {
    make -C "$source_dir" --no-print-directory BUILD_DIR="$build" "$@" >> "$work/make.log" 2>&1 ||
        { cat "$work/make.log"; fail "make $* failed"; }
}

run_make CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
run_make install DESTDIR="$stage" PREFIX=/opt/msgveil
prefix=$stage/opt/msgveil
for file in bin/msgveil bin/msgveil-make-area bin/msgveil-compare share/man/man1/msgveil.1 \
    share/man/man1/msgveil-make-area.1 share/man/man1/msgveil-compare.1 lib/libtextwin.a \
    include/textwin/window.h lib/cmake/textwin/textwin-config.cmake lib/pkgconfig/textwin.pc; do
    [ -f "$prefix/$file" ] || fail "$prefix/$file was not installed"
done
"$prefix/bin/msgveil" --version | grep -qx "msgveil 1.1" || fail "the installed msgveil does not run"

run_make uninstall DESTDIR="$stage"
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "make uninstall left $left"
[ ! -e "$prefix/include/textwin" ] || fail "make uninstall left the folder include/textwin"
echo "check_sysop_install: built, installed and uninstalled"
