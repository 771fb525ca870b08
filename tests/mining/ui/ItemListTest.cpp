// The item list stand-in: made by name with the feeding's arguments, it
// hands the chosen stack to its select function and closes once.
#include <gtest/gtest.h>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/ItemList.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"

namespace {

class ItemListTest : public playertest::LocalPlayerFixture {};

TEST_F(ItemListTest, ChoosingSelectsThenClosesOnce) {
  int selected = 0, closed = 0;
  rt::Dynamic chosen;
  auto select = rt::nativeFunction([&](rt::Args a) {
    ++selected;
    chosen = rt::arg(a, 0);
    return rt::Dynamic();
  });
  const rt::Dynamic args[] = {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(rt::String("Feed")), rt::Dynamic(false),
                              rt::Dynamic(), rt::Dynamic(select), rt::Dynamic(1), rt::Dynamic(0)};
  auto list = rt::as<mining::ui::ItemList>(
      rt::ClassInfo::byName("com.tamsinvoll.mining.ui.ItemList")->create(rt::Args(args)));
  ASSERT_TRUE(list);
  list->onClose = rt::nativeFunction([&](rt::Args) {
    ++closed;
    return rt::Dynamic();
  });
  list->choose(rt::Dynamic(7));
  list->close();
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(chosen.toInt(), 7);
  EXPECT_EQ(closed, 1);
}

}  // namespace
