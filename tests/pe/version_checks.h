#pragma once
// Checks shared by the tests of both programs' resources: the one resource of a lookup and the
// version information (fixed part, translation, string table).
//
//   const pe::VersionNode root = pe_tests::version();
//   ASSERT_NO_FATAL_FAILURE(pe_tests::expect_release_version(root));
//   const pe::VersionNode* table = nullptr;
//   ASSERT_NO_FATAL_FAILURE(pe_tests::find_string_table(root, 0x0409, "English (United States)",
//                                                        u"040904B0", table));
//   ASSERT_NO_FATAL_FAILURE(pe_tests::expect_strings(*table, strings, false));
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "pe_image.h"

namespace pe_tests {

// The one resource of a lookup (a copy: its data is a view into the program, which outlives it);
// throws with `what` in the message when there are none or several.
pe::Resource only(const std::vector<pe::Resource>& found, std::string_view what);

// The program's version information (resource RT_VERSION #1), parsed.
pe::VersionNode version();

// The fixed part is 52 bytes with its signature, the release as file and product version
// (major.minor.patch.0) and the file type of an application.
void expect_release_version(const pe::VersionNode& root);

// The translation names `language` (with code page 1200) and StringFileInfo holds one table, keyed
// `table_key`; `table` is set to it. `language_name` goes into the failure message.
void find_string_table(const pe::VersionNode& root, std::uint16_t language,
                       std::string_view language_name, std::u16string_view table_key,
                       const pe::VersionNode*& table);

// Every key of `strings` stands in `table` with its text; with `typed_as_text` each is also of
// type 1 (text).
using VersionString = std::pair<std::u16string_view, std::u16string_view>;
void expect_strings(const pe::VersionNode& table, std::span<const VersionString> strings,
                    bool typed_as_text);

}  // namespace pe_tests
