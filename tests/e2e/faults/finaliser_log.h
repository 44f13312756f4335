// The finaliser of the test-only programs: it appends the line "finaliser" to the file named by
// the environment variable QUENVAR_FAULT_LOG (nothing when it is unset), so that the driver can
// see whether, and how often, the exit list ran. Only these test programs read the environment;
// Quenvar.exe reads none.
//
//     ui::register_exit_routine(&faults::log_finaliser);
//     ...                              // the process ends normally: the file gains one line
#pragma once

namespace faults {

void log_finaliser() noexcept;

// Appends the line "- <text>" (at most about 1000 bytes of it): what a test program notes of
// the system functions it stands in for, which the driver compares line by line.
void note(const char* text) noexcept;

// The start routine's preparations, as Quenvar.exe makes them: the layer, the floating-point
// unit, the finaliser above in the exit list.
void prepare() noexcept;

}  // namespace faults
