# Builds that depend only on the sources: two clean builds of the same commit, in different
# folders and at different times, give byte-identical programs (scripts/check-reproducible.sh).
#  - No path of the build machine in the objects: the source and build folders are mapped to
#    fixed names in debug information, __FILE__ and the like. The build folder is listed last,
#    so that it wins where it lies inside the source folder.
#  - No link time stamp in the PE header (it stays 0).
#  - Static libraries written without time stamps, owners or modes (the D modifier).
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=quenvar/"
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=quenvar-build/")
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
foreach(lang IN ITEMS C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()
