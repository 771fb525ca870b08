// The engine button: touch press and release with hit edges, layering under
// modal windows, key input, invisibility and the pressed state across a
// removal from the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.hpp"
#include "controls/Controller.hpp"
#include "controls/Gamepad.hpp"
#include "orvexfl/Button.hpp"
#include "orvexfl/EmptyDrawable.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/Window.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace orvexfl;
using orvexfl::test::FrameTest;
using rt::Ref;

namespace {

// Each test gets a fresh TouchAdapter and an empty log. The buttons' callbacks append their names
// to the log, so comparing one vector checks both which callbacks ran and in what order.
class ButtonTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    adapter = rt::make<TouchAdapter>();
    log.clear();
    // The hook is static and outlives the fixture, so it is cleared both before and after a test;
    // one left set would run, with a dead `this` in its logger, in the next test's releases.
    Button::globalOnRelease = nullptr;
  }
  void TearDown() override {
    Button::globalOnRelease = nullptr;
    adapter = nullptr;
    FrameTest::TearDown();
  }
  // The returned callback ignores its arguments. It copies `what` but holds a plain pointer to the
  // fixture, so it must not be called once the test is over.
  Ref<rt::Function> logger(std::string what) {
    return rt::nativeFunction([this, what](rt::Args) {
      log.push_back(what);
      return rt::Dynamic();
    });
  }
  // A 20 x 10 button at (10, 10) on the stage.
  Ref<Button> button(int32_t key = -1, const std::string& name = "") {
    // A key of -1 stands for no key. The name is put in front of both log entries, so "behind-"
    // gives "behind-press" and "behind-release" and two buttons can share one log.
    auto b = rt::make<Button>(logger(name + "press"), logger(name + "release"),
                              rt::make<SolidDrawable>(0xFF0000, 20, 10), key);
    b->set_x(10);
    b->set_y(10);
    platform::Lib::current()->addChild(b);
    return b;
  }
  // Sends the event straight to the adapter and returns whether a listener stopped it, which is
  // how the tests see that a button took the touch. The id tells pointers apart: a button keeps it
  // in its `touch` field from press to release.
  bool touch(rt::Atom type, double x, double y, int32_t id = 0) {
    auto e = rt::make<events::TEvent>(type, id, x, y, 0);
    adapter->dispatchEvent(e);
    return e->isImmediatePropagationStopped();
  }
  // Key events go to the stage, not to a button, because that is where a button with a key
  // registers its listener.
  static void key(rt::Atom type, int32_t code) {
    platform::Lib::stage()->dispatchEvent(rt::make<platform::events::KeyboardEvent>(type, true, false, 0, code));
  }
  Ref<TouchAdapter> adapter;
  std::vector<std::string> log;
};

TEST_F(ButtonTest, PressAndReleaseByTouch) {
  struct Case {
    double downX, downY, upX, upY;
    std::vector<std::string> expect;
  };
  const std::vector<std::string> both{"press", "release"}, none{};
  // The hit area includes its low edges and excludes its high ones: x runs from 10 up to but not
  // including 30, y from 10 up to but not including 20. So (29.5, 19.5) presses and (30, 15) does
  // not.
  for (const Case& c : {Case{10, 10, 15, 15, both},     // top-left edge is inside
                        Case{29.5, 19.5, 100, 100, both},  // released elsewhere still fires
                        Case{30, 15, 15, 15, none},     // x = _width is outside
                        Case{15, 20, 15, 15, none},     // y = _height is outside
                        Case{5, 15, 15, 15, none}}) {   // pressed outside, released inside
    auto b = button();
    // The cases share one fixture, so the log has to be emptied for each.
    log.clear();
    bool stoppedDown = touch("touch_down", c.downX, c.downY, 7);
    bool stoppedUp = touch("touch_up", c.upX, c.upY, 7);
    EXPECT_EQ(log, c.expect) << c.downX << "," << c.downY;
    // A press that misses must pass on unstopped, and so must the release that follows it, even
    // when that release lies over the button as in the last case.
    EXPECT_EQ(stoppedDown, !c.expect.empty());
    EXPECT_EQ(stoppedUp, !c.expect.empty());
    // -1 means that no pointer holds the button; it has to be back there after a hit as well as
    // after a miss.
    EXPECT_EQ(b->touch, -1);
    // The next case puts its button at the same place. If this one stayed on the stage, it could
    // take the touch first and spoil the result.
    platform::Lib::current()->removeChild(b);
  }
}

