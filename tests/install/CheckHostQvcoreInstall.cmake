# cmake -P: configures the tree in WORK_DIR as a host's build does, with
# QVX_QVCORE_LIBRARY naming a library of the host's (HOST_QVCORE), and fails
# if its install would put the stand-in QVCORE or qvxml anywhere: a host
# installs its own QVCORE.
foreach(name SOURCE_DIR WORK_DIR HOST_QVCORE GENERATOR)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
    "-DQVX_QVCORE_LIBRARY=${HOST_QVCORE}" -DQVX_BUILD_TESTS=OFF -DQVX_BUILD_BENCHMARKS=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with a host's QVCORE failed:\n${output}\n${errors}")
endif()
file(GLOB_RECURSE scripts "${WORK_DIR}/cmake_install.cmake" "${WORK_DIR}/*/cmake_install.cmake")
set(installed "")
foreach(script IN LISTS scripts)
  file(READ "${script}" text)
  string(REGEX MATCHALL "[^\" \n]*(libqvcore[^\" \n]*|/qvxml)\"" found "${text}")
  list(APPEND installed ${found})
endforeach()
if(installed)
  message(FATAL_ERROR "with a host's QVCORE the install still puts: ${installed}")
endif()
# The module's own install stays.
file(READ "${WORK_DIR}/Runtime/shared/qvxerces/cmake_install.cmake" module_script)
if(NOT module_script MATCHES "libqvxerces")
  message(FATAL_ERROR "with a host's QVCORE the module is not installed")
endif()
