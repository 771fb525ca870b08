// Input through the stage: mouse hit-testing (topmost first, shapes handing
// the hit to their interactive parent, mouseEnabled / mouseChildren), the
// capture and bubbling order with stopPropagation, keys and text to the
// focus, focus events, resize and full-screen announcements.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/Lib.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/FocusEvent.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/events/TextEvent.hpp"
#include "runtime/Throw.hpp"

using namespace platform;
using namespace platform::display;
using platform::events::MouseEvent;
using rt::Ref;

namespace {

// Entries are joined with one space, so a whole dispatch reads as one line such as "stage:1
// inner:2".
struct StageInputLog {
  std::string text;
  void add(const std::string& s) { text += text.empty() ? s : " " + s; }
  // Reading also empties the log, so each expectation covers only what happened since the previous
  // take().
  std::string take() { return std::exchange(text, std::string()); }
};

// The rectangle starts at the sprite's own origin and x, y move the sprite, so in the parent's
// coordinates the box covers x to x + w and y to y + h.
Ref<Sprite> stageInputBox(const std::string& name, double x, double y, double w, double h) {
  auto s = rt::make<Sprite>();
  s->set_name(name.c_str());
  s->set_x(x);
  s->set_y(y);
  s->get_graphics()->beginFill(0xffffff);
  s->get_graphics()->drawRect(0, 0, w, h);
  return s;
}

class StageInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the stage exists, so whatever the stage and the test create has to be gone
    // again in TearDown.
    live_ = rt::Object::liveCount();
    stage_ = Lib::createStage(320, 200);
    root_ = Lib::current();
  }
  void TearDown() override {
    // The fixture's references, the library's state and the static error hook could each keep
    // objects alive, so all are let go before the count is compared. The test's own locals have
    // already ended by then.
    stage_ = nullptr;
    root_ = nullptr;
    Lib::reset();
    rt::EventDispatcher::criticalError = nullptr;
    EXPECT_EQ(rt::Object::liveCount(), live_) << "objects leaked";
  }
  // Logs "name:phase" for `type` on `d`; `then` may stop the event.
  void listen(rt::EventDispatcher& d, const std::string& name, rt::Atom type, bool capture = false,
              std::function<void(rt::Event&)> then = {}) {
    // The entry is written before `then` runs, so a listener that stops the event still appears in
    // the log. The closure holds copies of name and then, but a plain pointer to the fixture.
    d.addEventListener(type, rt::fn([this, name, then](Ref<rt::Event> e) {
                         log.add(name + ":" + std::to_string(e->eventPhase));
                         if (then) then(*e);
                       }),
                       capture);
  }
  std::string targetName(double x, double y) {
    Ref<InteractiveObject> t = stage_->__hitTarget(x, y);
    // The stage is recognised by identity and reported under a fixed word, so the tests don't
    // depend on whatever name it carries.
    return t.get() == stage_.get() ? "stage" : t->get_name().c_str();
  }
  int64_t live_ = 0;
  Ref<Stage> stage_;
  Ref<Sprite> root_;
  StageInputLog log;
};

TEST_F(StageInputTest, TheTopmostVisibleContentTakesTheMouse) {
  root_->set_name("root");
  auto back = stageInputBox("back", 0, 0, 100, 100);
  auto front = stageInputBox("front", 50, 50, 100, 100);
  root_->addChild(back);
  root_->addChild(front);
  // (10, 10) lies only in back. (60, 60) lies in both boxes, since back spans 0 to 100 and front
  // 50 to 150, and the child added later wins. (200, 10) is in neither, which leaves the stage.
  EXPECT_EQ(targetName(10, 10), "back");
  EXPECT_EQ(targetName(60, 60), "front");
  EXPECT_EQ(targetName(200, 10), "stage");
  front->set_visible(false);
  EXPECT_EQ(targetName(60, 60), "back");
  front->set_visible(true);
  front->mouseEnabled = false;  // its own drawing no longer takes hits...
  // The point is also inside back, but the hit doesn't fall through to the sibling underneath:
  // front is still what was hit, and only the receiver changes.
  EXPECT_EQ(targetName(60, 60), "root");  // ...and the parent takes them

  // A shape hands its hit to the nearest interactive ancestor; a container
  // with mouseChildren off takes its children's hits.
  auto holder = stageInputBox("holder", 200, 100, 10, 10);
  auto shape = rt::make<Shape>();
  shape->get_graphics()->beginFill(0);
  // On the stage this covers x 220 to 250 and y 120 to 150. The point (225, 125) is thus outside
  // holder's own 10 x 10 fill, and a hit there can come only from the shape.
  shape->get_graphics()->drawRect(20, 20, 30, 30);
  holder->addChild(shape);
  // Placed at (200, 160) on the stage, clear of both the shape and holder's fill, so that (205,
  // 165) tests the child alone before and after mouseChildren changes.
  auto kid = stageInputBox("kid", 0, 60, 10, 10);
  holder->addChild(kid);
  root_->addChild(holder);
  EXPECT_EQ(targetName(225, 125), "holder");
  EXPECT_EQ(targetName(205, 165), "kid");
  holder->mouseChildren = false;
  EXPECT_EQ(targetName(205, 165), "holder");
}