TEST_F(ButtonTest, ReleaseRunsTheGlobalHookFirstAndOnlyForTheSameTouch) {
  auto b = button();
  Button::globalOnRelease = logger("global");
  touch("touch_down", 15, 15, 3);
  EXPECT_EQ(b->touch, 3);
  // Pointer 3 holds the button, so lifting pointer 4 over it changes nothing: the log still has
  // only the press.
  touch("touch_up", 15, 15, 4);  // another pointer
  EXPECT_EQ(log, (std::vector<std::string>{"press"}));
  touch("touch_up", 15, 15, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "global", "release"}));
}

TEST_F(ButtonTest, RemovedWhilePressedDoesNotFireAfterBeingAddedAgain) {
  auto b = button();
  touch("touch_down", 15, 15);
  platform::Lib::current()->removeChild(b);
  // Leaving the stage forgets the held pointer. Without that, the later touch_up with the same id
  // 0 would match and fire a release for a press from before the removal.
  EXPECT_EQ(b->touch, -1);
  platform::Lib::current()->addChild(b);
  touch("touch_up", 15, 15);
  EXPECT_EQ(log, (std::vector<std::string>{"press"}));
  touch("touch_down", 15, 15);  // and it still works afterwards
  touch("touch_up", 15, 15);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "press", "release"}));
}

// A subclass whose destroy forgets the base's leaves its listeners on the
// touch adapter and the stage; once the button is dropped they neither call
// into it nor stay registered.
class ForgetfulButton : public Button {
 public:
  using Button::Button;
  void destroy(const Ref<rt::Event>&) override {}
};

TEST_F(ButtonTest, ADroppedButtonLeavesNoListenerBehind) {
  auto b = rt::make<ForgetfulButton>(logger("press"), logger("release"), rt::make<SolidDrawable>(0xFF0000, 20, 10),
                                     65);
  platform::Lib::current()->addChild(b);
  // The count is taken while the button is registered and compared relatively, so the test does
  // not depend on how many others listen to the adapter.
  const int32_t touchBefore = adapter->listenerCount(TouchAdapter::TOUCH_DOWN);
  platform::Lib::current()->removeChild(b);  // destroy skipped: still registered
  EXPECT_EQ(adapter->listenerCount(TouchAdapter::TOUCH_DOWN), touchBefore);
  // The weak reference shows that the listeners still registered do not keep the button alive: `b`
  // is the last strong reference, and clearing it must destroy the object.
  rt::WeakRef<ForgetfulButton> weak = b;
  b = nullptr;
  EXPECT_TRUE(weak.expired());
  // The entry goes when the button dies; no event has to be dispatched first to sweep it out.
  EXPECT_EQ(adapter->listenerCount(TouchAdapter::TOUCH_DOWN), touchBefore - 1);
  EXPECT_FALSE(touch("touch_down", 15, 15));
  key("keyDown", 65);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(platform::Lib::stage()->listenerCount(rt::Event::KEY_DOWN), 0);
}

TEST_F(ButtonTest, ModalWindowLayersTouches) {
  auto behind = button(-1, "behind-");
  auto w = rt::make<Window>(nullptr, nullptr, true, false, false);
  platform::Lib::current()->addChild(w);
  // The rest of the test rests on the window having raised the count to 2, so it stops here
  // otherwise.
  ASSERT_EQ(WindowCount::window_ct, 2);
  auto inside = rt::make<Button>(logger("inside-press"), logger("inside-release"),
                                 rt::make<SolidDrawable>(0, 20, 10));
  // The two buttons do not overlap: `inside` covers x 0 to 20 and y 0 to 10, `behind` covers x 10
  // to 30 and y 10 to 20. The point (15, 5) therefore hits only the first and (15, 15) only the
  // second.
  w->addChild(inside);  // at (0, 0) under the window at (0, 0)
  EXPECT_EQ(inside->getWindowCt(), 2);
  touch("touch_down", 15, 5);
  touch("touch_up", 15, 5);
  touch("touch_down", 15, 15);  // over `behind` only: the window swallows it
  touch("touch_up", 15, 15);
  EXPECT_EQ(log, (std::vector<std::string>{"inside-press", "inside-release"}));
  // With the window gone the same touch at (15, 15) reaches `behind` again, so it had only been
  // blocked, not unregistered. The log is not cleared, hence the four entries below.
  platform::Lib::current()->removeChild(w);
  touch("touch_down", 15, 15);
  touch("touch_up", 15, 15);
  EXPECT_EQ(log, (std::vector<std::string>{"inside-press", "inside-release", "behind-press", "behind-release"}));
  (void)behind;
}

