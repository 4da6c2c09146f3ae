# Makes every strong symbol of a relocatable object local except the names
# that the public headers declare, so that a program linking the library can
# use any other name for itself. Weak symbols (inline functions, template
# instances) stay as they are: the linker may merge them with a program's own
# copies, which the language already requires to be the same.
#
#   cmake -DNM=... -DOBJCOPY=... -DINPUT=... -DOUTPUT=... -DHEADERS="a.h;b.h" -P this
cmake_minimum_required(VERSION 3.25)

# A declaration in a public header starts at the beginning of a line; the
# name is the last word before the first parenthesis (functions) or the
# semicolon (extern variables).
set(public_names "")
foreach(header IN LISTS HEADERS)
  file(STRINGS "${header}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t/#{}]" OR line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^extern[ \t].*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[ \t]*(\\[[^]]*\\])?[ \t]*;")
      list(APPEND public_names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^(]*[^A-Za-z0-9_(])?([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
      list(APPEND public_names "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES public_names)
if(NOT public_names)
  message(FATAL_ERROR "no public names found in ${HEADERS}")
endif()

execute_process(COMMAND "${NM}" -P -g --defined-only "${INPUT}"
                OUTPUT_VARIABLE symbol_table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${INPUT}")
endif()
string(REPLACE "\n" ";" symbol_lines "${symbol_table}")

set(internal "")
foreach(entry IN LISTS symbol_lines)
  if(NOT entry MATCHES "^([^ ]+) ([A-Za-z])")
    continue()
  endif()
  set(symbol "${CMAKE_MATCH_1}")
  set(kind "${CMAKE_MATCH_2}")
  # Strong definitions only: text, data, bss, read-only, small data.
  if(NOT kind MATCHES "^[TDBRGS]$")
    continue()
  endif()
  # A name at global scope: as it is for C linkage and for variables,
  # _Z<length><name>... for a C++ function.
  set(name "${symbol}")
  if(symbol MATCHES "^_Z([0-9]+)(.*)$")
    string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${CMAKE_MATCH_1} name)
  endif()
  if(NOT name IN_LIST public_names)
    string(APPEND internal "${symbol}\n")
  endif()
endforeach()

get_filename_component(output_directory "${OUTPUT}" DIRECTORY)
set(list_file "${OUTPUT}.internal-symbols")
file(WRITE "${list_file}" "${internal}")
execute_process(COMMAND "${OBJCOPY}" "--localize-symbols=${list_file}" "${INPUT}" "${OUTPUT}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJCOPY} failed on ${INPUT}")
endif()
