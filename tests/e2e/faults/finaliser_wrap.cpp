// Linked into a test build of Quenvar.exe (src/app/main.cpp unchanged) with
// --wrap on ui::register_exit_routine: the routine that the start routine registers is kept, and
// the logging routine is registered in its place, which runs it and then appends its line. So
// the log counts how often the program's own finaliser ran.
#include "finaliser_log.h"

namespace {

void (*program_finaliser)() = nullptr;

void run_and_log() {
  if (program_finaliser != nullptr) program_finaliser();
  faults::log_finaliser();
}

}  // namespace

// ui::register_exit_routine(void (*)()), as the linker names it.
extern "C" void __real__ZN2ui21register_exit_routineEPFvvE(void (*routine)());

extern "C" void __wrap__ZN2ui21register_exit_routineEPFvvE(void (*routine)()) {
  program_finaliser = routine;
  __real__ZN2ui21register_exit_routineEPFvvE(&run_and_log);
}
