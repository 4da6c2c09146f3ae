# find_package(textwin) gives the imported target textwin::textwin (shared
# when the library was built shared, static otherwise) and, beside a shared
# one, textwin::textwin_static. Its include folders let a Turbo C program's
# own `#include <conio.h>` and `#include <dos.h>` find textwin's.
include(CMakeFindDependencyMacro)
find_dependency(Threads)
include("${CMAKE_CURRENT_LIST_DIR}/textwin-targets.cmake")
