# wine-run.sh starts a program again only when it did not start: a failure
# status with no output on either stream. A program that wrote anything (a
# test that failed its assertions says so), or ended well, gives its status at
# once.
#   cmake -DEMULATOR=<build>/wine-run.sh -P CheckWineRerun.cmake
if(NOT EMULATOR)
  message(FATAL_ERROR "EMULATOR is not set")
endif()

# Each case: what cmd runs, the status expected and how often the program is
# started again.
set(cases
  "exit 53|53|2"
  "exit 66|66|2"
  "echo started& exit 53|53|0"
  "echo failed 1>&2& exit 66|66|0"
  "exit 1|1|2"
  "echo a failed assertion& exit 1|1|0"
  "exit 0|0|0")
foreach(each IN LISTS cases)
  string(REPLACE "|" ";" fields "${each}")
  list(GET fields 0 command)
  list(GET fields 1 expected_status)
  list(GET fields 2 expected_restarts)
  execute_process(COMMAND ${EMULATOR} cmd /c "${command}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX MATCHALL "did not start" restarts "${errors}")
  list(LENGTH restarts restart_count)
  if(NOT status EQUAL expected_status OR NOT restart_count EQUAL expected_restarts)
    message(SEND_ERROR "cmd /c \"${command}\": status ${status} (expected ${expected_status}), "
      "started again ${restart_count} times (expected ${expected_restarts})\n${output}${errors}")
  endif()
endforeach()