TEST_F(StageInputTest, MouseEventsGoDownInCaptureThenBubbleUpToTheStage) {
  auto outer = stageInputBox("outer", 10, 10, 100, 100);
  auto inner = stageInputBox("inner", 5, 5, 20, 20);
  outer->addChild(inner);
  root_->addChild(outer);
  // Capture listeners go on the stage and outer only. The root sprite is on the path too, but it
  // has no listener and so leaves no entry in the log.
  for (auto* d : {static_cast<rt::EventDispatcher*>(stage_.get()), static_cast<rt::EventDispatcher*>(outer.get())})
    listen(*d, d == stage_.get() ? "stage" : "outer", MouseEvent::MOUSE_DOWN, true);
  listen(*inner, "inner", MouseEvent::MOUSE_DOWN);
  listen(*outer, "outer", MouseEvent::MOUSE_DOWN);
  listen(*stage_, "stage", MouseEvent::MOUSE_DOWN);
  double localX = -1, stageX = -1;
  // inner sits at 10 + 5 = 15 on the stage, so a press at stage x 20 is local x 5, while stageX
  // stays 20.
  inner->addEventListener(MouseEvent::MOUSE_DOWN, rt::fn([&](Ref<MouseEvent> e) {
                            localX = e->localX;
                            stageX = e->stageX;
                          }));
  EXPECT_TRUE(stage_->__mouseEvent(MouseEvent::MOUSE_DOWN, 20, 18, true));
  // The digit is the event phase: 1 on the way down, 2 at the target, 3 on the way up.
  EXPECT_EQ(log.take(), "stage:1 outer:1 inner:2 outer:3 stage:3");
  EXPECT_EQ(localX, 5);
  EXPECT_EQ(stageX, 20);

  // stopPropagation lets the rest of that object's listeners run, then ends.
  listen(*outer, "outer2", MouseEvent::MOUSE_DOWN, false, [](rt::Event& e) { e.stopPropagation(); });
  stage_->__mouseEvent(MouseEvent::MOUSE_DOWN, 20, 18, true);
  // outer2 was added after outer and logs before it stops the event, so both show. Only the
  // stage's bubbling entry is gone.
  EXPECT_EQ(log.take(), "stage:1 outer:1 inner:2 outer:3 outer2:3");
  // stopImmediatePropagation in the capture phase ends it at once.
  listen(*stage_, "stop", MouseEvent::MOUSE_DOWN, true, [](rt::Event& e) { e.stopImmediatePropagation(); });
  stage_->__mouseEvent(MouseEvent::MOUSE_DOWN, 20, 18, true);
  // The stage's first capture listener was registered before "stop" and has already run. outer's
  // capture listener, the target and the bubbling listeners get nothing.
  EXPECT_EQ(log.take(), "stage:1 stop:1");
}

TEST_F(StageInputTest, EventsThatDoNotBubbleStayAtTheTarget) {
  auto outer = stageInputBox("outer", 0, 0, 10, 10);
  auto inner = stageInputBox("inner", 0, 0, 10, 10);
  outer->addChild(inner);
  listen(*outer, "outer", "tick");
  listen(*outer, "outerCapture", "tick", true);
  listen(*inner, "inner", "tick");
  // Built from the type alone, the event does not bubble. That keeps it from outer's capture
  // listener as well as from the ordinary one, so only the target's entry is expected.
  inner->dispatchEvent(rt::make<rt::Event>("tick"));
  EXPECT_EQ(log.take(), "inner:2");
}

