// The vanity and sticky-item events: their bodies against the session's
// user list, the copy's vanity slot and sticky flags on the game that
// receives them, and where the host sends them (vanity on to every other
// game, sticky flags nowhere).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ChangeVanityEvent.hpp"
#include "mining/network/event/StickyChanged.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Item;
using mining::network::Server;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// Runs on the base fixture, where bob is the remote player whose copy the received events change
// and hostPlayer is the receiving game's own player. It adds one known item and a log of sticky
// announcements.
class VanityStickyEventsTest : public nettest::RemoteCopyFixture {
 protected:
  // The base SetUp has to be called explicitly, since gtest does not chain overrides, and it goes
  // first because the listener below needs bob.
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    hat = def("<item id='hat' slot='head'/>");
    bob->addEventListener(mining::Player::STICKY_CHANGED, rt::fn([this](rt::Ref<rt::Event> e) {
      announced.push_back(rt::as<orvexfl::events::ObjectEvent>(e)->data.toString().std());
    }));
  }
  // Gives a null ref when the slot is empty, so the tests use the result directly as worn or not
  // worn.
  rt::Ref<Item> vanityHead() { return bob->vanity->getItem(rt::String("vanity_head")); }

  rt::Ref<mining::item::ItemInfo> hat;
  // Keys carried by bob's STICKY_CHANGED events, oldest first. It is never cleared within a test,
  // so expectations on it are cumulative.
  std::vector<std::string> announced;
};

