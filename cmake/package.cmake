# The package of the Windows build: `cmake --build <build> --target package` (or
# scripts/package.sh) makes Quenvar-<version>-win32.zip with the two programs, the licence, the
# user's read-me in Chinese and English, and SHA256SUMS for `sha256sum -c`. The version comes
# from project(... VERSION ...), like the version resource, the manifest and --version.
if(NOT WIN32 OR NOT TARGET Quenvar OR NOT TARGET quenvar-calc)
  return()
endif()

# Text files for Windows users: CRLF line ends (the read-me is UTF-8 with a byte-order mark).
set(package_text ${CMAKE_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt ${package_text}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package_text}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS Quenvar quenvar-calc RUNTIME DESTINATION .)
install(FILES ${package_text}/README.txt ${package_text}/LICENSE.txt DESTINATION .)
# Written last, over the files as they are installed, with the names sha256sum -c expects.
install(CODE [[
  set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(sums "")
  foreach(name IN ITEMS Quenvar.exe quenvar-calc.exe LICENSE.txt README.txt)
    file(SHA256 "${dir}/${name}" hash)
    string(APPEND sums "${hash}  ${name}\n")
  endforeach()
  file(WRITE "${dir}/SHA256SUMS" "${sums}")
]])

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Quenvar)
set(CPACK_PACKAGE_VENDOR "The Quenvar authors")
set(CPACK_PACKAGE_FILE_NAME Quenvar-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
