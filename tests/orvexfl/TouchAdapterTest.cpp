// The touch adapter: mouse events re-announced as touch events with their
// modifiers, stopping, and the action-key flag around its dispatches.
#include <gtest/gtest.h>

#include "FrameTestSupport.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace orvexfl;
using orvexfl::events::TEvent;
using orvexfl::test::FrameTest;
using rt::Ref;

namespace {

// Sends mouse events through the stage and records the touch events that an adapter dispatches in
// answer. Each test gets a new adapter, made after the base fixture is set up and released before
// it is torn down. One listener serves all three touch types: it stores the event, notes the
// static action-key flag while the dispatch is still running, and stops the event when the test
// has set the switch for it.
class TouchAdapterTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    adapter = rt::make<TouchAdapter>();
    for (rt::Atom type : {"touch_down", "touch_move", "touch_up"})
      adapter->addEventListener(type, rt::nativeFunction([this](rt::Args a) {
                                  Ref<TEvent> t(dynamic_cast<TEvent*>(a[0].object()));
                                  seen.push_back(t);
                                  flagDuring = TouchAdapter::__is_action_key;
                                  if (stop) t->stopPropagation();
                                  return rt::Dynamic();
                                }));
  }
  void TearDown() override {
    adapter = nullptr;
    FrameTest::TearDown();
  }
  Ref<TouchAdapter> adapter;
  std::vector<Ref<TEvent>> seen;
  bool flagDuring = false;
  bool stop = false;
};

// The modifiers form a bit set in which shift is 1, ctrl is 2 and alt is 4, so alt with shift
// gives 4 + 1 = 5 and all three give 7.
struct ModifierCase {
  bool ctrl, alt, shift;
  int32_t expected;
};

TEST_F(TouchAdapterTest, MouseEventsBecomeTouchEventsWithModifiers) {
  // Making an adapter is enough to set the shared instance.
  EXPECT_EQ(TouchAdapter::instance.get(), adapter.get());
  auto stage = platform::Lib::stage();
  const ModifierCase cases[] = {
      {false, false, false, 0}, {false, false, true, 1}, {true, false, false, 2},
      {true, false, true, 3},   {false, true, true, 5},  {true, true, true, 7},
  };
  for (const ModifierCase& c : cases) {
    // Without this the list would grow from case to case and the size check would fail on the
    // second one.
    seen.clear();
    stage->__mouseEvent("mouseDown", 30, 40, true, 0, c.ctrl, c.alt, c.shift);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]->modifiers, c.expected);
  }
  seen.clear();
  stage->__mouseEvent("mouseMove", 5.5, 6.5, false);  // no button held: still a move
  stage->__mouseEvent("mouseUp", 7, 8, false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0]->type, "touch_move");
  EXPECT_EQ(seen[1]->type, "touch_up");
  // The mouse stands in as a single touch, so its events share the id 0.
  for (const auto& t : seen) EXPECT_EQ(t->id, 0);
  EXPECT_DOUBLE_EQ(seen[0]->stageX, 5.5);
  EXPECT_DOUBLE_EQ(seen[0]->stageY, 6.5);
  EXPECT_FALSE(seen[0]->bubbles);
}

TEST_F(TouchAdapterTest, StoppingTheTouchStopsTheMouseEventAtTheStage) {
  auto stage = platform::Lib::stage();
  auto target = rt::make<platform::display::Sprite>();
  // The filled rectangle gives the sprite an area that the press at 10, 10 can hit.
  target->get_graphics()->beginFill(0, 1);
  target->get_graphics()->drawRect(0, 0, 100, 100);
  platform::Lib::current()->addChild(target);
  std::vector<std::string> order;
  target->addEventListener("mouseDown", rt::nativeFunction([&](rt::Args) {
                             order.push_back("target");
                             return rt::Dynamic();
                           }));
  // Added with the default priority, and after the adapter was made. It hears the event only if
  // the adapter's handling at the stage lets it pass.
  stage->addEventListener("mouseDown", rt::nativeFunction([&](rt::Args) {
                            order.push_back("stage priority 0");
                            return rt::Dynamic();
                          }));
  stage->__mouseEvent("mouseDown", 10, 10, true);
  EXPECT_EQ(order, (std::vector<std::string>{"target", "stage priority 0"}));
  order.clear();
  stop = true;
  stage->__mouseEvent("mouseDown", 10, 10, true);
  // The target still hears the press because it comes before the stage on the event's way up;
  // stopping the touch only cuts off what would follow at the stage.
  EXPECT_EQ(order, (std::vector<std::string>{"target"}));
  // One touch from each press: the second was dispatched too, and stopped during its dispatch.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TouchAdapterTest, TheActionKeyFlagIsRaisedDuringDispatchAndFalseAfter) {
  // A dispatch ends by setting the flag to false and does not bring back the earlier value, so
  // this true is lost.
  TouchAdapter::__is_action_key = true;  // set by someone else before
  adapter->dispatchEvent(rt::make<TEvent>("touch_down", 0, 1, 2, 0));
  EXPECT_TRUE(flagDuring);
  EXPECT_FALSE(TouchAdapter::__is_action_key);

  // The listener's exception must reach the caller, but the flag has to be lowered on the way out,
  // or later code would believe that a dispatch is still running.
  adapter->addEventListener("boom", rt::nativeFunction([](rt::Args) -> rt::Dynamic { rt::throwString("boom"); }));
  EXPECT_THROW(adapter->dispatchEvent(rt::make<rt::Event>("boom")), rt::Throw);
  EXPECT_FALSE(TouchAdapter::__is_action_key);

  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.TouchAdapter")->value());
  // The write by name must reach the same static that the C++ code reads, not a copy.
  rt::Reflect::setField(cls, "__is_action_key", true);
  EXPECT_TRUE(TouchAdapter::__is_action_key);
  EXPECT_EQ(rt::Reflect::field(cls, "instance").object(), adapter.get());
}

}  // namespace
