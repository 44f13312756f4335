// The reader itself: broken files are reported as pe::FormatError, never read out of bounds.
// Each case breaks one thing in a copy of the program under test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

struct Layout {  // offsets of the headers in the original file
  std::size_t nt, optional, directories, sections, resource_root;
};

Layout layout(const Bytes& b) {
  Layout l{};
  l.nt = pe::u32(b, 0x3C);
  l.optional = l.nt + 24;
  l.directories = l.optional + 96;  // PE32
  l.sections = l.optional + pe::u16(b, l.nt + 20);
  const std::uint32_t rva = pe::u32(b, l.directories + 16);
  const pe::Image image{Bytes(b)};
  for (const pe::Section& s : image.sections()) {
    if (rva >= s.virtual_address && rva - s.virtual_address < s.raw_size) {
      l.resource_root = s.raw_offset + (rva - s.virtual_address);
    }
  }
  return l;
}

struct Breakage {
  const char* what;
  std::function<void(Bytes&, const Layout&)> apply;
};

TEST(PeImage, ReportsBrokenFilesAsFormatErrors) {
  const Bytes original = pe::read_file(pe_tests::program_path());
  ASSERT_NO_THROW(pe::Image{Bytes(original)});
  const Layout at = layout(original);
  const Breakage cases[] = {
      {"empty file", [](Bytes& b, const Layout&) { b.clear(); }},
      {"DOS header only", [](Bytes& b, const Layout&) { b.resize(64); }},
      {"no MZ", [](Bytes& b, const Layout&) { b[0] = 'X'; }},
      {"NT headers past the end", [](Bytes& b, const Layout&) { put32(b, 0x3C, 0xFFFFFFF0u); }},
      {"no PE signature", [](Bytes& b, const Layout& l) { b[l.nt] = 'X'; }},
      {"optional header cut", [](Bytes& b, const Layout& l) { b.resize(l.optional + 50); }},
      {"unknown magic", [](Bytes& b, const Layout& l) { put16(b, l.optional, 0x999); }},
      {"directory count beyond the header",
       [](Bytes& b, const Layout& l) { put32(b, l.optional + 92, 0x1000); }},
      {"section table cut", [](Bytes& b, const Layout& l) { b.resize(l.sections + 50); }},
      {"resources outside every section",
       [](Bytes& b, const Layout& l) { put32(b, l.directories + 16, 0x7FFF0000u); }},
      {"resource entry count past the end",
       [](Bytes& b, const Layout& l) { put16(b, l.resource_root + 14, 0xFFFF); }},
      {"type entry loops back to the root",
       [](Bytes& b, const Layout& l) { put32(b, l.resource_root + 20, 0x80000000u); }},
      {"type entry is a leaf",
       [](Bytes& b, const Layout& l) { put32(b, l.resource_root + 20, 0x10); }},
      {"resource name past the end",
       [](Bytes& b, const Layout& l) { put32(b, l.resource_root + 16, 0xFFFFFFF0u); }},
      {"import directory outside every section",
       [](Bytes& b, const Layout& l) { put32(b, l.directories + 8, 0x7FFF0000u); }},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes broken = original;
    c.apply(broken, at);
    EXPECT_THROW(
        {
          const pe::Image image{std::move(broken)};
          static_cast<void>(image.imports());
        },
        pe::FormatError);
  }
}

}  // namespace
