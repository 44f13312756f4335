# quenvar_test_program(<name> SOURCES <file>... LIBRARIES <target>... [FOLDER <folder>]
#                      [COMMAND <command>...])
#
# The one way a GoogleTest program is made and registered: the sources (relative to FOLDER, by
# default the calling folder), the strict warnings, tests/common on the include path,
# QUENVAR_TESTDATA_DIR defined, GoogleTest's main linked, and one ctest of the same name. The
# test runs `<name> --gtest_brief=1` (under Wine or Node in the cross builds, through the
# crosscompiling emulator) unless COMMAND gives another command line.
#
#   quenvar_test_program(numtext_tests FOLDER numtext SOURCES scan_test.cpp
#                        LIBRARIES Quenvar::numtext)
function(quenvar_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "SOURCES;LIBRARIES;COMMAND")
  if(DEFINED arg_FOLDER)
    list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${arg_FOLDER}/)
  endif()
  add_executable(${name} ${arg_SOURCES})
  quenvar_warnings(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QUENVAR_TESTDATA_DIR="${QUENVAR_TESTDATA_DIR}")
  if(NOT DEFINED arg_COMMAND)
    set(arg_COMMAND ${name} --gtest_brief=1)
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
endfunction()
