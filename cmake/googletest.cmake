# GoogleTest from the distribution's sources, built with the project's own compiler, so that the
# native and the Windows build use the same framework (QUENVAR_GTEST_SOURCE, cmake/options.cmake).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(QUENVAR_WASI)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)  # wasm32-wasi has no threads
endif()
add_subdirectory(${QUENVAR_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# GoogleTest's own sources hold characters that GBK lacks (the micro sign of <chrono>); they hold
# no text of this program, so they keep UTF-8 as their execution character set.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(framework IN ITEMS gtest gtest_main gmock gmock_main)
    target_compile_options(${framework} PRIVATE -fexec-charset=UTF-8)
  endforeach()
endif()

# GoogleTest compiles itself with -fexceptions; the WebAssembly toolchain has no exceptions.
if(QUENVAR_WASI)
  foreach(framework IN ITEMS gtest gtest_main gmock gmock_main)
    target_compile_options(${framework} PRIVATE -fno-exceptions)
  endforeach()
endif()
