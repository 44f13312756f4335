# What the release set is made of (scripts/package.sh, packaging/release.py): the two programs,
# the user's read-me in Chinese and English and the licence as Windows text files, the icon, the
# version, the publisher and its copyright line (those of the programs' version information and
# of LICENSE), the website address and the changelog (the release's date and notes). They are
# named in package/release-inputs.txt, one `key=value` a line, for release.py to read; the
# version comes from project(... VERSION ...), like the version resource, the manifest and
# --version.
if(NOT WIN32 OR NOT TARGET Quenvar OR NOT TARGET quenvar-calc)
  return()
endif()

# Text files for Windows users: CRLF line ends (the read-me is UTF-8 with a byte-order mark).
set(package_text ${CMAKE_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt ${package_text}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package_text}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

get_property(icon GLOBAL PROPERTY QUENVAR_ICON_FILE)
get_property(publisher GLOBAL PROPERTY QUENVAR_PUBLISHER)
get_property(copyright GLOBAL PROPERTY QUENVAR_COPYRIGHT)
file(GENERATE OUTPUT ${package_text}/release-inputs.txt CONTENT
"version=${PROJECT_VERSION}
website=${QUENVAR_WEBSITE}
publisher=${publisher}
copyright=${copyright}
changelog=${PROJECT_SOURCE_DIR}/CHANGELOG.md
icon=${icon}
Quenvar.exe=$<TARGET_FILE:Quenvar>
quenvar-calc.exe=$<TARGET_FILE:quenvar-calc>
README.txt=${package_text}/README.txt
LICENSE.txt=${package_text}/LICENSE.txt
")
