# The page: the calculator as a WebAssembly module (web_main.cpp over the web layer, web_face.cpp
# for the calculator face) inlined with its script and styles into one self-contained
# quenvar.html. WebAssembly build only.
set(page_dir ${PROJECT_SOURCE_DIR}/src/ui/web/page)

# The records that the module and the page's script share (app/web_face.h, ui/web/host.h): their
# layouts made from the C++ definitions, as the script's records.js and as records.cpp, which
# checks every size and offset against the compiler's and exports the layouts (quenvar_records).
set(records_cpp ${CMAKE_CURRENT_BINARY_DIR}/records.cpp)
set(records_js ${CMAKE_CURRENT_BINARY_DIR}/records.js)
set(record_headers ${PROJECT_SOURCE_DIR}/src/app/web_face.h ${PROJECT_SOURCE_DIR}/src/ui/web/host.h)
set(record_options)
foreach(header ${record_headers})
  list(APPEND record_options --header ${header})
endforeach()
add_custom_command(OUTPUT ${records_cpp} ${records_js}
  COMMAND ${QUENVAR_NODE} ${page_dir}/make-records.mjs --root ${PROJECT_SOURCE_DIR}/src
          ${record_options} --cpp ${records_cpp} --js ${records_js}
  DEPENDS ${page_dir}/make-records.mjs ${record_headers}
  COMMENT "Making the layouts of the page's records" VERBATIM)

add_executable(quenvar_web web_main.cpp web_face.cpp ${records_cpp})
quenvar_program_code(quenvar_web)
# The figures (web_face.cpp) compute with calc's numbers; the window face takes the form, its
# Calculate handler and the website link over the web layer.
target_link_libraries(quenvar_web PRIVATE Quenvar::form Quenvar::calc_handler Quenvar::calc
                      Quenvar::link Quenvar::ui_web Quenvar::numtext Quenvar::ui_web_heap)
# A library for the page's script rather than a program: no main, the start routine exported
# (quenvar_main), the static constructors run by _initialize; no debug sections in the module.
target_link_options(quenvar_web PRIVATE -mexec-model=reactor -Wl,--strip-all -Wl,--gc-sections)

set(web_module $<TARGET_FILE:quenvar_web>)

set(page ${CMAKE_CURRENT_BINARY_DIR}/quenvar.html)

# The web-app files beside the page, for a browser that has it over http(s): the manifest, its
# icons (the program's icon drawn at 192 and 512 pixels), the service worker and robots.txt.
set(manifest ${CMAKE_CURRENT_BINARY_DIR}/quenvar.webmanifest)
set(worker ${CMAKE_CURRENT_BINARY_DIR}/quenvar-sw.js)
set(make_icon ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_icon.py)
set(icons)
foreach(size 192 512)
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/quenvar-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${QUENVAR_PYTHON} ${make_icon} --png ${size} ${icon}
    DEPENDS ${make_icon}
    COMMENT "Drawing the page's ${size}-pixel icon" VERBATIM)
  list(APPEND icons ${icon})
endforeach()
set(robots ${CMAKE_CURRENT_BINARY_DIR}/robots.txt)
add_custom_command(OUTPUT ${manifest} ${robots}
  COMMAND ${CMAKE_COMMAND} -E copy ${page_dir}/quenvar.webmanifest ${manifest}
  COMMAND ${CMAKE_COMMAND} -E copy ${page_dir}/robots.txt ${robots}
  DEPENDS ${page_dir}/quenvar.webmanifest ${page_dir}/robots.txt VERBATIM)
string(JOIN "," kept ${manifest} ${icons})
# The page's script is its modules in script/, joined by esbuild (node_modules, from npm ci).
file(GLOB page_script CONFIGURE_DEPENDS ${page_dir}/script/*.js)

add_custom_command(OUTPUT ${page} ${worker}
  COMMAND ${QUENVAR_NODE} ${page_dir}/build-page.mjs --module ${web_module}
          --template ${page_dir}/quenvar.html --style ${page_dir}/quenvar.css
          --script ${page_dir}/script/start.js --records ${records_js} --version ${PROJECT_VERSION}
          --out ${page}
          --worker ${page_dir}/quenvar-sw.js --worker-out ${worker} --keep ${kept}
  DEPENDS quenvar_web ${records_js} ${page_dir}/build-page.mjs ${page_dir}/quenvar.html
          ${page_dir}/quenvar.css ${page_script} ${page_dir}/quenvar-sw.js
          ${manifest} ${icons}
  COMMENT "Making the page quenvar.html" VERBATIM)
add_custom_target(quenvar_page ALL DEPENDS ${page} ${worker} ${robots})
set_property(GLOBAL PROPERTY QUENVAR_PAGE_FILE ${page})
