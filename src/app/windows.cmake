# Quenvar.exe: the 32-bit Windows GUI program (subsystem windows), linked statically by the
# toolchain, so that it imports only the system's own DLLs. The shipped program is stripped in
# every build type but Debug (RelWithDebInfo included: its debug information stays in the object
# files and the libraries).
add_executable(Quenvar WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
quenvar_program_code(Quenvar)
# The layer comes after the form, the Calculate handler and the website link, which call it; the
# resources bring the icon group "DEFAULT_ICON" and the manifest.
target_link_libraries(Quenvar PRIVATE Quenvar::form Quenvar::calc_handler Quenvar::calc
                                      Quenvar::link Quenvar::ui_win32 Quenvar::numtext
                                      Quenvar::resources)
target_link_options(Quenvar PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s>)
