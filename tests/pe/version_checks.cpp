#include "version_checks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "program.h"

namespace pe_tests {

pe::Resource only(const std::vector<pe::Resource>& found, std::string_view what) {
  if (found.size() != 1) {
    throw std::runtime_error(std::string(what) + ": " + std::to_string(found.size()) +
                             " resources where one is expected");
  }
  return found.front();
}

pe::VersionNode version() {
  const pe::Resource v = only(program().resources(pe::rt_version, std::uint16_t{1}), "version #1");
  return pe::parse_version(v.data);
}

void expect_release_version(const pe::VersionNode& root) {
  using pe::u32;
  ASSERT_EQ(root.value.size(), 52u) << "VS_FIXEDFILEINFO";
  const std::uint32_t ms = QUENVAR_VERSION_MAJOR << 16 | QUENVAR_VERSION_MINOR;
  const std::uint32_t ls = QUENVAR_VERSION_PATCH << 16;
  EXPECT_EQ(u32(root.value, 0), 0xFEEF04BDu) << "signature";
  EXPECT_EQ(u32(root.value, 8), ms) << "file version";
  EXPECT_EQ(u32(root.value, 12), ls) << "file version";
  EXPECT_EQ(u32(root.value, 16), ms) << "product version";
  EXPECT_EQ(u32(root.value, 20), ls) << "product version";
  EXPECT_EQ(u32(root.value, 36), 1u) << "VFT_APP";
}

void find_string_table(const pe::VersionNode& root, std::uint16_t language,
                       std::string_view language_name, std::u16string_view table_key,
                       const pe::VersionNode*& table) {
  using pe::u16;
  table = nullptr;
  const pe::VersionNode* vars = root.child(u"VarFileInfo");
  ASSERT_NE(vars, nullptr);
  const pe::VersionNode* translation = vars->child(u"Translation");
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(translation->value.size(), 4u);
  EXPECT_EQ(u16(translation->value, 0), language) << language_name;
  EXPECT_EQ(u16(translation->value, 2), 1200) << "Unicode";

  const pe::VersionNode* files = root.child(u"StringFileInfo");
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->children.size(), 1u);
  table = &files->children.front();
  EXPECT_EQ(table->key, table_key) << "the string table the translation points to";
}

void expect_strings(const pe::VersionNode& table, std::span<const VersionString> strings,
                    bool typed_as_text) {
  for (const auto& [key, text] : strings) {
    const pe::VersionNode* s = table.child(key);
    ASSERT_NE(s, nullptr) << pe::to_string(std::u16string(key));
    if (typed_as_text) {
      EXPECT_EQ(s->type, 1);
    }
    EXPECT_TRUE(s->text == text) << pe::to_string(std::u16string(key)) << " is \""
                                 << pe::to_string(s->text) << "\"";
  }
}

}  // namespace pe_tests
