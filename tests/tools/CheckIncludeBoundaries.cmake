# The module builds against the host contract only: nothing under its folder
# includes the stand-in host, and nothing of the stand-in or of the programs
# in apps/ includes the module's private sources (only its host-facing
# headers); the programs take nothing of the tests' hooks either.
set(problems "")

# Each file of files with an include line that matches pattern goes into
# problems.
function(find_includes pattern)
  foreach(file IN LISTS ARGN)
    file(STRINGS "${file}" lines REGEX "^#include [\"<](${pattern})")
    if(lines)
      string(APPEND problems "${file}: ${lines}\n")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE module_files "${SOURCE_DIR}/Runtime/shared/qvxerces/*.h" "${SOURCE_DIR}/Runtime/shared/qvxerces/*.cpp")
file(GLOB_RECURSE standin_files "${SOURCE_DIR}/standin/*.h" "${SOURCE_DIR}/standin/*.cpp")
find_includes("qvhost/|qvcore/qvcore_testing|standin/" ${module_files})
file(GLOB_RECURSE program_files "${SOURCE_DIR}/apps/*.h" "${SOURCE_DIR}/apps/*.cpp")
find_includes("(core|services|dom|sax|resources)/" ${standin_files} ${program_files})
find_includes("qvcore/qvcore_testing|qvplatform/faults" ${program_files})
if(problems)
  message(FATAL_ERROR "includes across the boundary:\n${problems}")
endif()
