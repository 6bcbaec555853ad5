# One CTest test per GoogleTest suite, found when ctest starts (as gtest_discover_tests'
# PRE_TEST mode does). A sanitized test program takes most of a second of processor time just
# to start and end (its shadow memory, Qt's set-up, the leak check at exit), far more than
# most cases cost: a process per case made that cost most of the test run. A suite's cases
# still run one by one, and a failure names its case in the program's output.
#
# Run at ctest time: cmake -D EXE=<program> -D OUT=<file> -D PREFIX=<name prefix>
#   -D ENV=<environment> -D TIMEOUT=<listing timeout> -P gtest-suites.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${EXE}" --gtest_list_tests
    TIMEOUT ${TIMEOUT} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${EXE} failed (${result}):\n${listing}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    # Suite lines start at the margin and end with '.', a typed suite's with a comment.
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${PREFIX}${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES ENVIRONMENT [==[${ENV}]==])\n")
    endif()
  endforeach()
  file(WRITE "${OUT}" "${script}")
  return()
endif()

set(VELMORA_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# velmora_discover_suites(<target> [ENVIRONMENT <var=value;...>])
function(velmora_discover_suites target)
  cmake_parse_arguments(DS "" "" "ENVIRONMENT" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  string(REGEX REPLACE "^test_" "" prefix "${target}")
  file(GENERATE OUTPUT "${include}" CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS [==[${out}]==] OR \"\${exe}\" IS_NEWER_THAN [==[${out}]==])
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -D \"EXE=\${exe}\" -D [==[OUT=${out}]==]
      -D [==[PREFIX=${prefix}/]==] -D [==[ENV=${DS_ENVIRONMENT}]==] -D TIMEOUT=${VELMORA_DISCOVERY_TIMEOUT}
      -P [==[${VELMORA_GTEST_SUITES_SCRIPT}]==] RESULT_VARIABLE listed)
    if(NOT listed EQUAL 0)
      add_test([==[${target}_NOT_LISTED]==] [==[${target}_NOT_LISTED]==])
      return()
    endif()
  endif()
  include([==[${out}]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()
