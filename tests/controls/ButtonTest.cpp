// The clickable button and the repeating static button: looks, bounds,
// hover and click, and the repeat timing of a held press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridFixture.hpp"
#include "controls/Button.hpp"
#include "controls/StaticButton.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Stage.hpp"

using controls::Button;
using controls::StaticButton;
using rt::Ref;

namespace {

class ButtonTest : public controls::test::GridTest {
 protected:
  static Ref<rt::Object> look(int32_t color) { return rt::make<orvexfl::SolidDrawable>(color, 20, 10); }
};

TEST_F(ButtonTest, LooksBoundsHoverAndClick) {
  auto b = rt::make<Button>(5, 7, look(0xFF0000), look(0x00FF00));
  EXPECT_EQ(b->get_numChildren(), 2);
  b->set_x(50);
  EXPECT_EQ(b->getPos()->x, 5);
  EXPECT_EQ(b->getPos()->width, 20);
  EXPECT_TRUE(b->onClick());  // no action set
  int hovers = 0, clicks = 0;
  b->onHoverFunc = rt::fn([&](bool h) { hovers += h ? 1 : 0; });
  b->onClickFunc = rt::fn([&] { ++clicks; });
  b->onHover(true);
  b->onHover(true);
  EXPECT_TRUE(b->hover->get_visible());
  EXPECT_FALSE(b->bg->get_visible());
  EXPECT_EQ(hovers, 2);
  b->onHover(false);
  EXPECT_TRUE(b->bg->get_visible());
  EXPECT_TRUE(b->onClick());
  EXPECT_EQ(clicks, 1);
  b->set_visible(false);
  EXPECT_FALSE(b->canSelect());
}

// A button with a text gets its label as a text sprite, the last child,
// showing the observable's text and following its changes.
TEST_F(ButtonTest, LabelIsATextSpriteAddedLast) {
  auto text = rt::make<orvex::common::mutables::Mutable>();
  text->set(rt::Dynamic(rt::String("Play")));
  auto b = rt::make<Button>(0, 0, look(0xFF0000), look(0x00FF00), text, 0xFFFFFF);
  ASSERT_EQ(b->get_numChildren(), 3);
  auto label = rt::as<orvexfl::TextSprite>(b->getChildAt(2));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text.get(), text.get());
  text->set(rt::Dynamic(rt::String("Quit")));
  EXPECT_EQ(label->text->get().toString().std(), "Quit");
}

TEST_F(ButtonTest, StaticButtonRepeatsWhileHeld) {
  auto b = rt::make<StaticButton>(10, 10, look(0xFF0000), look(0x00FF00));
  std::vector<double> at;
  double t = 0;
  b->onClickFunc = rt::fn([&] { at.push_back(t); });
  parent->addChild(b);
  orvexfl::OrvexFL::frameTime = 1;
  adapter->dispatchEvent(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 5, 5));  // outside: nothing
  EXPECT_TRUE(at.empty());
  adapter->dispatchEvent(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 15, 15, 3));
  for (t = 1; t <= 20; ++t) {
    platform::Lib::stage()->broadcastEnterFrame();
    if (t == 5) adapter->dispatchEvent(touch(orvexfl::TouchAdapter::TOUCH_UP, 15, 15, 4));  // another pointer
  }
  EXPECT_EQ(at, (std::vector<double>{0, 10, 13, 16, 19}));
  adapter->dispatchEvent(touch(orvexfl::TouchAdapter::TOUCH_UP, 90, 90, 3));  // released anywhere
  at.clear();
  for (int i = 0; i < 20; ++i) platform::Lib::stage()->broadcastEnterFrame();
  EXPECT_TRUE(at.empty());
  // Full screen ends a hold; hover follows the pointer while idle.
  adapter->dispatchEvent(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 15, 15, 1));
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::FULLSCREEN));
  EXPECT_EQ(b->touch, -1);
  adapter->dispatchEvent(touch(orvexfl::TouchAdapter::TOUCH_MOVE, 15, 15));
  EXPECT_TRUE(b->hover->get_visible());
  adapter->dispatchEvent(touch(orvexfl::TouchAdapter::TOUCH_MOVE, 45, 15));
  EXPECT_FALSE(b->hover->get_visible());
}

}  // namespace
