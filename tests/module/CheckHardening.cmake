# Fails unless each of FILES is built with the hardening of Debian's
# hardening=+all: bound now, read-only relocations and the stack protector;
# unless each of FORTIFIED calls fortified functions (_FORTIFY_SOURCE: the
# module and the platform layer call no C library function whose buffer size
# the compiler knows, so a program with formatted prints is where it shows);
# and unless the module (MODULE) has the soname SONAME and every symbol it
# defines in its version node NODE.
#   cmake -DREADELF=<readelf> -DOBJDUMP=<objdump> -DMODULE=<libqvxerces.so.1>
#         -DSONAME=libqvxerces.so.1 -DNODE=QVXERCES_1 "-DFILES=<file>;..."
#         "-DFORTIFIED=<file>;..." -P CheckHardening.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable READELF OBJDUMP MODULE SONAME NODE FILES FORTIFIED)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(output_of out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${result}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS FILES)
  output_of(dynamic "${READELF}" -dW "${file}")
  if(NOT dynamic MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW" AND NOT dynamic MATCHES "\\(FLAGS_1\\)[^\n]*NOW")
    message(FATAL_ERROR "${file} is not bound now (-z now)")
  endif()
  output_of(segments "${READELF}" -lW "${file}")
  if(NOT segments MATCHES "GNU_RELRO")
    message(FATAL_ERROR "${file} has no read-only relocations (-z relro)")
  endif()
  output_of(symbols "${OBJDUMP}" -T "${file}")
  if(NOT symbols MATCHES "__stack_chk_fail")
    message(FATAL_ERROR "${file} has no stack protector")
  endif()
endforeach()
foreach(file IN LISTS FORTIFIED)
  output_of(symbols "${OBJDUMP}" -T "${file}")
  if(NOT symbols MATCHES " __[a-z0-9_]*printf_chk\n")
    message(FATAL_ERROR "${file} calls no fortified function (_FORTIFY_SOURCE)")
  endif()
endforeach()

output_of(dynamic "${READELF}" -dW "${MODULE}")
if(NOT dynamic MATCHES "Library soname: \\[${SONAME}\\]")
  message(FATAL_ERROR "${MODULE} has not the soname ${SONAME}")
endif()
# "<address> g DF .text <size> QVXERCES_1 <name>": every defined global.
output_of(symbols "${OBJDUMP}" -T "${MODULE}")
string(REPLACE "\n" ";" lines "${symbols}")
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-f]+ g" OR line MATCHES "\\*UND\\*")
    continue()
  endif()
  if(NOT line MATCHES " ${NODE} +[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${MODULE} exports outside ${NODE}: ${line}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${MODULE} exports nothing in ${NODE}")
endif()
message(STATUS "hardened; ${SONAME}; ${count} symbols in ${NODE}")
