# The layers meet only where they should:
# - the host contract (contract/) is the bottom of the module's side: it
#   includes nothing but itself and the platform layer, and the stand-in
#   QVCORE below the module takes nothing of the module but the contract;
# - the host-facing headers (the module's include folder, which a host
#   includes) include nothing of the module's private sources;
# - the module builds against the host contract only: nothing under its
#   folder includes the stand-in host, and nothing of the stand-ins, the
#   programs in apps/, the sample host or the tests that load the module
#   includes the module's private sources (only its host-facing headers): only
#   the in-process programs, which link the module's code (tests/core,
#   tests/dom, the in-process test support, bench/, fuzz/), do; the programs
#   take nothing of the tests' hooks either;
# - the module reaches the system only through the platform layer: no system
#   or ICU header of its own;
# - inside the module, core/ includes nothing of the subsystems above it, and
#   services/ and sax/ include nothing of dom/.
# SOURCE_DIR is the tree to check (a test gives it planted crossings too).
cmake_policy(VERSION 3.25)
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

# Like find_includes, but an include of one of the allowed names (as written
# between the quotes) is no problem.
function(find_includes_but rule pattern allowed)
  foreach(file IN LISTS ARGN)
    file(STRINGS "${file}" lines REGEX "^#include [\"<](${pattern})")
    set(crossing "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include [\"<]([^\">]*)[\">].*" "\\1" name "${line}")
      if(NOT name IN_LIST allowed)
        list(APPEND crossing "${line}")
      endif()
    endforeach()
    if(crossing)
      string(APPEND problems "${rule}: ${file}: ${crossing}\n")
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
sources_under(contract_files contract)
sources_under(module_files ${module})
sources_under(public_files ${module}/include)
sources_under(standin_qvcore_files standin/qvcore)
sources_under(standin_files standin)
sources_under(program_files apps)
sources_under(sample_files samples)
sources_under(core_files ${module}/core)
sources_under(services_files ${module}/services)
sources_under(sax_files ${module}/sax)
# The tests that reach the module only through its library and host-facing
# headers: all but the in-process programs (and the planted crossings of the
# check's own test).
sources_under(test_files tests)
list(FILTER test_files EXCLUDE REGEX "^${SOURCE_DIR}/tests/(core|dom|support/inprocess|tools/crossing-include)/")

# The contract's headers, as they are included.
file(GLOB_RECURSE contract_headers RELATIVE "${SOURCE_DIR}/contract/include" "${SOURCE_DIR}/contract/include/*.h")

set(private_sources "(core|services|dom|sax|resources)/")
find_includes_but("the contract includes what is above it" "qvxerces/|qvcore/|qvhost/|${private_sources}"
  "${contract_headers}" ${contract_files})
find_includes_but("stand-in QVCORE includes the module beyond the contract" "qvxerces/" "${contract_headers}"
  ${standin_qvcore_files})
find_includes("host-facing header includes the module's sources" "${private_sources}|qvhost/|qvcore/qvcore_testing"
  ${public_files} ${contract_files})
find_includes("module includes the stand-in" "qvhost/|qvcore/qvcore_testing|standin/" ${module_files})
find_includes("stand-in or program includes the module's sources" "${private_sources}"
  ${standin_files} ${program_files} ${sample_files})
find_includes("test that loads the module includes the module's sources" "${private_sources}" ${test_files})
find_includes("program includes a test hook" "qvcore/qvcore_testing|qvplatform/faults" ${program_files} ${sample_files})
find_includes("module includes a system header" "unistd|windows|sys/|fcntl|dlfcn|pthread|unicode/" ${module_files})
find_includes("core includes a subsystem above it" "(services|dom|sax)/" ${core_files})
find_includes("services or sax includes the DOM" "dom/" ${services_files} ${sax_files})
if(problems)
  message(FATAL_ERROR "includes across the boundary:\n${problems}")
endif()
