#pragma once
// A small, portable reader of Windows program files (PE32 and PE32+), for tests that check
// what a built .exe carries: its headers, sections, resources and imports. It reads from a
// byte buffer, checks every offset against the buffer and throws pe::FormatError on anything
// malformed, so a broken file fails a test instead of crashing it.
//
//   pe::Image exe(pe::read_file("Quenvar.exe"));
//   exe.machine();                                   // 0x14C (i386)
//   exe.subsystem();                                 // 2 (Windows GUI)
//   exe.resources(pe::rt_group_icon, u"DEFAULT_ICON");  // its leaves, one per language
//   exe.imports()[0].dll;                            // "KERNEL32.dll"
//
// Resource data and other views are spans into the Image's own buffer: they live as long as the
// Image does.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace pe {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Bytes = std::span<const std::uint8_t>;

// Reads a whole file; throws std::runtime_error when it cannot.
std::vector<std::uint8_t> read_file(const std::string& path);

// Little-endian reads from a span, bounds-checked (FormatError past the end).
std::uint16_t u16(Bytes bytes, std::size_t offset);
std::uint32_t u32(Bytes bytes, std::size_t offset);

inline constexpr std::uint16_t machine_i386 = 0x14C;
inline constexpr std::uint16_t magic_pe32 = 0x10B;
inline constexpr std::uint16_t magic_pe32_plus = 0x20B;
inline constexpr std::uint16_t subsystem_windows_gui = 2;

// Resource types.
inline constexpr std::uint16_t rt_icon = 3;
inline constexpr std::uint16_t rt_group_icon = 14;
inline constexpr std::uint16_t rt_version = 16;
inline constexpr std::uint16_t rt_manifest = 24;

// A resource type or name: a number, or a string (stored as the file holds it, UTF-16).
using ResourceKey = std::variant<std::uint16_t, std::u16string>;

struct Resource {
  ResourceKey type;
  ResourceKey name;
  std::uint16_t language;  // 0 is language neutral
  std::uint32_t codepage;
  Bytes data;
};

struct Section {
  std::string name;  // long names ("/4") resolved through the string table when there is one
  std::uint32_t virtual_address;
  std::uint32_t virtual_size;
  std::uint32_t raw_offset;
  std::uint32_t raw_size;
};

struct Import {
  std::string dll;
  std::vector<std::string> functions;  // "#12" for an import by ordinal
};

class Image {
 public:
  explicit Image(std::vector<std::uint8_t> bytes);

  std::size_t file_size() const noexcept { return bytes_.size(); }
  std::uint16_t machine() const noexcept { return machine_; }
  std::uint16_t optional_magic() const noexcept { return magic_; }
  std::uint16_t subsystem() const noexcept { return subsystem_; }
  std::uint16_t characteristics() const noexcept { return characteristics_; }
  const std::vector<Section>& sections() const noexcept { return sections_; }

  // True when the file has neither a COFF symbol table nor debug sections, as after `strip`.
  bool stripped() const noexcept;

  // Every resource leaf, in directory order (type, then name, then language).
  const std::vector<Resource>& resources() const noexcept { return resources_; }
  std::vector<Resource> resources(const ResourceKey& type, const ResourceKey& name) const;

  std::vector<Import> imports() const;

  // `size` bytes at a relative virtual address, inside one section's file data.
  Bytes at_rva(std::uint32_t rva, std::size_t size) const;

 private:
  struct Directory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
  };
  void read_headers();
  void read_resources();
  std::string c_string_at_rva(std::uint32_t rva) const;

  std::vector<std::uint8_t> bytes_;
  std::uint16_t machine_ = 0;
  std::uint16_t magic_ = 0;
  std::uint16_t subsystem_ = 0;
  std::uint16_t characteristics_ = 0;
  std::uint32_t symbol_table_ = 0;
  std::uint32_t symbol_count_ = 0;
  std::vector<Directory> directories_;
  std::vector<Section> sections_;
  std::vector<Resource> resources_;
};

// A node of a version resource (VS_VERSIONINFO and its StringFileInfo, StringTable, String,
// VarFileInfo and Var children). `text` holds the value of a text node, `value` the raw value
// bytes of a binary one.
struct VersionNode {
  std::u16string key;
  std::uint16_t type = 0;  // 1 text, 0 binary
  std::u16string text;
  Bytes value;
  std::vector<VersionNode> children;

  const VersionNode* child(std::u16string_view name) const noexcept;
};

VersionNode parse_version(Bytes resource);

// The text of a resource key, for messages ("#14" or the name in UTF-8).
std::string to_string(const ResourceKey& key);

}  // namespace pe
