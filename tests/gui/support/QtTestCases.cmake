# One ctest test per case of a Qt Test program (a test function, or one row
# of its data): ctest then shows a case that skips as skipped, where a whole
# program run would pass, as QSKIP exits 0. The cases are listed after each
# build by asking the program itself (-datatags).
set(TESS_QT_CASES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListQtTestCases.cmake)

# tess_add_qt_test_cases(target LABEL l TIMEOUT s CONFIG_ROOT folder ENVIRONMENT var=value...):
# each case runs alone with the environment given and, under CONFIG_ROOT,
# a settings folder of its own.
function(tess_add_qt_test_cases target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;TIMEOUT;CONFIG_ROOT" "ENVIRONMENT")
  set(cases ${CMAKE_CURRENT_BINARY_DIR}/${target}_cases.cmake)
  # A list does not survive the command line: "|" stands for ";".
  string(REPLACE ";" "|" environment "${arg_ENVIRONMENT}")
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD BYPRODUCTS ${cases}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D NAME=${target} -D OUTPUT=${cases}
            -D RUNNER=${TESS_SKIP_RUNNER} -D LABEL=${arg_LABEL} -D TIMEOUT=${arg_TIMEOUT}
            -D CONFIG_ROOT=${arg_CONFIG_ROOT} "-D ENVIRONMENT=${environment}" -P ${TESS_QT_CASES_SCRIPT}
    VERBATIM)
  # Before the first build there is no list: one test that fails says so.
  file(WRITE ${include}
    "if(EXISTS \"${cases}\")\n  include(\"${cases}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
