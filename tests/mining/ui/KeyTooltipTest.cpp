// Key hints: the glyph's place beside the text, pressing and releasing the
// control by touch (released once by a window opening or by leaving the
// stage), a custom action, behind hints (out of sight while a window is
// open), the hover look; the chat hint only
// where "chat" is bound on the current device, its count and its early
// hide; the movement hint's wait (not while a window is open) and its end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ClickableWindow.hpp"
#include "controls/Controller.hpp"
#include "mining/MainFixture.hpp"
#include "mining/ui/ChatTooltip.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/ui/MoveTooltip.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/CycleCollector.hpp"

namespace {

using mining::ui::KeyTooltip;

class KeyTooltipTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    auto c = controls::Controller::instance;
    ASSERT_TRUE(c);
    for (const rt::Atom& type : {controls::Controller::PRESS, controls::Controller::RELEASE})
      subs.emplace_back(c, type, rt::nativeFunction([this, type](rt::Args a) {
                          auto e = rt::arg(a, 0).as<controls::CEvent>();
                          events.push_back(std::string(type.view()) + " " + e->key.std());
                          return rt::Dynamic();
                        }));
  }
  void TearDown() override {
    subs.clear();
    MainFixture::TearDown();
  }
  static rt::Ref<orvex::common::mutables::Static> text(const char* s) {
    return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(s)));
  }
  // A touch of the given kind at a point of the glyph button's own space.
  static void touch(const rt::Atom& type, const rt::Ref<platform::display::DisplayObject>& d, double x, double y,
                    int id = 1) {
    auto p = d->localToGlobal(rt::make<platform::geom::Point>(x, y));
    orvexfl::TouchAdapter::instance->dispatchEvent(rt::make<orvexfl::events::TEvent>(type, id, p->x, p->y, 0));
  }
  std::vector<std::string> events;
  std::vector<rt::Subscription> subs;
};

TEST_F(KeyTooltipTest, TheGlyphSitsLeftOfTheText) {
  ASSERT_TRUE(orvexfl::adv::AdvApp::keyCenter);
  EXPECT_EQ(orvexfl::adv::AdvApp::keyCenter->x, 16);
  auto tip = rt::make<KeyTooltip>(false, rt::String("select"), 100.0, 50.0, text("Open"));
  EXPECT_DOUBLE_EQ(tip->get_x(), 108);  // room for the glyph: a quarter of a 32-pixel key tile
  EXPECT_DOUBLE_EQ(tip->get_y(), 50);
  EXPECT_TRUE(tip->get_parent());  // joined the interface layer
  auto textSprite = tip->getChildAt(0);
  auto r = rt::as<orvexfl::TextSprite>(textSprite)->getRectangle();
  ASSERT_TRUE(r);
  const double first = textSprite->get_x() + textSprite->get_scaleX() * r->x.toFloat();
  auto b = tip->button;
  ASSERT_TRUE(b);
  EXPECT_DOUBLE_EQ(b->get_x() + 16, std::floor(first - 16 + 0.5));  // glyph centre
  EXPECT_NEAR(b->get_x(), first - 32, 0.5);                        // the hit area starts 32 to the left
  EXPECT_DOUBLE_EQ(b->_height, 32);
  EXPECT_DOUBLE_EQ(b->_width, r->width.toFloat() + 34);
  EXPECT_EQ(b->glyph->key.std(), "select");
  EXPECT_DOUBLE_EQ(b->get_alpha(), 0.75);
  EXPECT_EQ(tip->message->get().toString().std(), "Open");
}

