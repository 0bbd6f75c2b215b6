# Fails unless the DLL imports every QVCORE function by ordinal, each one of
# the host library's ordinals (written out here on their own rather than
# taken from qvcore/qvcore.h, which the stand-in's definitions are made from),
# and none by name.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<qvxerces.dll> -P CheckQvcoreImports.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ObjdumpSection.cmake)

set(ordinals 3 4 5 6 9 37 74 75 76 112 205 207 208 212 214 215 218 220 222 223 256 472 767 940)

objdump_lines_from("DLL Name: qvcore.dll" "imports nothing from qvcore.dll" lines)
# The name line and the column titles, then a row per import until a blank
# line: "\t8000000000000003\t    000000003  <none>" by ordinal, or
# "\t60704\t    3  QVCORE_PoolCreate" by name.
list(REMOVE_AT lines 0 1)
set(imported "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^\t[0-9a-f]+\t +([0-9a-f]+) +(.+)$")
    break()
  endif()
  if(NOT CMAKE_MATCH_2 STREQUAL "<none>")
    message(FATAL_ERROR "${LIBRARY} imports ${CMAKE_MATCH_2} from qvcore.dll by name")
  endif()
  math(EXPR ordinal "0x${CMAKE_MATCH_1}")
  if(NOT ordinal IN_LIST ordinals)
    message(FATAL_ERROR "${LIBRARY} imports ordinal ${ordinal} from qvcore.dll, which is no QVCORE function")
  endif()
  list(APPEND imported ${ordinal})
endforeach()
if(NOT imported)
  message(FATAL_ERROR "${LIBRARY} lists no imports from qvcore.dll")
endif()
