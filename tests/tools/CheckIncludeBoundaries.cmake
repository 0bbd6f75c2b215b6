# The module builds against the host contract only: nothing under its folder
# includes the stand-in host, and nothing of the stand-in includes the
# module's private sources (only its host-facing headers).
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
find_includes("(core|services|dom|sax|resources)/" ${standin_files})
if(problems)
  message(FATAL_ERROR "includes across the boundary:\n${problems}")
endif()
