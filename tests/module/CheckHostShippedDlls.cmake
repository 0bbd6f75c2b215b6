# Fails unless the DLLs that the module needs, followed through every DLL it
# needs in turn, are the system's and exactly those that the Windows page says a
# host ships (docs/windows.md, its list between "<!-- host-ships:start -->" and
# "<!-- host-ships:end -->"). A DLL that is not the system's is looked up in
# FOLDERS (the build's Xerces-C, the MinGW runtime, the stand-in QVCORE).
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<qvxerces.dll> -DREADME=<README.md>
#         "-DFOLDERS=<folder>;..." -P CheckHostShippedDlls.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable OBJDUMP LIBRARY README FOLDERS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# What every Windows installation has.
set(system_dlls advapi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shlwapi.dll user32.dll ws2_32.dll)

file(READ "${README}" readme)
if(NOT readme MATCHES "<!-- host-ships:start -->(.*)<!-- host-ships:end -->")
  message(FATAL_ERROR "${README} has no list of what a host ships")
endif()
string(REGEX MATCHALL "`[^`]+\\.dll`" listed "${CMAKE_MATCH_1}")
list(TRANSFORM listed REPLACE "`" "")
list(TRANSFORM listed TOLOWER)
list(SORT listed)

# The DLL names of one file's import table.
function(imports_of file out)
  execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${file}: ${result}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
  list(TRANSFORM names REPLACE "DLL Name: " "")
  list(TRANSFORM names STRIP)
  list(TRANSFORM names TOLOWER)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(shipped "")
imports_of("${LIBRARY}" pending)
while(pending)
  list(POP_FRONT pending dll)
  if(dll IN_LIST system_dlls OR dll IN_LIST shipped)
    continue()
  endif()
  list(APPEND shipped "${dll}")
  set(found "")
  foreach(folder IN LISTS FOLDERS)
    file(GLOB candidates "${folder}/*.dll")
    foreach(candidate IN LISTS candidates)
      cmake_path(GET candidate FILENAME name)
      string(TOLOWER "${name}" name)
      if(name STREQUAL dll)
        set(found "${candidate}")
        break()
      endif()
    endforeach()
    if(found)
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${LIBRARY} needs ${dll}, which is neither the system's nor in ${FOLDERS}")
  endif()
  imports_of("${found}" more)
  list(APPEND pending ${more})
endwhile()
list(SORT shipped)

if(NOT shipped STREQUAL listed)
  message(FATAL_ERROR "${LIBRARY} needs\n  ${shipped}\nbeside the system's DLLs; the README lists\n  ${listed}")
endif()
message(STATUS "a host ships: ${shipped}")
