# Run after a Qt Test program is built (see QtTestCases.cmake): writes OUTPUT,
# one add_test per line of the program's -datatags list.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} -datatags
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -datatags failed (${result}): ${errors}")
endif()
string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(index 0)
foreach(line IN LISTS lines)
  # "Class function" or "Class function tag words"
  if(NOT line MATCHES "^[A-Za-z_0-9]+ ([A-Za-z_0-9]+)( (.*))?$")
    continue()
  endif()
  set(case ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_3)
    set(case "${case}:${CMAKE_MATCH_3}")
  endif()
  math(EXPR index "${index} + 1")
  set(test "${NAME}:${case}")
  string(APPEND content
    "add_test([==[${test}]==] bash [==[${RUNNER}]==] [==[${PROGRAM}]==] [==[${case}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT} SKIP_RETURN_CODE 77\n"
    "  ENVIRONMENT [==[${ENVIRONMENT};XDG_CONFIG_HOME=${CONFIG_ROOT}/${index}]==])\n")
endforeach()
if(index EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test case")
endif()
file(WRITE ${OUTPUT} "${content}")
