#include "pe_image.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

namespace pe {
namespace {

constexpr std::uint32_t high_bit = 0x8000'0000u;
constexpr std::size_t max_names = 100'000;  // bounds a runaway import list in a broken file

Bytes sub(Bytes bytes, std::size_t offset, std::size_t size) {
  if (offset > bytes.size() || size > bytes.size() - offset) {
    throw FormatError("read of " + std::to_string(size) + " bytes at " + std::to_string(offset) +
                      " runs past the end (" + std::to_string(bytes.size()) + ")");
  }
  return bytes.subspan(offset, size);
}

std::string utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[++i]) - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

constexpr std::size_t align4(std::size_t n) noexcept { return (n + 3) & ~std::size_t{3}; }

}  // namespace

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  if (std::ferror(file.get())) throw std::runtime_error("cannot read " + path);
  return bytes;
}

std::uint16_t u16(Bytes bytes, std::size_t offset) {
  const Bytes b = sub(bytes, offset, 2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t u32(Bytes bytes, std::size_t offset) {
  const Bytes b = sub(bytes, offset, 4);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::string to_string(const ResourceKey& key) {
  if (const auto* id = std::get_if<std::uint16_t>(&key))
    return std::string("#").append(std::to_string(*id));
  return utf8(std::get<std::u16string>(key));
}

Image::Image(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  read_headers();
  read_resources();
}

void Image::read_headers() {
  const Bytes file(bytes_);
  if (u16(file, 0) != 0x5A4D) throw FormatError("no MZ signature");
  const std::size_t nt = u32(file, 0x3C);
  if (u32(file, nt) != 0x0000'4550) throw FormatError("no PE signature");
  const std::size_t coff = nt + 4;
  machine_ = u16(file, coff);
  const std::size_t section_count = u16(file, coff + 2);
  symbol_table_ = u32(file, coff + 8);
  symbol_count_ = u32(file, coff + 12);
  const std::size_t optional_size = u16(file, coff + 16);
  characteristics_ = u16(file, coff + 18);

  const std::size_t opt = coff + 20;
  const Bytes optional = sub(file, opt, optional_size);
  magic_ = u16(optional, 0);
  std::size_t dir_count_at = 0;
  if (magic_ == magic_pe32) {
    dir_count_at = 92;
  } else if (magic_ == magic_pe32_plus) {
    dir_count_at = 108;
  } else {
    throw FormatError("unknown optional header magic " + std::to_string(magic_));
  }
  subsystem_ = u16(optional, 68);
  const std::size_t dir_count = u32(optional, dir_count_at);
  if (dir_count > (optional_size - dir_count_at - 4) / 8) {
    throw FormatError("more data directories than the optional header holds");
  }
  for (std::size_t i = 0; i < dir_count; ++i) {
    directories_.push_back(
        {u32(optional, dir_count_at + 4 + 8 * i), u32(optional, dir_count_at + 8 + 8 * i)});
  }

  // Long section names ("/123") point into the string table behind the COFF symbols.
  const std::size_t strings = symbol_table_ + std::size_t{symbol_count_} * 18;
  const Bytes table = sub(file, opt + optional_size, 40 * section_count);
  for (std::size_t i = 0; i < section_count; ++i) {
    const Bytes s = table.subspan(40 * i, 40);
    std::string name(reinterpret_cast<const char*>(s.data()), 8);
    name.resize(std::min(name.find('\0'), name.size()));
    if (name.size() > 1 && name[0] == '/' && symbol_table_ != 0) {
      std::size_t at = 0;
      for (const char c : std::string_view(name).substr(1)) {
        if (c < '0' || c > '9') throw FormatError("bad long section name " + name);
        at = at * 10 + static_cast<std::size_t>(c - '0');
      }
      if (strings > file.size()) throw FormatError("string table past the end");
      const Bytes rest = file.subspan(strings);
      if (at >= rest.size()) throw FormatError("long section name past the end");
      const auto* begin = reinterpret_cast<const char*>(rest.data() + at);
      name.assign(begin, std::find(begin, begin + (rest.size() - at), '\0'));
    }
    sections_.push_back({name, u32(s, 12), u32(s, 8), u32(s, 20), u32(s, 16)});
  }
}

bool Image::stripped() const noexcept {
  if (symbol_table_ != 0 || symbol_count_ != 0) return false;
  return std::none_of(sections_.begin(), sections_.end(), [](const Section& s) {
    return s.name.starts_with(".debug") || s.name.starts_with(".zdebug") ||
           (s.name.size() > 1 && s.name[0] == '/');
  });
}

Bytes Image::at_rva(std::uint32_t rva, std::size_t size) const {
  for (const Section& s : sections_) {
    if (rva >= s.virtual_address && rva - s.virtual_address < s.raw_size) {
      const std::size_t within = rva - s.virtual_address;
      if (size > s.raw_size - within) break;
      return sub(Bytes(bytes_), std::size_t{s.raw_offset} + within, size);
    }
  }
  throw FormatError("address " + std::to_string(rva) + " (+" + std::to_string(size) +
                    ") is not in any section's file data");
}

std::string Image::c_string_at_rva(std::uint32_t rva) const {
  std::string out;
  for (std::uint32_t i = 0;; ++i) {
    const auto c = static_cast<char>(at_rva(rva + i, 1)[0]);
    if (c == '\0') return out;
    out += c;
  }
}

void Image::read_resources() {
  if (directories_.size() <= 2 || directories_[2].rva == 0) return;
  const Directory dir = directories_[2];
  const Bytes root = at_rva(dir.rva, dir.size);

  const auto key_of = [&](std::uint32_t raw) -> ResourceKey {
    if ((raw & high_bit) == 0) {
      if (raw > 0xFFFF) throw FormatError("resource id above 65535");
      return static_cast<std::uint16_t>(raw);
    }
    const std::size_t at = raw & ~high_bit;
    const std::size_t length = u16(root, at);
    const Bytes chars = sub(root, at + 2, 2 * length);
    std::u16string name;
    for (std::size_t i = 0; i < length; ++i) name += static_cast<char16_t>(u16(chars, 2 * i));
    return name;
  };
  // The three levels are type, name and language; a directory at the language level or a leaf
  // above it is malformed, which also rules out loops.
  const auto entries = [&](std::size_t at) {
    const std::size_t count = std::size_t{u16(root, at + 12)} + u16(root, at + 14);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (std::size_t i = 0; i < count; ++i) {
      out.emplace_back(u32(root, at + 16 + 8 * i), u32(root, at + 20 + 8 * i));
    }
    return out;
  };
  const auto subdirectory = [](std::uint32_t target) {
    if ((target & high_bit) == 0) throw FormatError("resource leaf above the language level");
    return std::size_t{target & ~high_bit};
  };
  for (const auto& [type_raw, type_target] : entries(0)) {
    const ResourceKey type = key_of(type_raw);
    for (const auto& [name_raw, name_target] : entries(subdirectory(type_target))) {
      const ResourceKey name = key_of(name_raw);
      for (const auto& [lang_raw, lang_target] : entries(subdirectory(name_target))) {
        if ((lang_target & high_bit) != 0) throw FormatError("resource directory below language");
        if (lang_raw > 0xFFFF) throw FormatError("resource language above 65535");
        const std::uint32_t data_rva = u32(root, lang_target);
        const std::uint32_t size = u32(root, lang_target + 4);
        resources_.push_back({type, name, static_cast<std::uint16_t>(lang_raw),
                              u32(root, lang_target + 8), at_rva(data_rva, size)});
      }
    }
  }
}

std::vector<Resource> Image::resources(const ResourceKey& type, const ResourceKey& name) const {
  std::vector<Resource> out;
  for (const Resource& r : resources_) {
    if (r.type == type && r.name == name) out.push_back(r);
  }
  return out;
}

std::vector<Import> Image::imports() const {
  std::vector<Import> out;
  if (directories_.size() <= 1 || directories_[1].rva == 0) return out;
  const bool wide = magic_ == magic_pe32_plus;
  const std::size_t thunk_size = wide ? 8 : 4;
  for (std::uint32_t at = directories_[1].rva;; at += 20) {
    const Bytes d = at_rva(at, 20);
    const std::uint32_t lookup = u32(d, 0);
    const std::uint32_t name = u32(d, 12);
    const std::uint32_t bound = u32(d, 16);
    if (lookup == 0 && name == 0 && bound == 0) break;
    if (out.size() >= max_names) throw FormatError("import directory without end");
    Import imp{c_string_at_rva(name), {}};
    for (std::uint32_t t = lookup != 0 ? lookup : bound;;
         t += static_cast<std::uint32_t>(thunk_size)) {
      const Bytes thunk = at_rva(t, thunk_size);
      const std::uint32_t low = u32(thunk, 0);
      const std::uint32_t high = wide ? u32(thunk, 4) : 0;
      if (low == 0 && high == 0) break;
      if (imp.functions.size() >= max_names) throw FormatError("import list without end");
      const bool by_ordinal = wide ? (high & high_bit) != 0 : (low & high_bit) != 0;
      imp.functions.push_back(by_ordinal ? std::string("#").append(std::to_string(low & 0xFFFF))
                                         : c_string_at_rva(low + 2));
    }
    out.push_back(std::move(imp));
  }
  return out;
}

const VersionNode* VersionNode::child(std::u16string_view name) const noexcept {
  for (const VersionNode& c : children) {
    if (c.key == name) return &c;
  }
  return nullptr;
}

namespace {

// One node at `at` (4-aligned from the resource's start), ending at `at + wLength`.
VersionNode version_node(Bytes res, std::size_t at, int depth) {
  if (depth > 8) throw FormatError("version resource nested too deeply");
  const std::size_t length = u16(res, at);
  const std::size_t value_length = u16(res, at + 2);
  if (length < 6) throw FormatError("version node shorter than its header");
  const Bytes node = sub(res, at, length);
  VersionNode out;
  out.type = u16(node, 4);
  std::size_t p = 6;
  for (;; p += 2) {
    const char16_t c = static_cast<char16_t>(u16(node, p));
    if (c == u'\0') break;
    out.key += c;
  }
  p = align4(p + 2);
  if (value_length != 0) {
    // A text value counts characters, a binary one bytes; a text value never has children,
    // so it runs to the node's end whatever its count says.
    const std::size_t bytes = out.type == 1 ? length - std::min(p, length) : value_length;
    out.value = sub(node, p, bytes);
    if (out.type == 1) {
      for (std::size_t i = 0; i + 1 < out.value.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(u16(out.value, i));
        if (c == u'\0') break;
        out.text += c;
      }
    }
    p = align4(p + bytes);
  }
  while (p < length) {
    VersionNode c = version_node(res, at + p, depth + 1);
    p = align4(p + u16(res, at + p));
    out.children.push_back(std::move(c));
  }
  return out;
}

}  // namespace

VersionNode parse_version(Bytes resource) { return version_node(resource, 0, 0); }

}  // namespace pe
