# The layers meet only where they should:
# - the module builds against the host contract only: nothing under its
#   folder includes the stand-in host, and nothing of the stand-in or of the
#   programs in apps/ includes the module's private sources (only its
#   host-facing headers); the programs take nothing of the tests' hooks either;
# - the module reaches the system only through the platform layer: no system
#   or ICU header of its own;
# - inside the module, core/ includes nothing of the subsystems above it, and
#   services/ and sax/ include nothing of dom/.
# SOURCE_DIR is the tree to check (a test gives it a planted crossing too).
set(problems "")

# Each file of files with an include line that matches pattern goes into
# problems, under rule.
function(find_includes rule pattern)
  foreach(file IN LISTS ARGN)
    file(STRINGS "${file}" lines REGEX "^#include [\"<](${pattern})")
    if(lines)
      string(APPEND problems "${rule}: ${file}: ${lines}\n")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

# The sources (headers and C++ files) below the folder of the tree.
function(sources_under variable folder)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()

set(module Runtime/shared/qvxerces)
sources_under(module_files ${module})
sources_under(standin_files standin)
sources_under(program_files apps)
sources_under(core_files ${module}/core)
sources_under(services_files ${module}/services)
sources_under(sax_files ${module}/sax)

find_includes("module includes the stand-in" "qvhost/|qvcore/qvcore_testing|standin/" ${module_files})
find_includes("stand-in or program includes the module's sources" "(core|services|dom|sax|resources)/"
  ${standin_files} ${program_files})
find_includes("program includes a test hook" "qvcore/qvcore_testing|qvplatform/faults" ${program_files})
find_includes("module includes a system header" "unistd|windows|sys/|fcntl|dlfcn|pthread|unicode/" ${module_files})
find_includes("core includes a subsystem above it" "(services|dom|sax)/" ${core_files})
find_includes("services or sax includes the DOM" "dom/" ${services_files} ${sax_files})
if(problems)
  message(FATAL_ERROR "includes across the boundary:\n${problems}")
endif()
