// Signs: their text as a label that announces its changes, what hovering
// shows, and the text in the object record.

#include "mining/world/SignObject.hpp"

#include <string>

#include "mining/world/ILabelled.hpp"
#include "mining/world/support/PlacedItems.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::world::ILabelled;
using mining::world::SignObject;

namespace {

// Makes signs from an item definition and checks their text in three places: as a label that sends
// an event when it changes, as a tooltip while a player hovers, and as part of the saved record.
// Expected records are put together byte by byte with RecordWriter, so writing and reading are
// each checked against the layout and not just against each other. Null and empty text are
// separate values throughout, both for the event and in the record.
class SignObjectTest : public placedtest::PlacedItemsFixture {
 protected:
  // The position of 32 and 48 is what the save and load test expects to get back.
  rt::Ref<SignObject> sign() {
    rt::Ref<mining::world::ItemObjectInfo> d = placeable("<item id='sign' object='sign'/>");
    return rt::cast<SignObject>(d->create(rt::Dynamic(32), rt::Dynamic(48)));
  }
  // Counts "change_label" on the object.
  int* countLabels(const rt::Ref<rt::EventDispatcher>& o) {
    auto n = std::make_shared<int>(0);
    // The fixture keeps a share of the counter, so the plain pointer returned below stays valid
    // for the whole test, even if the object and its listener are gone.
    counters.push_back(n);
    o->addEventListener(mining::world::Object::CHANGE_LABEL, rt::nativeFunction([n](rt::Args) {
                          ++*n;
                          return rt::Dynamic();
                        }));
    return n.get();
  }
  static std::string shown(const rt::Ref<SignObject>& s) {
    return s->messageTooltip ? "box" : "";
  }
  std::vector<std::shared_ptr<int>> counters;
};

TEST_F(SignObjectTest, ANewSignHasTheEmptyTextAndHoveringShowsNothing) {
  rt::Ref<SignObject> s = sign();
  EXPECT_EQ(s->message.std(), "");
  EXPECT_FALSE(s->message.isNull());
  ASSERT_TRUE(ILabelled::of(s));
  EXPECT_EQ(ILabelled::of(s)->getLabel().std(), "");
  rt::Ref<mining::Player> p = local();
  s->onOver(p);
  EXPECT_FALSE(s->messageTooltip);
}

// Both setters lead to the same event. The count goes 1 for "Hello", still 1 for its repeat, 2 for
// "Bye", 3 for null and 4 for the empty text, since null and empty count as different.
TEST_F(SignObjectTest, EveryNewTextIsAnnouncedOnceTheSameTextNever) {
  rt::Ref<SignObject> s = sign();
  int* n = countLabels(s);
  s->set_message(rt::String("Hello"));
  s->set_message(rt::String("Hello"));
  EXPECT_EQ(*n, 1);
  s->setLabel(rt::String("Bye"));
  EXPECT_EQ(*n, 2);
  s->setLabel(rt::String());
  EXPECT_EQ(*n, 3);
  EXPECT_TRUE(s->getLabel().isNull());
  s->setLabel(rt::String(""));
  EXPECT_EQ(*n, 4);
}

TEST_F(SignObjectTest, HoveringShowsTheCurrentTextBrokenAtBackslashNAndLeavingFadesIt) {
  rt::Ref<SignObject> s = sign();
  rt::Ref<mining::Player> p = local();
  // The C++ literal holds a backslash followed by the letter n, not a line break.
  s->setLabel(rt::String("North\\nMine"));
  s->onOver(p);
  ASSERT_TRUE(s->messageTooltip);
  // The sign lets go of its tooltip as soon as the player leaves, while the box itself is gone
  // from its parent only after some frames. This reference allows that to be checked, and keeps
  // the address from being used again before the last comparison.
  rt::Ref<orvexfl::ui::Tooltip> box = s->messageTooltip;
  s->onOut(p);
  EXPECT_FALSE(s->messageTooltip);
  frame(11);
  EXPECT_FALSE(box->get_parent());
  s->setLabel(rt::String("South"));
  s->onOver(p);
  EXPECT_TRUE(s->messageTooltip);
  EXPECT_NE(s->messageTooltip.get(), box.get());
}

TEST_F(SignObjectTest, TheTextFollowsTheObjectRecord) {
  struct Case {
    const char* text;  // null: no text
    bool null;
  } cases[] = {{"Welcome", false}, {"", false}, {nullptr, true}, {"Grüße", false}};
  for (const Case& c : cases) {
    rt::Ref<SignObject> s = sign();
    s->health = 3;
    s->set_message(c.null ? rt::String() : rt::String(c.text));
    auto out = rt::make<rt::io::BytesOutput>();
    s->write(out);
    model_test::RecordWriter want;
    // The record is the health in two bytes and then the text, where 0xFFFF stands in place of a
    // length when the text is null.
    want.u16(3);
    if (c.null)
      want.u16(0xFFFF);
    else
      want.name(c.text);
    EXPECT_EQ(model_test::bytesOf(out), want.bytes) << (c.text ? c.text : "null");

    rt::Ref<SignObject> back = sign();
    // This reads the bytes built by hand, not those from write, so a mistake made alike in both
    // directions cannot hide.
    back->read(want.input(), 81);
    EXPECT_EQ(back->health, 3);
    EXPECT_EQ(back->message.isNull(), c.null);
    if (!c.null) { EXPECT_EQ(back->message.std(), c.text); }
  }
}

TEST_F(SignObjectTest, ASavedSignLoadsBackAsASignWithItsText) {
  rt::Ref<SignObject> s = sign();
  s->set_message(rt::String("Deep shaft"));
  auto out = rt::make<rt::io::BytesOutput>();
  mining::world::Object::save(s, out, true);
  rt::Ref<mining::world::Object> back;
  mining::world::Object::load(rt::make<rt::io::BytesInput>(out->getBytes()), 81,
                              rt::fn([&](rt::Ref<mining::world::Object> got) { back = got; }));
  rt::Ref<SignObject> copy = rt::as<SignObject>(back);
  // The bytes from write hold just health and text, so the type and position checked here depend
  // on what Object::save puts around them.
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->message.std(), "Deep shaft");
  EXPECT_EQ(copy->xPos, 32);
  EXPECT_EQ(copy->yTile, 48);
}

