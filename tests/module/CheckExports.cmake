# Fails unless the library's dynamic symbol table defines exactly the names
# that the version script exports (the script that the build makes from the
# export list, cmake/QvxExports.cmake).
#   cmake -DNM=<nm> -DLIBRARY=<libqvxerces.so> -DMAP=<build>/.../qvxerces.map -P CheckExports.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable NM LIBRARY MAP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# The names between "global:" and "local:".
file(READ "${MAP}" map_text)
string(REGEX REPLACE "/\\*[^*]*\\*/" "" map_text "${map_text}")
string(REGEX MATCH "global:(.*)local:" global_part "${map_text}")
if(NOT global_part)
  message(FATAL_ERROR "${MAP} has no global: ... local: part")
endif()
string(REPLACE ";" " " global_names "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" expected "${global_names}")
list(SORT expected)

execute_process(
  COMMAND "${NM}" -D --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE symbols_text
  RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${nm_result}")
endif()
string(REPLACE "\n" ";" lines "${symbols_text}")
set(actual "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>[@version]"; version nodes themselves (type A) are
  # not symbols of the module.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^@ ]+)")
    if(NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND actual "${CMAKE_MATCH_2}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES actual)
list(SORT actual)

if(NOT actual STREQUAL expected)
  set(extra ${actual})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${actual})
  message(FATAL_ERROR "exported symbols differ from ${MAP}\n  not in the map: ${extra}\n  missing: ${missing}")
endif()
list(LENGTH actual count)
message(STATUS "${count} exports, exactly those of the map")