TEST_F(KeyTooltipTest, HoldingTheGlyphPressesTheControlUntilReleasedOnce) {
  enum End { TouchUp, WindowOpens, Removed };
  for (const End end : {TouchUp, WindowOpens, Removed}) {
    SCOPED_TRACE(end);
    events.clear();
    auto tip = rt::make<KeyTooltip>(false, rt::String("left"), 128.0, 72.0, text("Walk"));
    auto b = tip->button;
    frame();
    touch(orvexfl::TouchAdapter::TOUCH_DOWN, b, 4, 4);
    EXPECT_TRUE(b->pressed);
    EXPECT_EQ(events, (std::vector<std::string>{"press left"}));
    rt::Ref<controls::ClickableWindow> window;
    if (end == TouchUp) touch(orvexfl::TouchAdapter::TOUCH_UP, b, 100, 100);
    if (end == WindowOpens) {
      window = rt::make<controls::ClickableWindow>(rt::Ref<rt::Object>(app->container));
      app->container->addDisplay(window, 2);
    }
    if (end == Removed) orvexfl::OrvexFL::remove(tip);
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(events, (std::vector<std::string>{"press left", "release left"}));
    touch(orvexfl::TouchAdapter::TOUCH_UP, b, 4, 4);  // a second release does nothing
    b->_release(rt::String("left"), b->code);
    EXPECT_EQ(events.size(), 2u);
    if (window) window->doClose();
    orvexfl::OrvexFL::remove(tip);
  }
}

TEST_F(KeyTooltipTest, UnknownControlsDoNothingAndActionsRunOnTouchDown) {
  auto none = rt::make<KeyTooltip>(false, rt::String("no_such_control"), 128.0, 72.0, text("Nothing"));
  frame();
  EXPECT_EQ(none->button->code, -1);
  touch(orvexfl::TouchAdapter::TOUCH_DOWN, none->button, 4, 4);
  touch(orvexfl::TouchAdapter::TOUCH_UP, none->button, 4, 4);
  EXPECT_TRUE(events.empty());
  orvexfl::OrvexFL::remove(none);

  int ran = 0;
  auto act = rt::make<KeyTooltip>(false, rt::String("quest"), 128.0, 72.0, text("First"), 0xFFFFFF,
                                  static_cast<int32_t>(0xFF000000u), false, rt::nativeFunction([&ran](rt::Args) {
                                    ++ran;
                                    return rt::Dynamic();
                                  }));
  frame();
  touch(orvexfl::TouchAdapter::TOUCH_DOWN, act->button, 4, 4);
  EXPECT_EQ(ran, 1);
  touch(orvexfl::TouchAdapter::TOUCH_UP, act->button, 4, 4);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(events.empty());
  orvexfl::OrvexFL::remove(act);
}

TEST_F(KeyTooltipTest, BehindHintsAndTheHoverLook) {
  auto front = rt::make<KeyTooltip>(false, rt::String("select"), 128.0, 72.0, text("A"));
  auto back = rt::make<KeyTooltip>(true, rt::String("select"), 128.0, 16.0, text("B"));
  EXPECT_EQ(back->get_parent()->getChildIndex(back), 0);
  EXPECT_EQ(front->get_parent()->getChildIndex(front), 1);
  auto window = rt::make<controls::ClickableWindow>(rt::Ref<rt::Object>(app->container));
  app->container->addDisplay(window, 2);
  EXPECT_EQ(back->button->getWindowCt(), 0);
  EXPECT_EQ(front->button->getWindowCt(), orvexfl::WindowCount::window_ct);
  // A hint of the world waits out of sight while a window is open (it
  // would peek out beside the window), one made meanwhile too; a window's
  // own hint stays.
  EXPECT_FALSE(back->get_visible());
  EXPECT_TRUE(front->get_visible());
  auto later = rt::make<KeyTooltip>(true, rt::String("up"), 128.0, 16.0, text("C"));
  EXPECT_FALSE(later->get_visible());
  window->doClose();
  frame();
  EXPECT_TRUE(back->get_visible());
  EXPECT_TRUE(later->get_visible());
  orvexfl::OrvexFL::remove(later);

  frame();
  auto b = front->button;
  touch(orvexfl::TouchAdapter::TOUCH_MOVE, b, 5, 5);
  EXPECT_DOUBLE_EQ(b->get_alpha(), 1.0);
  touch(orvexfl::TouchAdapter::TOUCH_MOVE, b, -5, 5);
  EXPECT_DOUBLE_EQ(b->get_alpha(), 0.75);
}

