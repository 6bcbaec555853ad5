# One CTest test per GoogleTest suite, found when ctest starts (as gtest_discover_tests'
# PRE_TEST mode does). A sanitized test program takes most of a second of processor time just
# to start and end (its shadow memory, Qt's set-up, the leak check at exit), far more than
# most cases cost: a process per case made that cost most of the test run. A suite's cases
# still run one by one, and a failure names its case in the program's output. Each suite runs
# through run-suite.cmake, which fails it when not all of its listed cases ran.
#
# Run at ctest time: cmake -D EXE=<program> -D OUT=<file> -D PREFIX=<name prefix>
#   -D ENV=<environment> -D TIMEOUT=<listing timeout> -D RUNNER=<run-suite.cmake>
#   -D LIMIT=<a suite's seconds> -P gtest-suites.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${EXE}" --gtest_list_tests
    TIMEOUT ${TIMEOUT} OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${EXE} failed (${result}):\n${listing}${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    # Suite lines start at the margin and end with '.', a typed suite's with a comment; its
    # cases follow, indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    elseif(line MATCHES "^  [^ ]" AND suite)
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()
  get_filename_component(marks "${OUT}" DIRECTORY)
  set(script "")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${PREFIX}${suite}" mark)
    string(APPEND script
      "add_test([==[${PREFIX}${suite}]==] [==[${CMAKE_COMMAND}]==] [==[-DEXE=${EXE}]==] [==[-DSUITE=${suite}]==]"
      " -DCASES=${cases_${suite}} -DLIMIT=${LIMIT} [==[-DMARK=${marks}/${mark}.running]==] -P [==[${RUNNER}]==])\n"
      "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES ENVIRONMENT [==[${ENV}]==])\n")
  endforeach()
  file(WRITE "${OUT}" "${script}")
  return()
endif()

set(VELMORA_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
get_filename_component(_velmora_cmake_dir "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
set(VELMORA_SUITE_RUNNER "${_velmora_cmake_dir}/run-suite.cmake")
# A suite's own time limit, below ctest's (scripts/test gives every test 600 s), so that the
# runner, not ctest, ends a suite that runs too long and can say which case was running.
set(VELMORA_SUITE_LIMIT 570)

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
      -D [==[RUNNER=${VELMORA_SUITE_RUNNER}]==] -D LIMIT=${VELMORA_SUITE_LIMIT}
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
