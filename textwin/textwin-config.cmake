# find_package(textwin) gives the imported target textwin::textwin (shared
# when the library was built shared, static otherwise) and, beside a shared
# one, textwin::textwin_static.
include("${CMAKE_CURRENT_LIST_DIR}/textwin-targets.cmake")
