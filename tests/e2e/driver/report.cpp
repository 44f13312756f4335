#include "report.h"

#include <cstdio>

namespace e2e {

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

void say(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string quoted(std::wstring_view text) {
  constexpr std::size_t limit = 80;
  std::wstring shown;
  if (text.size() <= limit) {
    shown = text;
  } else {
    shown = std::wstring(text.substr(0, 24)) + L"...(" + std::to_wstring(text.size()) +
            L" characters)..." + std::wstring(text.substr(text.size() - 24));
  }
  std::string out = "\"";
  for (const wchar_t c : shown) {
    if (c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(c));
      out += buffer;
    } else if (c == L'"' || c == L'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += utf8(std::wstring_view(&c, 1));
    }
  }
  return out + "\"";
}

bool Report::check(bool ok, std::string_view what, std::string_view expected,
                   std::string_view actual) {
  ++checks_;
  if (!ok) {
    ++failures_;
    say("FAIL " + scenario_ + ": " + std::string(what) + ": expected " + std::string(expected) +
        ", actual " + std::string(actual));
  }
  return ok;
}

bool Report::expect_text(std::string_view what, std::wstring_view expected,
                         std::wstring_view actual) {
  return check(expected == actual, what, quoted(expected), quoted(actual));
}

bool Report::expect_int(std::string_view what, long long expected, long long actual) {
  return check(expected == actual, what, std::to_string(expected), std::to_string(actual));
}

bool Report::expect_hex(std::string_view what, unsigned long expected, unsigned long actual) {
  char e[16];
  char a[16];
  std::snprintf(e, sizeof e, "0x%08lX", expected);
  std::snprintf(a, sizeof a, "0x%08lX", actual);
  return check(expected == actual, what, e, a);
}

void Report::step(std::string_view what) { say("-- " + scenario_ + ": " + std::string(what)); }

void Report::abort(std::string_view why) {
  ++failures_;
  throw Abort(std::string(why));
}

int Report::finish() const {
  say(scenario_ + ": " + std::to_string(checks_) + " checks, " + std::to_string(failures_) +
      " failed");
  return failures_ == 0 ? 0 : 1;
}

}  // namespace e2e
