# The page: the calculator as a WebAssembly module (web_main.cpp over the web layer) inlined with
# its script and styles into one self-contained quenvar.html. WebAssembly build only.
add_executable(quenvar_web web_main.cpp)
quenvar_program_code(quenvar_web)
target_link_libraries(quenvar_web PRIVATE quenvar_form quenvar_calc quenvar_link quenvar_ui_web
                      quenvar_numtext)
# A library for the page's script rather than a program: no main, the start routine exported
# (quenvar_main), the static constructors run by _initialize; no debug sections in the module.
target_link_options(quenvar_web PRIVATE -mexec-model=reactor -Wl,--strip-all -Wl,--gc-sections)

set(web_module $<TARGET_FILE:quenvar_web>)

set(page_dir ${PROJECT_SOURCE_DIR}/src/ui/web/page)
set(page ${CMAKE_CURRENT_BINARY_DIR}/quenvar.html)
add_custom_command(OUTPUT ${page}
  COMMAND ${QUENVAR_NODE} ${page_dir}/build-page.mjs --module ${web_module}
          --template ${page_dir}/quenvar.html --style ${page_dir}/quenvar.css
          --script ${page_dir}/quenvar.js --out ${page}
  DEPENDS quenvar_web ${page_dir}/build-page.mjs ${page_dir}/quenvar.html
          ${page_dir}/quenvar.css ${page_dir}/quenvar.js
  COMMENT "Making the page quenvar.html" VERBATIM)
add_custom_target(quenvar_page ALL DEPENDS ${page})
set_property(GLOBAL PROPERTY QUENVAR_PAGE_FILE ${page})
