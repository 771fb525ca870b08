// The window base as far as this build carries it: the open-window count by
// state, the window events and touch blocking of modal windows, the backdrop,
// placement and slides with a background, closing and the close callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"

using namespace orvexfl;
using orvexfl::test::FrameTest;
using rt::Ref;

namespace {

// A background drawable of 100 x 40, offered by name.
Ref<rt::Object> background() {
  // Opens and closes windows on a 256 x 144 container and follows their effects on shared state:
  // the window count, the static dispatcher's events, the touch adapter's listeners and the
  // action-key flag. A modal window adds 2 to the count on joining the stage and takes 2 off on
  // leaving, and that count also sets the priority of its touch blocker. Tests therefore depend on
  // windows being added and removed in pairs. This helper gives a window its size and sprite
  // through named functions alone, without a drawable class.
  return rt::anon({{"getWidth", rt::fn([]() { return 100.0; })},
                   {"getHeight", rt::fn([]() { return 40.0; })},
                   {"create", rt::fn([](double, double) { return Ref<rt::Object>(rt::make<platform::display::Sprite>()); })}});
}

class WindowTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    area = rt::make<ContainerSprite>(256, 144);
    platform::Lib::current()->addChild(area);
    heard.clear();
    for (rt::Atom type : {Window::ADD_WINDOW, Window::REM_WINDOW}) {
      std::string t(type.view());
      // The type's text is captured by value, so each listener records its own name after the loop
      // has moved on.
      Window::dispatcher->addEventListener(type, rt::nativeFunction([this, t](rt::Args) {
                                             heard.push_back(t);
                                             return rt::Dynamic();
                                           }));
    }
  }
  void TearDown() override {
    // The dispatcher is static and outlives the fixture, while its listeners capture this; left in
    // place, they would write into a destroyed object.
    Window::dispatcher->removeAllListeners();
    FrameTest::TearDown();
  }
  // Steps the self-stepping sprites one frame of delta 1.
  static void frames(int n) {
    // A fixed delta makes the length of a slide a known number of frames.
    OrvexFL::frameTime = 1;
    for (int i = 0; i < n; ++i) platform::Lib::stage()->broadcastEnterFrame();
  }
  Ref<ContainerSprite> area;
  std::vector<std::string> heard;
};

TEST_F(WindowTest, ModalWindowsCountAndAnnounce) {
  // The three flags are modal, darken and slide, in that order.
  auto a = rt::make<Window>(area, nullptr, true, true, false);
  auto b = rt::make<Window>(area, nullptr, true, false, false);
  auto plain = rt::make<Window>(area, nullptr, false, true, false);
  EXPECT_TRUE(a->darken);
  EXPECT_FALSE(b->darken);
  EXPECT_FALSE(plain->darken);  // only modal windows darken
  area->addChild(a);
  EXPECT_EQ(WindowCount::window_ct, 2);
  EXPECT_EQ(a->darken->get_parent().get(), area.get());  // the backdrop lies just below the window
  EXPECT_EQ(area->getChildIndex(a->darken) + 1, area->getChildIndex(a));
  area->addChild(b);
  area->addChild(plain);
  EXPECT_EQ(WindowCount::window_ct, 4);
  a->init(nullptr);  // a repeated init counts once
  EXPECT_EQ(WindowCount::window_ct, 4);
  area->removeChild(a);
  // The backdrop leaves together with its window, or the area would stay dark.
  EXPECT_FALSE(a->darken->get_parent());
  area->removeChild(b);
  area->removeChild(plain);
  EXPECT_EQ(WindowCount::window_ct, 0);
  a->destroy(nullptr);  // a destroy of a window that is not counted takes nothing
  EXPECT_EQ(WindowCount::window_ct, 0);
  // Only two removals are announced, although three windows were taken off and one of them was
  // destroyed a second time.
  EXPECT_EQ(heard, (std::vector<std::string>{"add_window", "add_window", "add_window", "rem_window", "rem_window"}));
}

