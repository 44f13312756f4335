# Cross build for WebAssembly (wasm32-wasi) with Debian's clang, lld, wasi-libc and libc++: the
# page's module (src/ui/web) and the unit tests, which run under Node's WASI
# (cmake/wasi-run.mjs as the crosscompiling emulator).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The program's Texts are GBK and clang writes literals only in UTF-8: the launcher turns every
# non-ASCII character of a plain narrow literal into its GBK bytes, as GCC's -fexec-charset=GBK.
find_program(QUENVAR_PYTHON NAMES python3 REQUIRED)
set(CMAKE_CXX_COMPILER_LAUNCHER ${QUENVAR_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/gbk-compile.py)
set(CMAKE_C_COMPILER_LAUNCHER ${QUENVAR_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/gbk-compile.py)

# wasm32 has no exception handling in this toolchain; nothing of the program throws. GoogleTest
# cannot redirect its streams without dup().
set(CMAKE_C_FLAGS_INIT "")
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -DGTEST_HAS_STREAM_REDIRECTION=0")
# The page's module is small first: MinSizeRel means -Oz here.
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "")

# Test programs run under Node's WASI.
find_program(QUENVAR_NODE NAMES node nodejs REQUIRED)
# (Node 18, Debian's own, still wants the flag; later ones accept it.)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENVAR_NODE} --experimental-wasi-unstable-preview1
    ${CMAKE_CURRENT_LIST_DIR}/wasi-run.mjs)

# printf of long double (GoogleTest's printers use it) needs wasi-libc's full formatter.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-lc-printscan-long-double")
