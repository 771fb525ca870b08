// The choice window made by name with a layer, a section, ids and actions
// (as the lair and the power plant open it): it leaves the open list when an
// entry is chosen, and the entry's action runs once, after the window has
// slid out and left its layer.
#include <gtest/gtest.h>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Choice.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"

namespace {

class ChoiceTest : public playertest::LocalPlayerFixture {};

TEST_F(ChoiceTest, ChoosingLeavesTheLayerAndRunsTheEntryOnce) {
  model_test::PlainButtonLooks looks;
  std::vector<int> ran;
  auto labels = rt::make<rt::DynArray>();
  auto actions = rt::make<rt::DynArray>();
  for (int i = 0; i < 3; ++i) {
    labels->push(rt::Dynamic(rt::String("entry" + std::to_string(i))));
    actions->push(rt::Dynamic(rt::nativeFunction([&ran, i](rt::Args) {
      ran.push_back(i);
      return rt::Dynamic();
    })));
  }
  auto layer = rt::make<platform::display::Sprite>();
  mining::ui::Choice::open = nullptr;
  const rt::Dynamic args[] = {rt::Dynamic(layer), rt::Dynamic(rt::String("actions")), rt::Dynamic(labels),
                              rt::Dynamic(actions)};
  auto choice = rt::as<mining::ui::Choice>(
      rt::ClassInfo::byName("com.tamsinvoll.mining.ui.Choice")->create(rt::Args(args)));
  ASSERT_TRUE(choice);
  layer->addChild(choice);
  ASSERT_TRUE(mining::ui::Choice::open);
  EXPECT_EQ(mining::ui::Choice::open->length(), 1);
  model_test::settle(choice);

  EXPECT_FALSE(choice->choose(3));  // out of range: nothing runs, the window stays
  EXPECT_EQ(layer->get_numChildren(), 1);
  EXPECT_TRUE(choice->choose(1));
  EXPECT_FALSE(choice->choose(0));  // answered already
  EXPECT_TRUE(ran.empty());         // not before the window has left
  EXPECT_EQ(mining::ui::Choice::open->length(), 0);
  model_test::settle(choice);
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_EQ(layer->get_numChildren(), 0);
  EXPECT_EQ(mining::ui::Choice::open->length(), 0);
  mining::ui::Choice::open = nullptr;
}

}  // namespace