TEST_F(WindowTest, ModalWindowsBlockTouchesBehindThem) {
  auto adapter = rt::make<TouchAdapter>();
  std::vector<std::string> got;
  adapter->addEventListener("touch_down", rt::nativeFunction([&](rt::Args) {
                              got.push_back("game");
                              return rt::Dynamic();
                            }));
  auto w = rt::make<Window>(area, nullptr, true, false, false);
  area->addChild(w);
  // The window raised the count to 2 and its blocker sits at that priority. This listener at 3
  // runs before the blocker, while the one above, at the default priority, comes after it and is
  // cut off.
  adapter->addEventListener("touch_down", rt::nativeFunction([&](rt::Args) {
                              got.push_back("content");
                              return rt::Dynamic();
                            }),
                            false, WindowCount::window_ct + 1);
  adapter->dispatchEvent(rt::make<events::TEvent>("touch_down", 0, 1, 1, 0));
  EXPECT_EQ(got, (std::vector<std::string>{"content"}));
  area->removeChild(w);
  adapter->dispatchEvent(rt::make<events::TEvent>("touch_down", 0, 1, 1, 0));
  // The list was not cleared: the first entry is from the earlier touch, and the other two show
  // that both listeners hear the second one, higher priority first.
  EXPECT_EQ(got, (std::vector<std::string>{"content", "content", "game"}));
}

TEST_F(WindowTest, PlacementAndSlides) {
  // With yAlign 0.2 the target is 104 * 0.2 + 0.5 = 21.3, floored to 21, plus 3 = 24. A sliding
  // window starts just outside the area: at -40, its own height above the top, for 0.2, and at
  // 144, the bottom edge, for 0.25 and 0.5. Without a slide it is at its target from the start.
  struct Case {
    double yAlign;
    bool slide;
    double startY, targetY;
  };
  // (256 - 100) * 0.5 = 78; (144 - 40) * yAlign + 0.5, floored, plus 3.
  for (Case c : {Case{0.5, true, 144, 55}, Case{0.2, true, -40, 24}, Case{0.25, true, 144, 29}, Case{0.5, false, 55, 55}}) {
    int opened = 0;
    // A local class cannot use the enclosing function's variables, so the counter is reached
    // through a pointer. It must be set before the window opens, since onOpened follows it
    // unchecked.
    struct Probe : Window {
      using Window::Window;
      int* opened = nullptr;
      void onOpened() override { ++*opened; }
    };
    auto w = rt::make<Probe>(area, background(), true, false, c.slide, 0.5, c.yAlign, 3);
    w->opened = &opened;
    EXPECT_EQ(w->get_x(), 78);
    EXPECT_EQ(w->get_y(), c.startY) << c.yAlign;
    EXPECT_EQ(w->get_numChildren(), 1);
    area->addChild(w);
    frames(10);
    EXPECT_EQ(w->get_y(), c.targetY) << c.yAlign;
    // The hook belongs to the end of the slide; a window that appears in place never calls it.
    EXPECT_EQ(opened, c.slide ? 1 : 0) << c.yAlign;

    std::vector<int> closedAt;
    int frame = 0;
    // Captures the frame counter by reference, so the callback notes the step in which it ran.
    w->onClose = rt::nativeFunction([&](rt::Args) {
      closedAt.push_back(frame);
      return rt::Dynamic();
    });
    w->close();
    w->close();  // ignored while the close slide runs
    if (!c.slide) {
      EXPECT_EQ(closedAt, (std::vector<int>{0}));  // at once
    } else {
      // Loops on the captured variable itself rather than a new one. The slide takes ten steps;
      // the two extra ones would reveal a second callback.
      for (frame = 1; frame <= 12; ++frame) frames(1);
      EXPECT_EQ(closedAt, (std::vector<int>{10})) << c.yAlign;
      // The close slide runs back to where the opening slide began.
      EXPECT_EQ(w->get_y(), c.startY);
    }
    EXPECT_FALSE(w->get_parent());
    EXPECT_EQ(WindowCount::window_ct, 0);
  }
}

