# The program's own code: the targets under src/.
#
# It throws nothing and catches nothing, and asks no object for its type at run time. In the
# Windows build it is compiled without exceptions, type information and unwind tables, with each
# function and datum in a section of its own, and the programs drop the sections nothing uses
# when they are linked. That keeps the runtime's exception machinery and type information out of
# Quenvar.exe. The tests (GoogleTest, the PE reader) keep exceptions: only targets that ask for
# these options through quenvar_program_code get them.
add_library(quenvar_program_options INTERFACE)
if(WIN32)
  target_compile_options(quenvar_program_options INTERFACE
    -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables
    -ffunction-sections -fdata-sections)
endif()

# quenvar_program_code(target): a library or program of the program's own code, with the strict
# warnings (cmake/warnings.cmake) and the options above.
function(quenvar_program_code target)
  quenvar_warnings(${target})
  target_link_libraries(${target} PRIVATE quenvar_program_options)
  get_target_property(type ${target} TYPE)
  if(WIN32 AND type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
  endif()
endfunction()
