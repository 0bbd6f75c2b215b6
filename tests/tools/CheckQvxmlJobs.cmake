# qvxml's jobs, run as a user runs them: each exits as it should and prints
# what it should for a small data file. EMULATOR, when given, runs qvxml (Wine
# for the Windows build).
set(work "${WORK}/qvxml-jobs")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
file(WRITE "${work}/rows.xml" "<rows><row><a>1</a><b>x</b></row><row><a>2</a><b>y</b></row></rows>")
file(WRITE "${work}/broken.xml" "<rows><row></rows>")

function(run expected_status expected_output)
  execute_process(COMMAND ${EMULATOR} ${QVXML} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY "${work}")
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "qvxml ${ARGN}: exit status ${status}, not ${expected_status}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${expected_output}")
    message(FATAL_ERROR "qvxml ${ARGN}: output does not match '${expected_output}':\n${out}")
  endif()
endfunction()

run(0 "#document" new)
run(0 "" load rows.xml)
run(0 "" load --memory rows.xml)
run(1 "fatal error" load broken.xml)
run(0 "1\t+x\n2\t+y" import 2 rows.xml)
run(0 "<row>" save rows.xml)
run(0 "" save --indent --encoding UTF-16LE rows.xml saved.xml)
file(READ "${work}/saved.xml" saved HEX)
if(NOT saved MATCHES "^fffe")
  message(FATAL_ERROR "the saved UTF-16LE file does not start with its mark: ${saved}")
endif()
run(2 "" bogus)
