# What the two DLL checks share: OBJDUMP and LIBRARY given, and the lines of
# `objdump -p LIBRARY` from the one holding heading to the end, as a list; a
# dump without heading fails with what that means.
#   include(${CMAKE_CURRENT_LIST_DIR}/ObjdumpSection.cmake)
#   objdump_lines_from("DLL Name: qvcore.dll" "imports nothing from qvcore.dll" lines)
foreach(variable OBJDUMP LIBRARY)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(objdump_lines_from heading missing out)
  execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}: ${result}")
  endif()
  string(FIND "${dump}" "${heading}" start)
  if(start LESS 0)
    message(FATAL_ERROR "${LIBRARY} ${missing}")
  endif()
  string(SUBSTRING "${dump}" ${start} -1 dump)
  string(REPLACE "\n" ";" lines "${dump}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
