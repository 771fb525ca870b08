// The platform's event classes: created by name with their defaults, cloned
// with their fields, never-bubbling kinds.
#include <gtest/gtest.h>

#include "platform/events/FocusEvent.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/events/GamepadEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/events/TextEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace platform::events;
using rt::Ref;

namespace {

// Arguments are positional, as in a script's constructor call. The list is copied to a vector
// because rt::Args is built from a pointer and a size, and the vector stays alive until create
// returns.
rt::Dynamic create(const char* name, std::initializer_list<rt::Dynamic> args) {
  std::vector<rt::Dynamic> v(args);
  return rt::Dynamic(rt::ClassInfo::byName(name)->create(rt::Args(v.data(), v.size())));
}

TEST(EventsTest, CreatedByNameWithTheirDefaults) {
  rt::Dynamic k = create("platform.events.KeyboardEvent", {"keyDown"});
  EXPECT_TRUE(rt::Reflect::field(k, "bubbles").toBool());
  EXPECT_EQ(rt::Reflect::field(k, "keyCode").toInt(), 0);
  // The null in second place stands for an argument left out, so bubbles still takes its default
  // of true while the later values keep their positions.
  rt::Dynamic m = create("platform.events.MouseEvent", {"mouseWheel", rt::Dynamic(), false, 3, 4, true});
  EXPECT_TRUE(rt::Reflect::field(m, "bubbles").toBool());
  EXPECT_EQ(rt::Reflect::field(m, "localY").toFloat(), 4);
  EXPECT_TRUE(rt::Reflect::field(m, "ctrlKey").toBool());
  rt::Dynamic t = create("platform.events.TextEvent", {"textInput"});
  EXPECT_EQ(rt::Reflect::field(t, "text").toString(), "");
  rt::Dynamic f = create("platform.events.FullScreenEvent", {"fullScreen", false, false, true, true});
  EXPECT_TRUE(rt::Reflect::field(f, "interactive").toBool());
  // The null leaves button at -1, and 0.5 arrives as value. No argument asks for bubbling, and the
  // event reports false.
  rt::Dynamic g = create("platform.events.GamepadEvent", {"gamepadAxisMove", 2, rt::Dynamic(), 4, 0.5});
  EXPECT_EQ(rt::Reflect::field(g, "button").toInt(), -1);
  EXPECT_EQ(rt::Reflect::field(g, "value").toFloat(), 0.5);
  EXPECT_FALSE(rt::Reflect::field(g, "bubbles").toBool());
}

TEST(EventsTest, ClonesCarryTheirFields) {
  // The character code comes before the key code: 97 is "a", 65 the key. Differing values make a
  // swap in clone() show up.
  auto k = rt::make<KeyboardEvent>(KeyboardEvent::KEY_UP, true, false, 97, 65, true, false, true);
  auto kc = rt::cast<KeyboardEvent>(k->clone());
  EXPECT_EQ(kc->keyCode, 65);
  EXPECT_EQ(kc->charCode, 97);
  EXPECT_TRUE(kc->shiftKey);
  auto m = rt::make<MouseEvent>(MouseEvent::RIGHT_MOUSE_DOWN);
  // Set after construction, so a clone that only repeated the constructor's arguments would lose
  // them.
  m->stageX = 12;
  m->delta = -2;
  auto mc = rt::cast<MouseEvent>(m->clone());
  EXPECT_EQ(mc->stageX, 12);
  EXPECT_EQ(mc->delta, -2);
  EXPECT_EQ(mc->type, "rightMouseDown");
  auto fo = rt::make<FocusEvent>(FocusEvent::FOCUS_IN, true, false, k);
  // Compared by pointer: the clone refers to the same related object and does not copy it.
  EXPECT_EQ(rt::cast<FocusEvent>(fo->clone())->relatedObject.get(), k.get());
  EXPECT_EQ(rt::cast<TextEvent>(rt::make<TextEvent>("textInput", true, false, "x")->clone())->text, "x");
}

}  // namespace