// The leading 1 in each body is bob's index in the session's user list, not a length. An item
// record is the id, a two-byte value with the low byte first, then the custom name, so 0x0102 is
// written as {2, 1}. FF FF stands for a null string, and in place of the id it means no item.
TEST_F(VanityStickyEventsTest, AVanityBodyIsTheSlotThenTheItemAsAnItemRecordOrFFFFForNone) {
  const Bytes slot = str("vanity_head");
  const struct {
    const char* what;
    rt::Ref<Item> item;
    // The bytes expected after the user index and the slot name.
    Bytes tail;
  } cases[] = {
      {"an emptied slot", nullptr, {0xFF, 0xFF}},
      {"a plain item", rt::make<Item>(hat, 3, rt::String()), cat({str("hat"), {3, 0, 0xFF, 0xFF}})},
      {"a custom-named item", rt::make<Item>(hat, 0x0102, rt::String("&Lucky")), cat({str("hat"), {2, 1}, str("&Lucky")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = rt::make<ev::ChangeVanityEvent>(rt::String("bob"), rt::String("vanity_head"), c.item);
    const Bytes body = nettest::bodyOf(e, list);
    EXPECT_EQ(body, cat({{1}, slot, c.tail}));
    // The lambda builds a blank event for reading, because a read that throws partway could leave
    // its event half filled.
    nettest::expectEveryCutThrows(body, [] { return rt::make<ev::ChangeVanityEvent>(); }, list);
    auto back = nettest::readBody<ev::ChangeVanityEvent>(body, list);
    EXPECT_EQ(back->user.std(), "bob");
    EXPECT_EQ(back->slot.std(), "vanity_head");
    EXPECT_TRUE(back->isValid());
    if (!c.item) {
      EXPECT_FALSE(back->item);
      continue;
    }
    ASSERT_TRUE(back->item);
    // The info must be this game's own hat definition, looked up from the id, and not merely an
    // equal one.
    EXPECT_EQ(back->item->info, hat);
    EXPECT_EQ(back->item->value, c.item->value);
    EXPECT_EQ(back->item->getNameStr(), c.item->getNameStr());
    // Compares nullness on its own, so an item without a custom name cannot come back with an
    // empty one unnoticed.
    EXPECT_EQ(back->item->getNameStr().isNull(), c.item->getNameStr().isNull());
  }
  EXPECT_EQ(ev::ChangeVanityEvent::CODE, 12);
  EXPECT_EQ(rt::make<ev::ChangeVanityEvent>()->getCode(), 12);
  // Both the slot and the item are null here, which gives two FF FF pairs after the index.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::ChangeVanityEvent>(rt::String("bob"), rt::String(), nullptr), list),
            (Bytes{1, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(VanityStickyEventsTest, AnItemThisGameDoesNotKnowArrivesAsNoneAndEmptiesTheSlot) {
  // The slot is filled first; otherwise finding it empty after the event would prove nothing.
  bob->vanity->forceEquip(rt::String("vanity_head"), rt::Dynamic(bob), rt::make<Item>(hat, 0, rt::String()));
  ASSERT_TRUE(vanityHead());
  // The rest of the item is left unread, so even a cut one reads.
  auto e = receiveFromBob<ev::ChangeVanityEvent>(cat({{1}, str("vanity_head"), str("crown"), {7}}));
  // No "crown" was defined, so the lookup yields null. The event still counts as valid, and so it
  // is applied like an emptied slot.
  EXPECT_FALSE(e->item);
  EXPECT_TRUE(e->isValid());
  EXPECT_FALSE(vanityHead());
  EXPECT_FALSE(logged("No Item found")) << "an unknown id is not reported";
  // A user index past the list leaves it invalid.
  EXPECT_FALSE(nettest::readBody<ev::ChangeVanityEvent>(cat({{3}, str("vanity_head"), {0xFF, 0xFF}}), list)->isValid());
}

TEST_F(VanityStickyEventsTest, TheCopyWearsTheSentVanityItemAndTheHostPassesItOnPastBob) {
  auto sent = rt::make<Item>(hat, 5, rt::String("&Lucky"));
  auto e = receiveFromBob<ev::ChangeVanityEvent>(
      nettest::bodyOf(rt::make<ev::ChangeVanityEvent>(rt::String("bob"), rt::String("vanity_head"), sent), list));
  rt::Ref<Item> worn = vanityHead();
  ASSERT_TRUE(worn);
  EXPECT_EQ(worn->info, hat);
  EXPECT_EQ(worn->value, 5);
  EXPECT_EQ(worn->getNameStr().std(), "&Lucky");
  EXPECT_FALSE(hostPlayer->vanity->getItem(rt::String("vanity_head"))) << "only bob's copy changes";
  EXPECT_TRUE(passedOn);
  // The sender is the single excluded user, which keeps bob from getting his own change back while
  // cid still does.
  ASSERT_EQ(Server::instance->excluded->length(), 1);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
  EXPECT_FALSE(e->sendTo(rt::String("bob")));
  EXPECT_TRUE(e->sendTo(rt::String("cid")));
  EXPECT_EQ(e->getChannel(rt::String("bob"), list), 0);
  EXPECT_FALSE(e->compress());
  EXPECT_FALSE(e->forwardSelf());
  EXPECT_FALSE(e->blockSendEvents());
  // An emptied slot empties the copy's.
  receiveFromBob<ev::ChangeVanityEvent>(cat({{1}, str("vanity_head"), {0xFF, 0xFF}}));
  EXPECT_FALSE(vanityHead());
  // A slot the copy lacks changes nothing.
  receiveFromBob<ev::ChangeVanityEvent>(cat({{1}, str("vanity_tail"), str("hat"), {0, 0, 0xFF, 0xFF}}));
  // The head slot was already emptied by the previous message, so this shows that a hat sent for
  // vanity_tail does not end up there instead.
  EXPECT_FALSE(vanityHead());
}

// The value is true for byte 1 alone: 2 and 0xFF read as false, not as any nonzero value would in
// C++. As in the vanity body, a null key is FF FF.
TEST_F(VanityStickyEventsTest, AStickyBodyIsTheKeyThenOneByteAndOnlyOneReadsAsSticky) {
  const Bytes on = cat({{1}, str("gem"), {1}});
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::StickyChanged>(rt::String("bob"), rt::String("gem"), true), list), on);
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::StickyChanged>(rt::String("bob"), rt::String(), false), list),
            (Bytes{1, 0xFF, 0xFF, 0}));
  nettest::expectEveryCutThrows(on, [] { return rt::make<ev::StickyChanged>(); }, list);
  auto back = nettest::readBody<ev::StickyChanged>(on, list);
  EXPECT_EQ(back->user.std(), "bob");
  EXPECT_EQ(back->item.std(), "gem");
  EXPECT_TRUE(back->value);
  EXPECT_TRUE(back->isValid());
  for (uint8_t b : {uint8_t{0}, uint8_t{2}, uint8_t{0xFF}})
    EXPECT_FALSE(nettest::readBody<ev::StickyChanged>(cat({{1}, str("gem"), {b}}), list)->value) << int(b);
  // Index 7 is past the user list, so no user is found and the event is invalid even though the
  // rest of it reads normally.
  EXPECT_FALSE(nettest::readBody<ev::StickyChanged>(cat({{7}, str("gem"), {1}}), list)->isValid());
  EXPECT_EQ(ev::StickyChanged::CODE, 17);
  EXPECT_EQ(back->getCode(), 17);
}

// The steps share bob's flags and the announcement log, so their order matters. Clearing an absent
// key compares false with false and stays silent; setting it adds "gem", repeating that adds
// nothing, and clearing it adds a second "gem". The announcement carries the key, not the new
// value.
TEST_F(VanityStickyEventsTest, TheCopysStickyFlagChangesAndIsAnnouncedOnlyWhenItDiffers) {
  const struct {
    const char* what;
    const char* key;
    bool value;
    bool stickyAfter;
    std::vector<std::string> announced;
  } steps[] = {
      {"clearing a key not in the map", "gem", false, false, {}},
      {"setting it", "gem", true, true, {"gem"}},
      {"setting it again", "gem", true, true, {"gem"}},
      {"clearing it", "gem", false, false, {"gem", "gem"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    receiveFromBob<ev::StickyChanged>(cat({{1}, str(s.key), {uint8_t(s.value ? 1 : 0)}}));
    EXPECT_EQ(bob->isItemSticky(rt::String(s.key)), s.stickyAfter);
    EXPECT_EQ(announced, s.announced);
    EXPECT_FALSE(passedOn) << "the host keeps sticky flags to itself";
  }
  // The flag belongs to bob's copy alone; the host's own player never gains it.
  EXPECT_FALSE(hostPlayer->isItemSticky(rt::String("gem")));
}

TEST_F(VanityStickyEventsTest, TheHostsOwnStickyChangeIsDroppedByItsSend) {
  // The recording server must be in place before sendEvent, because its forwarded list is what
  // shows that nothing went out.
  Server::instance = nettest::recordingServer();
  auto own = rt::make<ev::StickyChanged>(rt::String("host"), rt::String("gem"), true);
  EXPECT_FALSE(own->shouldForward());
  EXPECT_FALSE(Server::instance->sendEvent(own));
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
  // The contrast case: a vanity change made by the host does go out to the others, even when it
  // only empties a slot.
  EXPECT_TRUE(rt::make<ev::ChangeVanityEvent>(rt::String("host"), rt::String("vanity_head"), nullptr)->shouldForward());
}

}  // namespace
