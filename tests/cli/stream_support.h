#pragma once
// What the companion's GoogleTest programs share: temporary files that close themselves, a file
// made from bytes and read back, and a run over the headless calculator window with an input
// file and the output and error files it leaves.
//
//   const test_support::Captured c = test_support::run_in_window("10000\t7\t8\n",
//       [](std::FILE* in, std::FILE* out, std::FILE* err) { ... reads in, writes out and err ...
//       });
//   // c.out "0.08\t15.34\n", c.err ""
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "form/calculator_form.h"
#include "ui/headless/headless.h"
#include "ui/layer.h"

namespace test_support {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A temporary binary file that holds `bytes`, at its start; null (and a failure) when none can
// be made.
inline File file_of(const std::string& bytes) {
  File file(std::tmpfile());
  if (!file) {
    ADD_FAILURE() << "no temporary file";
    return file;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  return file;
}

// All that `file` holds, from its start.
inline std::string contents(std::FILE* file) {
  std::string bytes;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) != 0;)
    bytes.append(buffer, n);
  return bytes;
}

struct Captured {
  std::string out;
  std::string err;
};

// `body(in, out, err)` with `input` in `in` and the calculator window loaded in a fresh headless
// layer (as the companion runs); what it wrote to `out` and `err`.
template <class Body>
Captured run_in_window(const std::string& input, Body body) {
  const File in = file_of(input);
  const File out(std::tmpfile()), err(std::tmpfile());
  if (!in || !out || !err) {
    ADD_FAILURE() << "no temporary file";
    return {};
  }
  ui::headless::reset();
  ui::init_ui_layer();
  ui::load_window(form::calculator_form());
  body(in.get(), out.get(), err.get());
  ui::headless::reset();
  return {contents(out.get()), contents(err.get())};
}

}  // namespace test_support
