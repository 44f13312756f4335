// What the two recorders of the end-to-end tests share: the browser stand-in (recorder.cpp) and
// the shell request of the recording build (shell_open_recording.cpp) each append one UTF-8 line
// per event to a file that an environment variable names.
//
//     wchar_t log[e2e_recorder::path_capacity];
//     if (!e2e_recorder::log_path(L"QUENVAR_E2E_RECORDER_LOG", log)) ...   // unset or too long
//     e2e_recorder::utf8(L"计算")                     // "\xE8\xAE\xA1\xE7\xAE\x97"
//     e2e_recorder::append(log, "request\thttp://www.example.com/\n") == Appended::ok
//
// The line is written with one WriteFile on a file opened for appending only, so that records
// of starts close together do not mix.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace e2e_recorder {

constexpr DWORD path_capacity = 32768;

// The value of the environment variable NAME; false when it is unset, empty or too long.
inline bool log_path(const wchar_t* name, wchar_t (&path)[path_capacity]) noexcept {
  const DWORD length = GetEnvironmentVariableW(name, path, path_capacity);
  return length != 0 && length < path_capacity;
}

inline std::string utf8(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string out(static_cast<std::size_t>(bytes - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  return out;
}

enum class Appended { ok, not_opened, short_write };

inline Appended append(const wchar_t* path, const std::string& line) noexcept {
  const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Appended::not_opened;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == line.size() ? Appended::ok : Appended::short_write;
}

}  // namespace e2e_recorder
