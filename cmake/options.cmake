# Every build option of Quenvar in one place (README.md, "Build options"), and the one test of
# which build this is. Included first by the top CMakeLists.txt.

option(QUENVAR_WERROR "Treat compiler warnings as errors" OFF)
option(QUENVAR_TESTS "Build the unit and end-to-end tests" ON)
option(QUENVAR_BENCH "Build the benchmarks (native and Windows builds)" OFF)
option(QUENVAR_FUZZ "Build the libFuzzer targets (clang, native builds only)" OFF)

# The maker's website address that the link opens (cmake/website.cmake says which it takes).
set(QUENVAR_WEBSITE "http://www.example.com/" CACHE STRING "The maker's website address")

# The tests' inputs and peers.
set(QUENVAR_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/tests/data" CACHE PATH
    "Folder that holds parse-number-fxx/")
set(QUENVAR_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
option(QUENVAR_E2E_SLOW "Also run the 1 MiB paste (many minutes under Wine)" OFF)
set(QUENVAR_E2E_PROGRAM "" CACHE FILEPATH "Quenvar.exe to test instead of the one built here")
set(QUENVAR_NATIVE_CALC "${PROJECT_SOURCE_DIR}/build/native/src/app/quenvar-calc" CACHE FILEPATH
    "The native quenvar-calc whose answers the page's are compared with")

# QUENVAR_WASI: the WebAssembly build (cmake/toolchain-wasm32.cmake), which makes the page and
# has no companion; every file asks this variable rather than the system's name.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  set(QUENVAR_WASI ON)
else()
  set(QUENVAR_WASI OFF)
endif()
