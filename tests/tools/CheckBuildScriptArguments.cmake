# tools/qvx.sh refuses what it does not know before it installs or builds
# anything: exit status 2 and its usage text; --help is exit status 0.
foreach(arguments "" "bogus" "run;--sanitize" "test;--fast" "test;--sanitize;extra" "--sanitize;test"
    "run;--tsan" "test;--tsan;extra" "--tsan;test" "test;--sanitize;--tsan" "test;--tsan;--sanitize"
    "run;--windows" "test;--windows;--sanitize" "test;--sanitize;--windows" "--windows;test" "test;--tsan;--windows"
    "bench;--sanitize" "bench;--smoke;extra" "test;--smoke" "--smoke;bench" "bench;--windows"
    "fuzz;--sanitize" "fuzz;--seconds" "fuzz;--seconds;0" "fuzz;--seconds;ten" "fuzz;--seconds;5;extra"
    "test;--seconds;5" "run;--seconds;5" "fuzz;--windows" "test;--coverage"
    "package;--sanitize" "package;--check;extra" "--check;package" "test;--check" "package;--windows")
  execute_process(COMMAND bash ${SCRIPT} ${arguments}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 2)
    message(FATAL_ERROR "qvx.sh '${arguments}' exited with ${result}, not 2")
  endif()
  if(NOT err MATCHES "usage|tools/qvx.sh test")
    message(FATAL_ERROR "qvx.sh '${arguments}' printed no usage: ${err}")
  endif()
endforeach()
execute_process(COMMAND bash ${SCRIPT} --help RESULT_VARIABLE result OUTPUT_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out MATCHES "tools/qvx.sh test --sanitize" OR NOT out MATCHES "tools/qvx.sh test --tsan"
   OR NOT out MATCHES "tools/qvx.sh test --windows" OR NOT out MATCHES "tools/qvx.sh bench --smoke"
   OR NOT out MATCHES "tools/qvx.sh fuzz" OR NOT out MATCHES "tools/qvx.sh package \\[--check\\]")
  message(FATAL_ERROR "qvx.sh --help exited with ${result}: ${out}")
endif()
