/*
 * Checks that engine events carry their type and payload the same way whether they are built
 * directly, created through the class registry or read by field name. Payloads are written through
 * one path and read back through another, so a field name bound to the wrong member shows up as a
 * mismatch. One test also sends an event through a dispatcher to see what a listener receives.
 */
#include <gtest/gtest.h>

#include "orvexfl/events/ControllerAxisEvent.hpp"
#include "orvexfl/events/ControllerButtonEvent.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using namespace orvexfl::events;
using rt::Dynamic;

namespace {

rt::Ref<rt::Object> createByName(const char* name, std::initializer_list<Dynamic> args) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
  EXPECT_NE(ci, nullptr) << name;
  // An initializer_list gives only const access to its elements, so they are copied into a vector,
  // which stays alive until create returns.
  std::vector<Dynamic> v(args);
  return ci->create(rt::Args(v.data(), v.size()));
}

}  // namespace

TEST(EngineEvents, ObjectEventPayloadIsOneFieldUnderTwoNames) {
  auto payload = rt::anon({{"a", 1}});
  auto e = rt::make<ObjectEvent>("updated", Dynamic(payload));
  EXPECT_EQ(e->type, "updated");
  EXPECT_FALSE(e->bubbles);
  EXPECT_FALSE(e->cancelable);
  EXPECT_EQ(rt::Reflect::field(e, "data").object(), payload.get());
  EXPECT_EQ(rt::Reflect::field(e, "value").object(), payload.get());
  // A write through an alias has to reach the C++ member itself. The payload is a Dynamic, so an
  // int can replace the object held before.
  rt::Reflect::setField(e, "value", 7);
  EXPECT_EQ(e->data.toInt(), 7);
  EXPECT_EQ(rt::Reflect::field(e, "data").toInt(), 7);
  // Renderers read the payload as `object`: the same field.
  EXPECT_EQ(rt::Reflect::field(e, "object").toInt(), 7);
  rt::Reflect::setField(e, "object", 8);
  EXPECT_EQ(e->data.toInt(), 8);
  EXPECT_EQ(rt::Reflect::field(e, "value").toInt(), 8);
}

TEST(EngineEvents, ObjectEventWithNullValueDeliversNull) {
  auto d = rt::make<rt::EventDispatcher>();
  int calls = 0;
  // Starts non-null, so a null afterwards can only have come from the listener.
  Dynamic seen = 1;
  d->addEventListener("removed", rt::fn([&](rt::Ref<rt::Event> ev) {
                        ++calls;
                        seen = rt::Reflect::field(ev, "value");
                      }));
  d->dispatchEvent(rt::make<ObjectEvent>("removed", Dynamic()));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(seen.isNull());
}

// Every class is creatable by name with its payload in declaration order, and
// every payload field reads back by name.
TEST(EngineEvents, CreatedByNameWithArgumentsInOrder) {
  struct Case {
    const char* cls;
    // The first argument is the event type and the rest are the payload, so fields starts at the
    // second: for TEvent, 0 is id and 1.5 is stageX.
    std::initializer_list<Dynamic> args;
    std::vector<std::pair<const char*, Dynamic>> fields;
  };
  const Case cases[] = {
      {"com.tamsinvoll.orvexfl.events.ObjectEvent", {"x", "pay"}, {{"data", "pay"}, {"value", "pay"}}},
      {"com.tamsinvoll.orvexfl.events.IntEvent", {"x", 42}, {{"value", 42}}},
      {"com.tamsinvoll.orvexfl.events.FloatEvent", {"tick", 0.5}, {{"value", 0.5}}},
      {"com.tamsinvoll.orvexfl.events.TEvent",
       {"touch_down", 0, 1.5, 2.5, 5},
       {{"id", 0}, {"stageX", 1.5}, {"stageY", 2.5}, {"modifiers", 5}}},
      {"com.tamsinvoll.orvexfl.events.ControllerAxisEvent",
       {"axis_move", 1, 2, -0.25, 0.75},
       {{"id", 1}, {"axis", 2}, {"x", -0.25}, {"y", 0.75}}},
      {"com.tamsinvoll.orvexfl.events.ControllerButtonEvent", {"button_down", 3, 9}, {{"id", 3}, {"button", 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    auto o = createByName(c.cls, c.args);
    auto e = rt::cast<rt::Event>(o);
    EXPECT_EQ(e->type, c.args.begin()->toString());
    EXPECT_FALSE(e->bubbles);
    EXPECT_FALSE(e->cancelable);
    for (const auto& [name, want] : c.fields) EXPECT_EQ(rt::Reflect::field(o, name), want) << name;
    // Blank creation works too (events created by code from the network).
    EXPECT_NE(rt::ClassInfo::byName(c.cls)->createEmpty(), nullptr);
  }
}

TEST(EngineEvents, TEventModifierBits) {
  // The modifiers are separate bits that combine with OR: SHIFT and ALT together give 5, which
  // leaves bit 2 for CONTROL.
  auto e = rt::make<TEvent>("touch_down", 0, 10.0, 20.0, TEvent::SHIFT | TEvent::ALT);
  EXPECT_EQ(e->modifiers, 5);
  rt::Reflect::setField(e, "modifiers", 2);
  EXPECT_EQ(e->modifiers, TEvent::CONTROL);
}
