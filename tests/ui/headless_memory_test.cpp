// The headless layer's memory failure: the text heap reports it as the other layers do, with
// the fatal-error report and exit code -1, never a silent abort; and the exit list's refusals.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "numtext/text.h"
#include "ui/headless/headless.h"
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

// The exit list's two refusals: a null routine is reported as the caller's fault (not as memory
// that cannot be had), a routine beyond the list's room as the memory of its entry.
template <int N>
void routine() {}

template <int... N>
void register_many(std::integer_sequence<int, N...>) {
  (ui::register_exit_routine(&routine<N>), ...);
}

TEST(HeadlessLayerMemory, ReportsANullExitRoutineAndAFullExitList) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef _WIN32
  constexpr int exit_code = -1;
#else
  constexpr int exit_code = 255;
#endif
  ui::headless::reset();
  EXPECT_EXIT(ui::register_exit_routine(nullptr), testing::ExitedWithCode(exit_code),
              "运行时出错!\r\n\r\n错误信息：欲注册的退出例程为空\r\n");
  // The list holds 64 routines; a 65th is refused, a routine that stands there already is not.
  register_many(std::make_integer_sequence<int, 64>{});
  ui::register_exit_routine(&routine<0>);
  // The entry it could not make: one routine's pointer.
  const std::string full = "运行时出错!\r\n\r\n错误信息：分配 " +
                           std::to_string(sizeof(void (*)())) + " 字节内存失败!\r\n";
  EXPECT_EXIT(ui::register_exit_routine(&routine<64>), testing::ExitedWithCode(exit_code), full);
  ui::headless::reset();
}
#endif

}  // namespace
