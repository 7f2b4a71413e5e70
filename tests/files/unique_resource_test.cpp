#include "platform/unique_resource.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quellor {
namespace {

// Handles are numbers, 0 is none; every close is written down, and a close of
// a negative number fails.
std::vector<int> closed;

struct CountingTraits {
  using Handle = int;
  static int Invalid() { return 0; }
  static bool IsValid(int handle) { return handle != 0; }
  static bool Close(int handle) {
    closed.push_back(handle);
    return handle > 0;
  }
};
using Owner = UniqueResource<CountingTraits>;

class UniqueResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { closed.clear(); }
};

TEST_F(UniqueResourceTest, ClosesWhatItHoldsOnceAndNothingElse) {
  { const Owner empty; }
  EXPECT_TRUE(closed.empty());
  {
    const Owner held(7);
    EXPECT_TRUE(held);
    EXPECT_EQ(held.get(), 7);
  }
  EXPECT_EQ(closed, std::vector<int>{7});
}

TEST_F(UniqueResourceTest, MovesHandOverWithoutClosing) {
  {
    Owner first(1);
    Owner second(std::move(first));
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(second.get(), 1);
    EXPECT_TRUE(closed.empty());
    Owner third(3);
    third = std::move(second);  // 3 is closed, 1 moves on
    EXPECT_EQ(closed, std::vector<int>{3});
    EXPECT_EQ(third.get(), 1);
    Owner& same = third;
    third = std::move(same);  // a self-move keeps the handle
    EXPECT_EQ(third.get(), 1);
  }
  EXPECT_EQ(closed, (std::vector<int>{3, 1}));
}

TEST_F(UniqueResourceTest, ResetReleaseAndClose) {
  Owner owner(4);
  owner.Reset(5);
  EXPECT_EQ(closed, std::vector<int>{4});
  EXPECT_EQ(owner.Release(), 5);
  EXPECT_FALSE(owner);
  owner.Reset();  // nothing held: nothing closed
  EXPECT_EQ(closed, std::vector<int>{4});
  owner.Reset(6);
  EXPECT_TRUE(owner.Close());
  EXPECT_FALSE(owner);
  owner.Reset(-2);
  EXPECT_FALSE(owner.Close());  // the close's own outcome
  EXPECT_EQ(closed, (std::vector<int>{4, 6, -2}));
}

}  // namespace
}  // namespace quellor
