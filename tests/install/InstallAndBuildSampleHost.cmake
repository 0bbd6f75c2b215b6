# cmake -P: installs BUILD_DIR into WORK_DIR/prefix, then configures, builds
# and runs the sample host in SAMPLE_DIR twice outside the source tree, once
# finding the module through its CMake package and once through pkg-config;
# each run's output must be EXPECTED_OUTPUT. The installed headers must be
# those INSTALLED_HEADERS lists, and the installed qvxml must run on its own. With SANITIZE, the sample is built with the same sanitizers as the
# installed libraries, which need their runtime in the program.
foreach(name BUILD_DIR WORK_DIR SAMPLE_DIR EXPECTED_OUTPUT INSTALLED_HEADERS GENERATOR CXX_COMPILER)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

# Runs the command; stops the test with its output when it fails. Its
# standard output goes to output_variable when one is named.
function(run_step what)
  cmake_parse_arguments(PARSE_ARGV 1 step "" "OUTPUT_VARIABLE" "COMMAND")
  execute_process(COMMAND ${step_COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}\n${errors}")
  endif()
  if(step_OUTPUT_VARIABLE)
    set(${step_OUTPUT_VARIABLE} "${output}" PARENT_SCOPE)
  endif()
endfunction()

set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")
run_step("cmake --install" COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")

# The stand-in host and the tests' fault switch stay in the build; only the
# QVCORE library qvxml links is installed, in qvxml's private folder.
file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
set(test_parts ${installed})
list(FILTER test_parts INCLUDE REGEX "qvhost|qvcore_testing|faults\\.h|_tests|gtest|gmock")
if(test_parts)
  message(FATAL_ERROR "installed test parts: ${test_parts}")
endif()
# The host-facing headers alone, each where a host's include names it.
file(STRINGS "${INSTALLED_HEADERS}" expected_headers REGEX "^[^#]")
file(GLOB_RECURSE headers RELATIVE "${prefix}/include/qvxerces-1" "${prefix}/include/qvxerces-1/*")
list(SORT headers)
list(SORT expected_headers)
if(NOT headers STREQUAL expected_headers)
  set(extra ${headers})
  list(REMOVE_ITEM extra ${expected_headers})
  set(missing ${expected_headers})
  list(REMOVE_ITEM missing ${headers})
  message(FATAL_ERROR "the installed headers are not those of ${INSTALLED_HEADERS}: installed beyond them: ${extra}; not installed: ${missing}")
endif()
set(standins ${installed})
list(FILTER standins INCLUDE REGEX "libqvcore")
if(NOT standins MATCHES "^lib(/[^/]+)?/qvxerces/libqvcore\\.so$")
  message(FATAL_ERROR "the stand-in QVCORE is installed as ${standins}, not in qvxml's private folder alone")
endif()

# No installed library has the fault switch or a test function of the
# stand-in, defined or asked for.
if(NM)
  file(GLOB_RECURSE libraries "${prefix}/lib*/*.so*")
  foreach(library IN LISTS libraries)
    if(IS_SYMLINK "${library}")
      continue()
    endif()
    execute_process(COMMAND "${NM}" -D "${library}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${NM} failed on ${library}")
    endif()
    if(symbols MATCHES "[^\n]*(PlatformFault|Platform[A-Za-z]*Fault|QVCORE_Test)[^\n]*")
      message(FATAL_ERROR "${library} has a test hook: ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endif()

# The installed qvxml finds the installed module and libraries by itself.
unset(ENV{QVXML_MODULE})
unset(ENV{LD_LIBRARY_PATH})
run_step("the installed qvxml" COMMAND "${prefix}/bin/qvxml" new OUTPUT_VARIABLE tree)
if(NOT tree MATCHES "<greeting>")
  message(FATAL_ERROR "the installed qvxml printed no document:\n${tree}")
endif()

file(READ "${EXPECTED_OUTPUT}" expected)
set(sample_options
  -G "${GENERATOR}"
  "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
if(MAKE_PROGRAM)
  list(APPEND sample_options "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
if(SANITIZE)
  set(sanitizers "-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined")
  list(APPEND sample_options "-DCMAKE_CXX_FLAGS=${sanitizers}" "-DCMAKE_EXE_LINKER_FLAGS=${sanitizers}")
endif()

foreach(way IN ITEMS find_package pkg_config)
  set(sample_build "${WORK_DIR}/sample-${way}")
  if(way STREQUAL "find_package")
    unset(ENV{PKG_CONFIG_PATH})
    set(way_options "-DCMAKE_PREFIX_PATH=${prefix}")
  else()
    # pkg-config alone: no prefix path that the CMake package could be found on.
    file(GLOB pc_file "${prefix}/*/pkgconfig/qvxerces.pc" "${prefix}/*/*/pkgconfig/qvxerces.pc")
    if(NOT pc_file)
      message(FATAL_ERROR "no qvxerces.pc was installed")
    endif()
    cmake_path(GET pc_file PARENT_PATH pc_dir)
    set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
    set(way_options -DQVX_SAMPLE_USE_PKG_CONFIG=ON)
  endif()
  run_step("configuring the sample host (${way})"
    COMMAND "${CMAKE_COMMAND}" -S "${SAMPLE_DIR}" -B "${sample_build}" ${sample_options} ${way_options})
  run_step("building the sample host (${way})" COMMAND "${CMAKE_COMMAND}" --build "${sample_build}")
  run_step("the sample host (${way})" COMMAND "${sample_build}/qvxerces_sample_host" OUTPUT_VARIABLE output)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "the sample host (${way}) printed:\n${output}\nexpected:\n${expected}")
  endif()
endforeach()