TEST_F(StageInputTest, KeysAndTextGoToTheFocusAndBubbleToTheStage) {
  auto field = stageInputBox("field", 0, 0, 10, 10);
  root_->addChild(field);
  int keyCode = 0;
  std::string typed;
  stage_->addEventListener(events::KeyboardEvent::KEY_DOWN, rt::fn([&](Ref<events::KeyboardEvent> e) {
                             keyCode = e->keyCode;
                             // The listener sits on the stage in both cases, so it is the event's
                             // target that tells whether the key started at the focused field or
                             // at the stage itself.
                             log.add(e->target.get() == field.get() ? "at-field" : "at-stage");
                           }));
  field->addEventListener(events::TextEvent::TEXT_INPUT,
                          rt::fn([&](Ref<events::TextEvent> e) { typed += e->text.c_str(); }));
  // Nothing has the focus yet, so the stage is the target.
  stage_->__keyEvent(events::KeyboardEvent::KEY_DOWN, 65, 'a');
  EXPECT_EQ(log.take(), "at-stage");
  EXPECT_EQ(keyCode, 65);

  listen(*field, "in", events::FocusEvent::FOCUS_IN);
  listen(*field, "out", events::FocusEvent::FOCUS_OUT);
  stage_->set_focus(field);
  EXPECT_EQ(log.take(), "in:2");
  stage_->__keyEvent(events::KeyboardEvent::KEY_DOWN, 13);
  // An "h" and the two UTF-8 bytes of an accented e. The text must arrive with both bytes intact.
  // Its listener writes to typed, not to the log, so the log shows just the key.
  stage_->__textInput("h\xc3\xa9");
  EXPECT_EQ(log.take(), "at-field");
  EXPECT_EQ(keyCode, 13);
  EXPECT_EQ(typed, "h\xc3\xa9");
  stage_->set_focus(nullptr);
  EXPECT_EQ(log.take(), "out:2");
  stage_->set_focus(rt::make<Sprite>());  // not on the stage: no focus
  EXPECT_EQ(stage_->get_focus(), nullptr);
}

TEST_F(StageInputTest, ResizeAndFullScreenAreAnnouncedOnlyOnChange) {
  listen(*stage_, "resize", rt::Event::RESIZE);
  // The same size SetUp gave the stage, so nothing is announced.
  stage_->__resize(320, 200);
  EXPECT_EQ(log.take(), "");
  stage_->__resize(1000, 720);
  EXPECT_EQ(log.take(), "resize:2");
  EXPECT_EQ(stage_->get_stageWidth(), 1000);

  bool full = false;
  // full becomes true only if both flags are set, and it is rewritten by each event. The later
  // check for false therefore also proves that a second event arrived.
  stage_->addEventListener(events::FullScreenEvent::FULL_SCREEN,
                           rt::fn([&](Ref<events::FullScreenEvent> e) { full = e->fullScreen && e->interactive; }));
  stage_->set_displayState(Stage::FULL_SCREEN_INTERACTIVE);  // headless: at once
  EXPECT_TRUE(full);
  EXPECT_EQ(stage_->get_displayState(), Stage::FULL_SCREEN_INTERACTIVE);
  EXPECT_THROW(stage_->set_displayState("huge"), rt::Throw);

  // With a window, the request goes to it and the state follows its answer.
  rt::String asked;
  stage_->displayStateHandler = [&](const rt::String& s) { asked = s; };
  stage_->set_displayState(Stage::NORMAL);
  // Asking for the normal state only passes the request on. The stage keeps reporting full screen
  // until __displayStateChanged confirms the change.
  EXPECT_EQ(asked, Stage::NORMAL);
  EXPECT_EQ(stage_->get_displayState(), Stage::FULL_SCREEN_INTERACTIVE);
  stage_->__displayStateChanged(Stage::NORMAL);
  EXPECT_FALSE(full);
  // The handler refers to the local `asked`, while the stage lives on until TearDown, so it is
  // removed before that variable ends.
  stage_->displayStateHandler = nullptr;
}

TEST_F(StageInputTest, InputListenerErrorsGoToTheCriticalHook) {
  std::string caught;
  rt::EventDispatcher::criticalError = rt::fn([&](rt::Dynamic v) { caught = v.toString().c_str(); });
  stage_->addEventListener(MouseEvent::MOUSE_WHEEL, rt::fn([](Ref<rt::Event>) { rt::throwString("wheel"); }));
  // The listener's throw doesn't reach the caller: the call returns false and the thrown value
  // goes to the hook, whose text is checked next.
  EXPECT_FALSE(stage_->__mouseEvent(MouseEvent::MOUSE_WHEEL, 1, 1, false, -3));
  EXPECT_EQ(caught, "wheel");
}

}  // namespace
