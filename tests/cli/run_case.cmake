# Runs quenvar-calc once and checks what it did: cmake -P run_case.cmake with
#   PROGRAM        the program file
#   EMULATOR       the command that runs it in a cross build, its words joined by "|" (may be empty)
#   ARGS           the program's arguments joined by "|" (may be empty)
#   INPUT          file fed to standard input
#   EXPECT         file that standard output must equal byte for byte (optional)
#   STDOUT_REGEX   regular expression that standard output must match (optional)
#   EXIT           the expected exit status
#   STDERR_REGEX   regular expression that standard error must match; when not given, standard
#                  error must be empty (natively; the emulator may add its own lines)
#   OUTPUT         where to keep standard output for inspection
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")

execute_process(
  COMMAND ${emulator} ${PROGRAM} ${args}
  INPUT_FILE "${INPUT}"
  OUTPUT_FILE "${OUTPUT}"
  ERROR_VARIABLE stderr
  RESULT_VARIABLE status)

set(failures "")
if(NOT status STREQUAL EXIT)
  string(APPEND failures "exit status ${status}, expected ${EXIT}\n")
endif()

file(READ "${OUTPUT}" actual_hex HEX)
if(DEFINED EXPECT)
  file(READ "${EXPECT}" expected_hex HEX)
  if(NOT actual_hex STREQUAL expected_hex)
    file(READ "${OUTPUT}" actual)
    file(READ "${EXPECT}" expected)
    string(APPEND failures "standard output differs\n  expected bytes: ${expected_hex}\n"
           "  actual bytes:   ${actual_hex}\n--- expected\n${expected}--- actual\n${actual}---\n")
  endif()
endif()
if(DEFINED STDOUT_REGEX)
  file(READ "${OUTPUT}" actual)
  if(NOT actual MATCHES "${STDOUT_REGEX}")
    string(APPEND failures "standard output does not match '${STDOUT_REGEX}':\n${actual}\n")
  endif()
endif()

if(DEFINED STDERR_REGEX)
  if(NOT stderr MATCHES "${STDERR_REGEX}")
    string(APPEND failures "standard error does not match '${STDERR_REGEX}':\n${stderr}\n")
  endif()
elseif(emulator STREQUAL "" AND NOT stderr STREQUAL "")
  string(APPEND failures "unexpected standard error:\n${stderr}\n")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