TEST_F(SignObjectTest, ARecordEndingBeforeTheTextKeepsTheSign) {
  model_test::RecordWriter cut;
  cut.u16(4).u8(3);  // health, then one byte of a length
  rt::Ref<SignObject> s = sign();
  s->set_message(rt::String("old"));
  s->read(cut.input(), 81);
  EXPECT_EQ(s->health, 4);
  // The old text is replaced, not kept, while the health read before the end still counts.
  EXPECT_EQ(s->message.std(), "");
  EXPECT_TRUE(areatest::AreaFixture::logged("Sign record ends before its text: sign"));
}

TEST_F(SignObjectTest, ATextTooLongForTheRecordIsCutAtACharacterBoundary) {
  rt::Ref<SignObject> s = sign();
  // The single "a" makes the length odd before two-byte characters are added, so a limit of 65000
  // falls inside a "ü". A cut has to step back to 64999 bytes to end on a whole character.
  std::string text = "a";
  while (static_cast<int>(text.size()) < SignObject::MAX_MESSAGE_BYTES) text += "ü";  // two bytes each
  text += "tail";
  s->set_message(rt::String(text));
  auto out = rt::make<rt::io::BytesOutput>();
  s->write(out);
  rt::Ref<SignObject> back = sign();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_LE(static_cast<int>(back->message.std().size()), SignObject::MAX_MESSAGE_BYTES);
  EXPECT_EQ(back->message.std(), text.substr(0, back->message.std().size()));
  // The last byte has to be the second one of "ü"; the first one alone would be half a character.
  EXPECT_EQ(back->message.std().back(), "ü"[1]);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Sign text cut to 65000 bytes"));
}

TEST_F(SignObjectTest, VehiclesAreLabelledToo) {
  auto v = rt::make<mining::world::vehicle::Vehicle>(rt::Ref<mining::world::vehicle::VehicleInfo>());
  // The label is reached through a plain pointer into the vehicle, so v has to stay alive while l
  // is used.
  ILabelled* l = ILabelled::of(v);
  ASSERT_TRUE(l);
  int* n = countLabels(v);
  l->setLabel(rt::String("Rusty"));
  l->setLabel(rt::String("Rusty"));
  EXPECT_EQ(*n, 1);
  EXPECT_EQ(l->getLabel().std(), "Rusty");
}

}  // namespace
