// The exit list of the program's end.
#include "ui/core/exit_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> ran;
void first() { ran.push_back(1); }
void second() { ran.push_back(2); }
void third() { ran.push_back(3); }

TEST(ExitList, RunsEachRoutineOnceInOrderOfRegistration) {
  ran.clear();
  ui::core::ExitList list;
  EXPECT_TRUE(list.add(&second));
  EXPECT_TRUE(list.add(&first));
  EXPECT_TRUE(list.add(&second));  // already there
  EXPECT_TRUE(list.add(&third));
  EXPECT_FALSE(list.add(nullptr));
  EXPECT_EQ(list.size(), 3u);
  list.run();
  EXPECT_EQ(ran, (std::vector<int>{2, 1, 3}));
  list.run();  // emptied by the first run
  EXPECT_EQ(ran, (std::vector<int>{2, 1, 3}));
}

TEST(ExitList, ClearedListRunsNothing) {
  ran.clear();
  ui::core::ExitList list;
  list.add(&first);
  list.clear();
  list.run();
  EXPECT_TRUE(ran.empty());
}

}  // namespace