TEST_F(WindowTest, DoCloseRunsTheCallbackOnceWithTheActionFlag) {
  auto w = rt::make<Window>(area, nullptr, true, false, false);
  area->addChild(w);
  int calls = 0;
  bool flag = false;
  // The callback closes the window again and then throws, so one call checks both that it runs
  // only once and that state is restored when it fails.
  w->onClose = rt::nativeFunction([&](rt::Args) -> rt::Dynamic {
    ++calls;
    flag = TouchAdapter::__is_action_key;
    w->doClose();  // re-entrant: the callback is already taken
    rt::throwString("after close");
  });
  EXPECT_THROW(w->doClose(), rt::Throw);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(flag);
  EXPECT_FALSE(TouchAdapter::__is_action_key);  // put back despite the throw
  // The exception must not leave the window on the stage or in the count.
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(WindowCount::window_ct, 0);

  // Removing a window by other means uncounts it but runs no callback.
  auto other = rt::make<Window>(area, nullptr);
  area->addChild(other);
  other->onClose = rt::nativeFunction([&](rt::Args) {
    ++calls;
    return rt::Dynamic();
  });
  area->removeChild(other);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(WindowCount::window_ct, 0);
}

TEST_F(WindowTest, StackedWindowsLayerTheirBlockersAndUnopenedOnesNeverUncount) {
  auto adapter = rt::make<TouchAdapter>();
  // With the default placement x is (256 - 100) * 0.5 = 78. For b, y is (144 - 20) * 0.5 + 0.5 =
  // 62.5, floored to 62.
  auto a = rt::make<Window>(area, rt::make<SolidDrawable>(0, 100, 40), true, true, false);
  auto b = rt::make<Window>(area, rt::make<SolidDrawable>(0, 50, 20), true, true, false);
  EXPECT_EQ(a->get_x(), 78);  // placed from the drawable's size
  EXPECT_EQ(b->get_y(), 62);
  // Construction alone counts nothing; a window has to join the stage first.
  EXPECT_FALSE(OrvexFL::hasWindow());
  area->addChild(a);
  EXPECT_TRUE(OrvexFL::hasWindow());
  area->addChild(b);
  EXPECT_EQ(WindowCount::window_ct, 4);
  std::vector<std::string> got;
  adapter->addEventListener("touch_down", rt::nativeFunction([&](rt::Args) {
                              got.push_back("between");  // above a's blocker (2), below b's (4)
                              return rt::Dynamic();
                            }),
                            false, 3);
  adapter->dispatchEvent(rt::make<events::TEvent>("touch_down", 0, 1, 1, 0));
  // The blocker of b runs at 4, ahead of this listener, and stops the touch.
  EXPECT_TRUE(got.empty());
  area->removeChild(b);
  // With b gone the highest blocker left is at 2, so the listener at 3 is reached again.
  adapter->dispatchEvent(rt::make<events::TEvent>("touch_down", 0, 1, 1, 0));
  EXPECT_EQ(got, (std::vector<std::string>{"between"}));

  // A window killed before it ever joined the stage takes nothing off.
  auto never = rt::make<Window>(area, nullptr);
  // Passes a real event, as a removal from the stage would, and not the null used elsewhere; the
  // window's own state has to prevent the uncount.
  never->destroy(rt::make<rt::Event>(rt::String("removedFromStage")));
  never->doClose();
  // The 2 that remain belong to a, which is still open.
  EXPECT_EQ(WindowCount::window_ct, 2);
  area->removeChild(a);
  EXPECT_EQ(WindowCount::window_ct, 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"add_window", "add_window", "rem_window", "rem_window"}));
}

TEST_F(WindowTest, AddTextToAddsATextSpriteAtThePosition) {
  auto text = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Hi")));
  auto shown = rt::cast<orvexfl::TextSprite>(Window::addTextTo(area, text, 7, 9, 0xFF0000, 2, 40));
  EXPECT_EQ(shown->text.get(), text.get());
  EXPECT_EQ(shown->scale, 2);
  EXPECT_EQ(shown->placer->width, 40);
  EXPECT_EQ(shown->placer->alignment, 1);
  // Red 0xFF0000 has no green part, so the tint scales green by 0.
  EXPECT_EQ(shown->getColorTransform()->greenMultiplier, 0);
  EXPECT_EQ(shown->get_x(), 7);
  EXPECT_EQ(shown->get_y(), 9);
  EXPECT_EQ(area->getChildAt(area->get_numChildren() - 1).get(), shown.get());
  // There is no parent to add the sprite to, and the call throws instead of returning an
  // unattached one.
  EXPECT_THROW(Window::addTextTo(nullptr, text, 0, 0, 0xFFFFFF), rt::Throw);
}

}  // namespace
