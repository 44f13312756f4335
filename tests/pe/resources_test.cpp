// The resources the program carries: the icon group "DEFAULT_ICON" with its nine images, the
// application manifest that asks for common controls 6, and the version information.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "program.h"
#include "version_checks.h"

namespace {

using pe::u16;
using pe::u32;

using pe_tests::only;

// ---- the program icon

struct GroupEntry {
  unsigned width, height, colours, planes, bits;
  std::uint32_t bytes;
  std::uint16_t id;
};

std::vector<GroupEntry> group_entries(pe::Bytes group) {
  std::vector<GroupEntry> out;
  const std::size_t count = u16(group, 4);
  for (std::size_t i = 0; i < count; ++i) {
    const pe::Bytes e = group.subspan(6 + 14 * i, 14);
    out.push_back({e[0] == 0 ? 256u : e[0], e[1] == 0 ? 256u : e[1], e[2], u16(e, 4), u16(e, 6),
                   u32(e, 8), u16(e, 12)});
  }
  return out;
}

pe::Resource icon_group() {
  return only(pe_tests::program().resources(pe::rt_group_icon, u"DEFAULT_ICON"),
              "icon group DEFAULT_ICON");
}

TEST(ProgramIcon, IsOneLanguageNeutralGroupOfNineImages) {
  const pe::Resource group = icon_group();
  EXPECT_EQ(group.language, 0) << "the icon group is not language neutral";
  ASSERT_GE(group.data.size(), 6u);
  EXPECT_EQ(u16(group.data, 0), 0);  // reserved
  EXPECT_EQ(u16(group.data, 2), 1);  // 1: icons, 2 would be cursors
  ASSERT_EQ(u16(group.data, 4), 9);
  ASSERT_EQ(group.data.size(), 6u + 14u * 9u);

  std::set<std::pair<unsigned, unsigned>> sizes_and_depths;
  std::set<std::uint16_t> ids;
  for (const GroupEntry& e : group_entries(group.data)) {
    SCOPED_TRACE(std::to_string(e.width) + " px, " + std::to_string(e.bits) + " bits");
    EXPECT_EQ(e.width, e.height);
    EXPECT_EQ(e.planes, 1u);
    EXPECT_EQ(e.colours, e.bits == 4 ? 16u : 0u);
    sizes_and_depths.emplace(e.width, e.bits);
    ids.insert(e.id);
  }
  const std::set<std::pair<unsigned, unsigned>> wanted = {
      {48, 4}, {48, 8}, {48, 32}, {32, 4}, {32, 8}, {32, 32}, {16, 4}, {16, 8}, {16, 32}};
  EXPECT_EQ(sizes_and_depths, wanted);
  EXPECT_EQ(ids.size(), 9u) << "two entries share an image";
}

// One image of the group, as the DIB that RT_ICON holds: header, palette, colour bitmap and
// AND mask, both bottom-up with rows padded to 4 bytes.
struct IconImage {
  unsigned size = 0, bits = 0;
  pe::Bytes data;
  std::size_t row(unsigned bpp) const { return (bpp * size + 31) / 32 * 4; }
  std::size_t palette_bytes() const { return bits <= 8 ? 4u << bits : 0; }
  std::size_t colour_at() const { return 40 + palette_bytes(); }
  std::size_t mask_at() const { return colour_at() + row(bits) * size; }
  bool clear(unsigned x, unsigned y) const {  // y from the bottom, as stored
    return (data[mask_at() + row(1) * y + x / 8] >> (7 - x % 8) & 1) != 0;
  }
  unsigned index(unsigned x, unsigned y) const {
    const std::uint8_t b = data[colour_at() + row(bits) * y + x * bits / 8];
    return bits == 8 ? b : (x % 2 == 0 ? b >> 4 : b & 15u);
  }
  std::uint32_t bgra(unsigned x, unsigned y) const {
    return u32(data, colour_at() + row(32) * y + 4 * x);
  }
};

std::vector<IconImage> icon_images() {
  std::vector<IconImage> out;
  for (const GroupEntry& e : group_entries(icon_group().data)) {
    const pe::Resource icon = only(pe_tests::program().resources(pe::rt_icon, e.id),
                                   "icon image #" + std::to_string(e.id));
    EXPECT_EQ(icon.language, 0) << "icon image #" << e.id << " is not language neutral";
    EXPECT_EQ(icon.data.size(), e.bytes) << "group entry and image #" << e.id << " disagree";
    out.push_back({e.width, e.bits, icon.data});
  }
  return out;
}

TEST(ProgramIcon, ImagesAreWellFormedBitmapsOfTheirEntry) {
  for (const IconImage& img : icon_images()) {
    SCOPED_TRACE(std::to_string(img.size) + " px, " + std::to_string(img.bits) + " bits");
    ASSERT_GE(img.data.size(), 40u);
    EXPECT_EQ(u32(img.data, 0), 40u) << "not a BITMAPINFOHEADER";
    EXPECT_EQ(u32(img.data, 4), img.size);
    EXPECT_EQ(u32(img.data, 8), 2 * img.size) << "height must count colour bitmap and mask";
    EXPECT_EQ(u16(img.data, 12), 1);
    EXPECT_EQ(u16(img.data, 14), img.bits);
    EXPECT_EQ(u32(img.data, 16), 0u) << "compressed";
    const std::uint32_t palette_used = u32(img.data, 32);
    EXPECT_TRUE(palette_used == 0 || (img.bits <= 8 && palette_used == 1u << img.bits));
    EXPECT_EQ(img.data.size(), img.mask_at() + img.row(1) * img.size);
  }
}

// Where the AND mask is set the screen shows through, XORed with the colour bitmap: those
// pixels must be black there, or they tint the desktop behind the icon. Every image has both
// clear and drawn pixels, and a 32-bit image's alpha agrees with its mask.
TEST(ProgramIcon, MaskLeavesTheBackgroundUntouchedAndAlphaAgrees) {
  for (const IconImage& img : icon_images()) {
    SCOPED_TRACE(std::to_string(img.size) + " px, " + std::to_string(img.bits) + " bits");
    ASSERT_EQ(img.data.size(), img.mask_at() + img.row(1) * img.size);
    unsigned clear = 0, opaque = 0, mismatched = 0, tinted = 0;
    for (unsigned y = 0; y < img.size; ++y) {
      for (unsigned x = 0; x < img.size; ++x) {
        const bool masked = img.clear(x, y);
        clear += masked ? 1 : 0;
        if (img.bits == 32) {
          const std::uint32_t px = img.bgra(x, y);
          const std::uint32_t alpha = px >> 24;
          opaque += alpha == 255 ? 1 : 0;
          mismatched += masked != (alpha == 0) ? 1 : 0;
          tinted += masked && (px & 0xFFFFFF) != 0 ? 1 : 0;
        } else {
          const std::size_t at = 40 + 4 * img.index(x, y);
          const std::uint32_t rgb = u32(img.data, at) & 0xFFFFFF;
          opaque += masked ? 0 : 1;
          tinted += masked && rgb != 0 ? 1 : 0;
        }
      }
    }
    EXPECT_GT(clear, 0u) << "no transparent pixel: the icon is a solid square";
    EXPECT_GT(opaque, img.size * img.size / 8) << "hardly anything is drawn";
    EXPECT_EQ(mismatched, 0u) << "alpha 0 and the AND mask disagree";
    EXPECT_EQ(tinted, 0u) << "transparent pixels that are not black";
  }
}

// ---- the application manifest

std::string manifest() {
  const pe::Resource m =
      only(pe_tests::program().resources(pe::rt_manifest, std::uint16_t{1}), "manifest #1");
  return std::string(reinterpret_cast<const char*>(m.data.data()), m.data.size());
}

// The whole element `<tag ...>` whose attributes contain `marker`.
std::string element_with(const std::string& xml, std::string_view tag, std::string_view marker) {
  for (std::size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
    const std::size_t end = xml.find('>', at);
    if (end == std::string::npos) break;
    const std::string element = xml.substr(at, end + 1 - at);
    if (element.find(marker) != std::string::npos) return element;
  }
  return {};
}

TEST(Manifest, IsOneResourceWithIdentifierOne) {
  const auto all = pe_tests::program().resources();
  const auto count = std::count_if(all.begin(), all.end(), [](const pe::Resource& r) {
    return r.type == pe::ResourceKey{pe::rt_manifest};
  });
  EXPECT_EQ(count, 1) << "a second manifest would be ignored or confuse the loader";
  const std::string xml = manifest();
  EXPECT_TRUE(xml.starts_with("<?xml")) << xml.substr(0, 40);
  EXPECT_NE(xml.find("</assembly>"), std::string::npos) << "the manifest is cut off";
}

TEST(Manifest, DependsOnCommonControls6ForX86) {
  const std::string dep =
      element_with(manifest(), "<assemblyIdentity", "name=\"Microsoft.Windows.Common-Controls\"");
  ASSERT_FALSE(dep.empty()) << "no dependency on the common controls";
  for (const char* attribute :
       {"type=\"win32\"", "version=\"6.0.0.0\"", "processorArchitecture=\"x86\"",
        "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""}) {
    EXPECT_NE(dep.find(attribute), std::string::npos) << attribute << " missing in " << dep;
  }
  EXPECT_NE(manifest().find("<dependentAssembly>"), std::string::npos);
}

TEST(Manifest, NamesItsOwnAssemblyAndRunsAsInvoker) {
  const std::string xml = manifest();
  const std::string own = element_with(xml, "<assemblyIdentity", "name=\"Quenvar\"");
  ASSERT_FALSE(own.empty());
  EXPECT_LT(xml.find(own), xml.find("<dependency")) << "own identity must come first";
  for (const char* attribute : {"type=\"win32\"", "processorArchitecture=\"x86\"",
                                "version=\"" QUENVAR_VERSION_QUAD "\""}) {
    EXPECT_NE(own.find(attribute), std::string::npos) << attribute << " missing in " << own;
  }
  const std::string level = element_with(xml, "<requestedExecutionLevel", "level=");
  EXPECT_NE(level.find("level=\"asInvoker\""), std::string::npos) << level;
  EXPECT_NE(level.find("uiAccess=\"false\""), std::string::npos) << level;
}

TEST(Manifest, ListsTheSupportedWindowsVersions) {
  const std::string xml = manifest();
  const std::pair<const char*, const char*> systems[] = {
      {"Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
      {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}};
  for (const auto& [name, guid] : systems) {
    EXPECT_FALSE(element_with(xml, "<supportedOS", guid).empty()) << "Windows " << name;
  }
}

// The window's sizes are device pixels: the program must let the system scale it.
TEST(Manifest, DeclaresNoDpiAwareness) {
  std::string xml = manifest();
  std::transform(xml.begin(), xml.end(), xml.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  EXPECT_EQ(xml.find("<dpiaware"), std::string::npos);
  EXPECT_EQ(xml.find("<dpiawareness"), std::string::npos);
  EXPECT_EQ(xml.find("gdiscaling"), std::string::npos);
}

// ---- the version information

using pe_tests::version;

TEST(Version, FixedInfoCarriesTheProjectVersion) {
  const pe::VersionNode root = version();
  EXPECT_EQ(root.key, u"VS_VERSION_INFO");
  ASSERT_NO_FATAL_FAILURE(pe_tests::expect_release_version(root));
  EXPECT_EQ(pe::u32(root.value, 32), 0x00040004u) << "VOS_NT_WINDOWS32";
}

TEST(Version, StringTableMatchesTheTranslationAndNamesTheProduct) {
  const pe::VersionNode root = version();
  const pe::VersionNode* table = nullptr;
  ASSERT_NO_FATAL_FAILURE(
      pe_tests::find_string_table(root, 0x0804, "Chinese (Simplified)", u"080404B0", table));

  const pe_tests::VersionString strings[] = {
      {u"ProductName", u"Quenvar"},
      {u"FileDescription", u"Quenvar 投资收益计算器"},
      {u"OriginalFilename", u"Quenvar.exe"},
      {u"InternalName", u"Quenvar"},
      {u"CompanyName", u"" QUENVAR_PUBLISHER},
      {u"LegalCopyright", u"" QUENVAR_COPYRIGHT},
      {u"FileVersion", u"" QUENVAR_VERSION_QUAD},
      {u"ProductVersion", u"" QUENVAR_VERSION_QUAD},
  };
  ASSERT_NO_FATAL_FAILURE(pe_tests::expect_strings(*table, strings, true));
}

}  // namespace
