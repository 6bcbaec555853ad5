# Runs one GoogleTest suite for CTest and fails it whenever its cases did not all run, not only
# when the program says so: a case that calls exit(0) would otherwise pass the whole suite with
# the cases after it never run. A crash or a time limit names the case that was running.
#
# cmake -D EXE=<program> -D SUITE=<suite> -D CASES=<cases listed> -D LIMIT=<seconds>
#       -D MARK=<premature-exit file> -P run-suite.cmake

# GoogleTest makes this file when the run begins and removes it only when every case has run.
file(REMOVE "${MARK}")
set(ENV{TEST_PREMATURE_EXIT_FILE} "${MARK}")
execute_process(COMMAND "${EXE}" "--gtest_filter=${SUITE}.*"
  TIMEOUT ${LIMIT} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
# The output as the program wrote it, its two streams in the order they came.
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append "${out}")

# The case that began last and never ended (ended lines carry OK, FAILED or SKIPPED).
set(running "")
string(REGEX MATCHALL "\\[ RUN      \\] [^\r\n]+|\\[ +(OK|FAILED|SKIPPED) +\\] [^ \r\n]+" marks "${out}")
foreach(m IN LISTS marks)
  if(m MATCHES "^\\[ RUN      \\] (.+)$")
    set(running "${CMAKE_MATCH_1}")
  elseif(m MATCHES "^\\[ +(OK|FAILED|SKIPPED) +\\] (.+)$" AND CMAKE_MATCH_2 STREQUAL running)
    set(running "")
  endif()
endforeach()
set(where "")
if(running)
  set(where " during ${running}")
endif()

if(NOT result MATCHES "^[0-9]+$")
  file(REMOVE "${MARK}")
  message(FATAL_ERROR "${SUITE}: ${result} (${LIMIT} s)${where}")
endif()
if(NOT result EQUAL 0)
  file(REMOVE "${MARK}")
  message(FATAL_ERROR "${SUITE}: exit status ${result}${where}")
endif()
if(EXISTS "${MARK}")
  file(REMOVE "${MARK}")
  message(FATAL_ERROR "${SUITE}: the program ended before its cases all ran${where}")
endif()
if(NOT out MATCHES "\\[==========\\] ([0-9]+) tests? from [0-9]+ test suites? ran")
  message(FATAL_ERROR "${SUITE}: the program ended without its summary")
endif()
if(NOT CMAKE_MATCH_1 EQUAL CASES)
  message(FATAL_ERROR "${SUITE}: ${CMAKE_MATCH_1} of its ${CASES} cases ran")
endif()
