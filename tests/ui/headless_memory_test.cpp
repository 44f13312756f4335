// The headless layer's memory failure: the text heap reports it as the other layers do, with
// the fatal-error report and exit code -1, never a silent abort.
#include <gtest/gtest.h>

#include "numtext/text.h"
#include "ui/layer.h"

namespace {

// Where processes can be started (not under WASI), the report runs in a child of the test.
#if defined(GTEST_HAS_DEATH_TEST) && GTEST_HAS_DEATH_TEST
TEST(HeadlessLayerMemory, ReportsTheTextHeapsExhaustion) {
  ui::init_ui_layer();
  // The handler that the layer installed, put back at once.
  const numtext::OutOfMemoryHandler handler = numtext::set_out_of_memory_handler(nullptr);
  numtext::set_out_of_memory_handler(handler);
  ASSERT_NE(handler, nullptr);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef _WIN32
  constexpr int exit_code = -1;
#else
  constexpr int exit_code = 255;  // -1 as a process status
#endif
  EXPECT_EXIT(handler(1000), testing::ExitedWithCode(exit_code),
              "运行时出错!\r\n\r\n错误信息：分配 1000 字节内存失败!");
}
#endif

}  // namespace
