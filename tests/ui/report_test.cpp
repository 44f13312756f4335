// The texts of the fatal-error report.
#include "ui/core/report.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string report(std::int32_t code, const char* message, std::size_t room = 256) {
  std::vector<char> buffer(room, '#');
  const std::size_t n = ui::core::fatal_report_text(buffer, code, message);
  EXPECT_EQ(std::strlen(buffer.data()), n);
  return std::string(buffer.data(), n);
}

TEST(FatalReportText, HasTheCodeLineOnlyForANonzeroCode) {
  struct Case {
    std::int32_t code;
    const char* message;
    const char* expected;
  };
  const Case cases[] = {
      {0, "载入启动窗口失败", "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"},
      {5, "x", "运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：x\r\n"},
      {-2147483647 - 1, nullptr, "运行时出错!\r\n\r\n错误代码：-2147483648\r\n\r\n"},
      {0, "", "运行时出错!\r\n\r\n"},
      {0, nullptr, "运行时出错!\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(report(c.code, c.message), c.expected) << c.code;
}

TEST(FatalReportText, IsCutShortButTerminatedInASmallBuffer) {
  EXPECT_EQ(report(0, "x", 5), "运行");  // GBK: two bytes a character, four fit
  EXPECT_EQ(report(0, "x", 1), "");
  std::array<char, 0> nothing{};
  EXPECT_EQ(ui::core::fatal_report_text(nothing, 0, "x"), 0u);
}

TEST(OutOfMemoryMessage, NamesTheByteCountInFull) {
  struct Case {
    std::size_t bytes;
    const char* expected;
  };
  const Case cases[] = {
      {1000, "分配 1000 字节内存失败!"},
      {0, "分配 0 字节内存失败!"},
      {4294967295u, "分配 4294967295 字节内存失败!"},  // never shown as -1
  };
  for (const Case& c : cases) {
    char buffer[64];
    const std::size_t n = ui::core::out_of_memory_message(buffer, c.bytes);
    EXPECT_EQ(std::string(buffer, n), c.expected);
  }
  // The whole report for 1000 bytes, as the user sees it.
  char message[64];
  ui::core::out_of_memory_message(message, 1000);
  EXPECT_EQ(report(0, message), "运行时出错!\r\n\r\n错误信息：分配 1000 字节内存失败!\r\n");
}

}  // namespace