TEST_F(KeyTooltipTest, TheChatHintNeedsABindingOnTheCurrentDevice) {
  auto handler = controls::Controller::instance->handler;
  handler->device = 1;  // the gamepad binds no "chat"
  EXPECT_FALSE(mining::ui::ChatTooltip::_show());
  handler->device = 0;
  rt::Ref<mining::ui::ChatTooltip> tip = mining::ui::ChatTooltip::_show();
  ASSERT_TRUE(tip);
  EXPECT_TRUE(tip->get_parent());
  EXPECT_DOUBLE_EQ(tip->get_x(), 32);
  EXPECT_DOUBLE_EQ(tip->get_scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(tip->get_alpha(), 0);
  frame(2);
  EXPECT_GT(tip->ct, 240);  // shown on the next hub frame, counting down from 250
  EXPECT_LT(tip->ct, 250);
  frame(11);
  EXPECT_DOUBLE_EQ(tip->get_alpha(), 1);

  // Pressing "chat" hides it at once: a 10-frame fade.
  controls::Controller::instance->dispatchEvent(rt::make<controls::CEvent>(controls::Controller::PRESS,
                                                                           rt::String("chat")));
  frame(9);
  EXPECT_TRUE(tip->get_parent());
  frame(1);
  EXPECT_FALSE(tip->get_parent());

  // Untouched, it hides after its 250 frames.
  tip = mining::ui::ChatTooltip::_show();
  frame(252);
  EXPECT_TRUE(tip->get_parent());
  EXPECT_LT(tip->get_alpha(), 1);
  frame(10);
  EXPECT_FALSE(tip->get_parent());
}

TEST_F(KeyTooltipTest, TheMoveHintWaitsForPlayWithoutWindowsAndEndsOnLeftOrRight) {
  for (const bool early : {true, false}) {
    SCOPED_TRACE(early);
    auto tip = rt::create<mining::ui::MoveTooltip>();
    ASSERT_TRUE(tip->get_parent());
    EXPECT_FALSE(tip->get_visible());
    EXPECT_EQ(tip->left->key.std(), "left");
    EXPECT_EQ(tip->right->key.std(), "right");
    EXPECT_GT(tip->right->tx, tip->left->tx);
    auto window = rt::make<controls::ClickableWindow>(rt::Ref<rt::Object>(app->container));
    app->container->addDisplay(window, 2);
    frame(300);  // the count stands still while a window is open
    EXPECT_FALSE(tip->get_visible());
    window->doClose();
    frame(early ? 100 : 251);
    EXPECT_EQ(tip->get_visible(), !early);
    controls::Controller::instance->dispatchEvent(rt::make<controls::CEvent>(controls::Controller::PRESS,
                                                                             rt::String("right")));
    if (!early) {
      EXPECT_TRUE(tip->get_parent());  // fading out
      frame(10);
    }
    EXPECT_FALSE(tip->get_parent());
  }
}

TEST_F(KeyTooltipTest, RemovedHintsLeaveNothingAlive) {
  for (int round = 0; round < 3; ++round) {
    rt::collectCycles();
    const int64_t before = rt::Object::liveCount();
    {
      auto tip = rt::make<KeyTooltip>(false, rt::String("left"), 128.0, 72.0, text("Walk"));
      frame();
      orvexfl::OrvexFL::remove(tip);
      auto chat = mining::ui::ChatTooltip::_show();
      frame(2);
      chat->hide();
      frame(11);
      auto move = rt::create<mining::ui::MoveTooltip>();
      frame();
      controls::Controller::instance->dispatchEvent(rt::make<controls::CEvent>(controls::Controller::PRESS,
                                                                               rt::String("left")));
    }
    frame();
    rt::collectCycles();
    if (round == 2) { EXPECT_LE(rt::Object::liveCount(), before); }
  }
}

}  // namespace
