// The full-screen menu base: while it is on the stage, the stage's pointer
// events reach its grid (a press and release on a control activates it);
// once it leaves the stage they no longer do.
#include <gtest/gtest.h>

#include "GridFixture.hpp"
#include "controls/ArrayClickableColumns.hpp"
#include "controls/ClickableSprite.hpp"

namespace {

using orvexfl::TouchAdapter;

class ClickableSpriteTest : public controls::test::GridTest {};

TEST_F(ClickableSpriteTest, PointerEventsReachTheGridOnlyWhileOnTheStage) {
  auto menu = rt::make<controls::ClickableSprite>();
  auto cols = rt::as<controls::ArrayClickableColumns>(menu->clickables->clickables);
  ASSERT_TRUE(cols);
  auto play = rt::make<controls::test::Cell>("play", 10, 10);
  cols->addClickable(play, menu, 1);
  parent->addChild(menu);  // on the stage: init

  adapter->dispatchEvent(touch(TouchAdapter::TOUCH_DOWN, 15, 15));
  adapter->dispatchEvent(touch(TouchAdapter::TOUCH_UP, 15, 15));
  EXPECT_EQ(play->clicks, 1);

  parent->removeChild(menu);  // off the stage: destroy
  adapter->dispatchEvent(touch(TouchAdapter::TOUCH_DOWN, 15, 15));
  adapter->dispatchEvent(touch(TouchAdapter::TOUCH_UP, 15, 15));
  EXPECT_EQ(play->clicks, 1);
}

}  // namespace
