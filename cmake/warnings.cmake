# Strict warnings for the project's own targets: quenvar_warnings(target). With QUENVAR_WERROR
# (off by default; scripts/test.sh and CI turn it on) every warning is an error, so that a new
# compiler's new warnings never stop a user's build.

function(quenvar_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
    -Wcast-qual -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
    -Wimplicit-fallthrough $<$<BOOL:${QUENVAR_WERROR}>:-Werror>)
  # On wasm32 size_t is 32 bits wide, and clang (unlike GCC for the i686 build) calls the 2^40
  # caps on counts in numtext "always true", which is what they are there.
  if(QUENVAR_WASI)
    target_compile_options(${target} PRIVATE -Wno-tautological-constant-out-of-range-compare)
  endif()
endfunction()