TEST_F(ButtonTest, KeysAndVisibility) {
  // Counts are compared with the number found at the start, since others may be listening for keys
  // on the stage too.
  auto keyListeners = [] { return platform::Lib::stage()->listenerCount("keyDown"); };
  const int32_t before = keyListeners();
  auto none = button(-1, "none-");
  EXPECT_EQ(keyListeners(), before);  // no key: no keyboard listener
  platform::Lib::current()->removeChild(none);
  auto b = button(65);
  EXPECT_EQ(keyListeners(), before + 1);
  Button::globalOnRelease = logger("global");
  // Code 66 is not this button's key and must leave no trace in the log; 65 then gives the press,
  // the global hook and the release in the same order as a touch.
  key("keyDown", 66);
  key("keyDown", 65);
  key("keyUp", 65);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "global", "release"}));
  log.clear();
  b->set_visible(false);
  key("keyDown", 65);
  key("keyUp", 65);
  EXPECT_EQ(log, (std::vector<std::string>{"press"}));  // invisible: the release does nothing
  EXPECT_FALSE(touch("touch_down", 15, 15));             // nor is it hit by touches
  platform::Lib::current()->removeChild(b);
  // Removal takes the keyboard listener away, also when the button is invisible at that moment.
  EXPECT_EQ(keyListeners(), before);
}

TEST_F(ButtonTest, GamepadButtonsThroughTheToolkitsGamepad) {
  // The key is -1 and the last argument, 0, is the gamepad button, so presses in this test can
  // only come from the pad.
  auto make = [this] {
    auto b = rt::make<Button>(logger("press"), logger("release"), rt::make<SolidDrawable>(0xFF0000, 20, 10), -1, 0);
    platform::Lib::current()->addChild(b);
    return b;
  };
  auto early = make();  // no gamepad dispatcher yet: nothing registered, nothing fails
  platform::Lib::current()->removeChild(early);

  controls::Controller::layout = 0;
  // Creating the controller is what brings controls::Gamepad::instance into being. A button
  // registers with it when added to the stage, so the second button has to be made after this
  // line.
  auto controller = rt::create<controls::Controller>(nullptr, rt::Ref<rt::Array<rt::String>>());  // no store: defaults
  ASSERT_TRUE(controls::Gamepad::instance);
  auto b = make();
  // The pad connects after the button was added, so the button must also hear pads that appear
  // later.
  auto pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  // Pad button 1 is not the one asked for. Only button 0 may reach the log, which therefore holds
  // one press and one release.
  pad->__button(1, true);
  pad->__button(0, true);
  pad->__button(0, false);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
  pad->__disconnect();
}

TEST_F(ButtonTest, SizeComesFromTheDrawable) {
  struct Case {
    Ref<rt::Object> drawable;
    double w, h;
    int children;
  };
  // A solid drawable becomes a child and gives its size, an empty one gives only its size, and a
  // null one leaves the button at 0 x 0 without children.
  for (const Case& c : {Case{rt::make<SolidDrawable>(0, 30, 12), 30, 12, 1},
                        Case{rt::make<EmptyDrawable>(8, 4), 8, 4, 0}, Case{nullptr, 0, 0, 0}}) {
    auto b = rt::make<Button>(nullptr, nullptr, c.drawable);
    EXPECT_EQ(b->_width, c.w);
    EXPECT_EQ(b->_height, c.h);
    EXPECT_EQ(b->get_numChildren(), c.children);
    EXPECT_EQ(b->key, -1);
    EXPECT_EQ(b->controllerButton, -1);
  }
  // By name, with the optional key and gamepad button left out.
  rt::Dynamic args[] = {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(rt::make<EmptyDrawable>(5, 6))};
  // Three arguments are passed where the constructor can take five, so key and gamepad button must
  // get their defaults on this path too.
  Ref<rt::Object> made = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.Button")->create(args);
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(made), "key").toInt(), -1);
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(made), "_height").toFloat(), 6);
}

}  // namespace
