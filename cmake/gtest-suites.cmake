# One CTest test per GoogleTest suite, found when ctest starts (as gtest_discover_tests'
# PRE_TEST mode does). A sanitized test program takes most of a second of processor time just
# to start and end (its shadow memory, Qt's set-up, the leak check at exit), far more than
# most cases cost: a process per case made that cost most of the test run. A suite's cases
# still run one by one, and a failure names its case in the program's output. A parameterised
# suite is the exception: it runs as a test per parameter value (see below). Each test runs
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
  # The comments (a parameter's or a type's printed value) may hold anything, ';' and brackets
  # too, which a CMake list would not keep apart: only the names are needed.
  string(REGEX REPLACE "  # [^\n]*" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # A value-parameterised suite's cases are named <case>/<value>, and its values can be many
  # or slow (each a whole format, sample or seed): such a suite runs as one test per value, in
  # at most kGroups tests, so that a slow value neither takes the others' time nor hides
  # behind them. Cases without a value keep one test per suite.
  set(kGroups 8)
  set(suites "")
  foreach(line IN LISTS lines)
    # Suite lines start at the margin and end with '.'; their cases follow, indented.
    if(line MATCHES "^([^ ][^ ]*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(values_${suite} "")
      set(cases_${suite} 0)
    elseif(line MATCHES "^  ([^ ]+)$" AND suite)
      set(case "${CMAKE_MATCH_1}")
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
      if(case MATCHES "/([^/]+)$")
        set(value "${CMAKE_MATCH_1}")
        if(NOT DEFINED cases_${suite}/${value})
          list(APPEND values_${suite} "${value}")
          set(cases_${suite}/${value} 0)
        endif()
        math(EXPR cases_${suite}/${value} "${cases_${suite}/${value}} + 1")
      endif()
    endif()
  endforeach()
  get_filename_component(marks "${OUT}" DIRECTORY)
  set(script "")
  foreach(suite IN LISTS suites)
    list(LENGTH values_${suite} nvalues)
    # A suite whose every case has a value splits by value; otherwise it runs whole.
    set(valued 0)
    foreach(value IN LISTS values_${suite})
      math(EXPR valued "${valued} + ${cases_${suite}/${value}}")
    endforeach()
    set(tests "")
    if(nvalues GREATER 1 AND valued EQUAL cases_${suite})
      # Values in order, kGroups tests at most, neighbouring values together.
      math(EXPR per "(${nvalues} + ${kGroups} - 1) / ${kGroups}")
      set(at 0)
      while(at LESS nvalues)
        math(EXPR last "${at} + ${per} - 1")
        if(last GREATER_EQUAL nvalues)
          math(EXPR last "${nvalues} - 1")
        endif()
        list(SUBLIST values_${suite} ${at} ${per} group)
        list(GET group 0 first)
        list(GET group -1 final)
        set(name "${suite}/${first}")
        if(NOT final STREQUAL first)
          set(name "${suite}/${first}-${final}")
        endif()
        set(filter "")
        set(count 0)
        foreach(value IN LISTS group)
          list(APPEND filter "${suite}.*/${value}")
          math(EXPR count "${count} + ${cases_${suite}/${value}}")
        endforeach()
        list(JOIN filter ":" filter)
        list(APPEND tests "${name}")
        set(filter_${name} "${filter}")
        set(count_${name} ${count})
        math(EXPR at "${last} + 1")
      endwhile()
    else()
      list(APPEND tests "${suite}")
      set(filter_${suite} "${suite}.*")
      set(count_${suite} ${cases_${suite}})
    endif()
    foreach(test IN LISTS tests)
      string(MAKE_C_IDENTIFIER "${PREFIX}${test}" mark)
      string(APPEND script
        "add_test([==[${PREFIX}${test}]==] [==[${CMAKE_COMMAND}]==] [==[-DEXE=${EXE}]==]"
        " [==[-DNAME=${PREFIX}${test}]==] [==[-DFILTER=${filter_${test}}]==] -DCASES=${count_${test}}"
        " -DLIMIT=${LIMIT} [==[-DMARK=${marks}/${mark}.running]==] -P [==[${RUNNER}]==])\n"
        "set_tests_properties([==[${PREFIX}${test}]==] PROPERTIES ENVIRONMENT [==[${ENV}]==])\n")
    endforeach()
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
  # Listed again when the program or these scripts changed.
  if(NOT EXISTS [==[${out}]==] OR \"\${exe}\" IS_NEWER_THAN [==[${out}]==]
     OR [==[${VELMORA_GTEST_SUITES_SCRIPT}]==] IS_NEWER_THAN [==[${out}]==]
     OR [==[${VELMORA_SUITE_RUNNER}]==] IS_NEWER_THAN [==[${out}]==])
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
