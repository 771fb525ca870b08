// The object item, rename and health events: their bodies, what leaves them
// invalid, the channels they take, and what they do to the receiving game's
// copy of the object (its inventory, the gift notice for its own player, its
// health and the death effect), each message framed by the session and
// decoded as it comes from bob's game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/OHealthEvent.hpp"
#include "mining/network/event/OItemEvent.hpp"
#include "mining/network/event/OItemRename.hpp"
#include "mining/network/event/PItemRename.hpp"
#include "mining/network/support/ItemTables.hpp"
#include "mining/network/support/ObjectStateFixture.hpp"
#include "mining/network/support/RecordingNotices.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Subscription.hpp"

namespace {

namespace ev = mining::network::event;
using mining::item::Inventory;
using mining::item::ItemInfo;
using mining::world::Object;
using mining::world::SignObject;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

// Distinct ids, so that an id in a body picks out one object. The watcher test adds 0x24 for its
// crate, and 0x7777 stands for an object nobody placed.
constexpr int32_t kMe = 0x21, kBob = 0x22, kObjectItemEventsSign = 0x23;

// Holds what the tests act on: this game's player, bob's player as a copy of another game's, and a
// sign, which has no inventory. The player list the tests pass along reads host, bob, cid, so the
// giver bytes for them are 1, 2 and 3.
class ObjectItemEventsTest : public nettest::ObjectStateFixture {
 protected:
  // The base set-up has to run first, because the rest uses its field, its own player and its app.
  void SetUp() override {
    ObjectStateFixture::SetUp();
    // The texts the gift notices are built from. The ore's text sits under its own id in
    // item.names, while the gem names its text by the full key, so both ways of finding a shown
    // name are covered.
    orvex::common::Lang::loadLanguage(
        *rt::Xml::parseElement(rt::String("<lang id='en'><section id='multiplayer'>"
                                          "<text id='give'>{user} gave {count} {item}</text></section>"
                                          "<section id='item.names'><text id='ore'>Ore</text>"
                                          "<text id='shiny'>Shiny gem</text></section></lang>")),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    ore = ItemInfo::get(rt::String("ore"));
    bar = ItemInfo::get(rt::String("bar"));
    // The id differs from the text key, so a notice reading "Shiny gem" can have come from the
    // name attribute but not from the id.
    gem = item("<item id='gem' name='item.names.shiny'/>");
    placedAs(me, field, kMe);
    bob = placedAs(remote(), field, kBob);
    // Bob's own player, as the host holds it.
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
    // Serves the health events, and also the cases that need an object which exists but holds no
    // inventory.
    sign = withId<SignObject>("<item id='sign' object='sign'/>", kObjectItemEventsSign);
    // Counts the announcements of bob's inventory. Filling that inventory in a test announces too,
    // so a test that reads the counter sets it back to 0 after filling.
    added = rt::Subscription(bob->inventory, rt::Atom(Inventory::ITEM_ADDED),
                             rt::fn([this](rt::Ref<rt::Event>) { ++announced; }));
  }
  // The subscription goes first, while bob's inventory and this fixture, which its handler writes
  // to, are both still there. The object references are let go before the base takes down what
  // they were placed in.
  void TearDown() override {
    added.clear();
    // The sound record and the language are static and would otherwise carry over into the next
    // test.
    mining::renderer::SoundSink::recorded = nullptr;
    field->renderer = nullptr;
    orvex::common::Lang::reset();
    bob = nullptr;
    sign = nullptr;
    ObjectStateFixture::TearDown();
  }
  // How many items of exactly this kind, value and name a player holds. Without a name it asks for
  // the unnamed ones, so 5 plain ores and 1 "&Lode" give 5 here, not 6.
  static int32_t held(const rt::Ref<mining::Player>& p, const rt::Ref<ItemInfo>& kind, int32_t value,
                      const char* name = nullptr) {
    return nettest::heldOf(p->inventory, kind, value, name);
  }
  // A nullptr in the test tables means no name or no giver. In a body that is the length 0xFF
  // 0xFF, which is not the same as an empty text.
  static rt::String text(const char* s) { return nettest::nameOf(s); }
  // Looks at the collected log lines, so a test with several cases has to clear them before each
  // delivery, or the line of an earlier case would answer for a later one.
  static bool messageError() { return logged("Message Error"); }
  bool inField(const rt::Ref<Object>& o) const { return field->objects->contains(o.get()); }

  rt::Ref<ItemInfo> ore, bar, gem;
  rt::Ref<mining::Player> bob;
  rt::Ref<SignObject> sign;
  rt::Subscription added;
  int32_t announced = 0;
};

TEST_F(ObjectItemEventsTest, BodiesAreTheObjectIdThenTheFieldsAndReadBackWhole) {
  const Bytes bobId = idBytes(kBob);
  // Numbers take two bytes, low byte first: a count of 0x0203 is 03 02. An absent name is FF FF,
  // and the last byte of a count is the giver's place in the list plus 1, so cid is 3 and 0 is
  // nobody. A count of 70000 goes as FD FF, which is 65533, a lower cap than the 65535 of the
  // value field.
  const struct {
    const char* what;
    rt::Ref<ev::ObjectNetworkEvent> event;
    int32_t code;
    Bytes body;
    // Makes the empty event a body is read into. It is also asked for its code, which must be
    // known before there is an object.
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"a plain count", rt::make<ev::OItemEvent>(bob, ore, 0x0203, 5, rt::String(), rt::String()), 67,
       cat({bobId, str("ore"), {0x03, 0x02, 5, 0, 0xFF, 0xFF, 0}}), [] { return rt::make<ev::OItemEvent>(); }},
      {"a named gift from cid", rt::make<ev::OItemEvent>(bob, ore, 1, 0xFFFF, rt::String("&Lode"), rt::String("cid")),
       67, cat({bobId, str("ore"), {1, 0, 0xFF, 0xFF}, str("&Lode"), {3}}), [] { return rt::make<ev::OItemEvent>(); }},
      {"a count over the cap", rt::make<ev::OItemEvent>(bob, ore, 70000, 0, rt::String(), rt::String("bob")), 67,
       cat({bobId, str("ore"), {0xFD, 0xFF, 0, 0, 0xFF, 0xFF, 2}}), [] { return rt::make<ev::OItemEvent>(); }},
      {"a rename", rt::make<ev::OItemRename>(bob, ore, 9, rt::String(), rt::String("&Lode")), 68,
       cat({bobId, str("ore"), {9, 0, 0xFF, 0xFF}, str("&Lode")}), [] { return rt::make<ev::OItemRename>(); }},
      {"a name taken off", rt::make<ev::OItemRename>(bob, ore, 0, rt::String("&Lode"), rt::String()), 68,
       cat({bobId, str("ore"), {0, 0}, str("&Lode"), {0xFF, 0xFF}}), [] { return rt::make<ev::OItemRename>(); }},
      {"a blow", rt::make<ev::OHealthEvent>(sign, 0x0102, true), 69,
       cat({idBytes(kObjectItemEventsSign), {0x02, 0x01, 1}}), [] { return rt::make<ev::OHealthEvent>(); }},
      {"a heal", rt::make<ev::OHealthEvent>(sign, 7, false), 69, cat({idBytes(kObjectItemEventsSign), {7, 0, 0}}),
       [] { return rt::make<ev::OHealthEvent>(); }},
  };
  // The checks after this loop pick rows 1, 4 and 5 by position, so a new row belongs at the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    // The body carries an id, and reading it must lead back to the very same object, not to an
    // equal one.
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object, c.event->object);
    // Holds for the row with cid as the giver as well: a giver is not left out of the receivers.
    EXPECT_TRUE(c.event->sendTo(rt::String("cid")));
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->compress());
    EXPECT_EQ(c.event->blockSendEvents(), c.code != 69) << "the item events replace or move what is held";
    // Health is left out because its channel depends on which codes were handed out before; it has
    // a test of its own below.
    if (c.code != 69) { EXPECT_EQ(c.event->getChannel(rt::String("bob"), list), 0); }
  }
  EXPECT_EQ(ev::OItemEvent::CODE, 67);
  EXPECT_EQ(ev::OItemRename::CODE, 68);
  EXPECT_EQ(ev::OHealthEvent::CODE, 69);

  // The giver as read: its place in the receiver's list; none for 0 or a
  // place past the list's end (the count still stands).
  const struct {
    uint8_t giver;
    const char* from;
  } givers[] = {{0, nullptr}, {1, "host"}, {3, "cid"}, {4, nullptr}, {255, nullptr}};
  for (const auto& g : givers) {
    SCOPED_TRACE(g.giver);
    // Count 4, value 0, no name, then the giver byte under test, written by hand so that places
    // outside the list can be tried.
    auto e = nettest::readBody<ev::OItemEvent>(cat({idBytes(kBob), str("ore"), {4, 0, 0, 0, 0xFF, 0xFF, g.giver}}), list);
    EXPECT_EQ(e->from, text(g.from));
    EXPECT_EQ(e->count, 4);
    EXPECT_TRUE(e->isValid());
  }
  // A name not in the sender's list goes as no giver.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::OItemEvent>(bob, ore, 1, 0, rt::String(), rt::String("zed")), list).back(), 0);
  auto named = nettest::readBody<ev::OItemEvent>(cases[1].body, list);
  EXPECT_EQ(named->item, ore);
  EXPECT_EQ(named->value, 0xFFFF);
  EXPECT_EQ(named->name.std(), "&Lode");
  auto rename = nettest::readBody<ev::OItemRename>(cases[4].body, list);
  EXPECT_EQ(rename->from.std(), "&Lode");
  // A name taken off must come back as null, since that is how the unnamed items are addressed.
  EXPECT_TRUE(rename->to.isNull());
  auto blow = nettest::readBody<ev::OHealthEvent>(cases[5].body, list);
  EXPECT_EQ(blow->health, 0x0102);
  EXPECT_TRUE(blow->attacker);
  EXPECT_FALSE(nettest::readBody<ev::OHealthEvent>(cat({idBytes(kObjectItemEventsSign), {7, 0, 2}}), list)->attacker)
      << "only 1 is an attacker";
}

TEST_F(ObjectItemEventsTest, ValuesAndHealthPastTheirFieldsAreSentAsTheNearestOneWithALogLine) {
  // Cutting 70000 to two bytes would give 4464, a wrong but believable value; the nearest one that
  // fits is 65535.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::OItemEvent>(bob, ore, 2, 70000, rt::String(), rt::String()), list),
            cat({idBytes(kBob), str("ore"), {2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}}));
  EXPECT_TRUE(logged("OItemEvent: value 70000 is outside 0..65535, sent as 65535"));
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::OItemEvent>(bob, ore, -4, 0, rt::String(), rt::String()), list),
            cat({idBytes(kBob), str("ore"), {0, 0, 0, 0, 0xFF, 0xFF, 0}}))
      << "a count below 0 goes as none";
  // Cut to two bytes, -1 would turn into 65535, the far end of the range, so it has to go as 0.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::OItemRename>(bob, ore, -1, rt::String(), rt::String()), list),
            cat({idBytes(kBob), str("ore"), {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}));
  EXPECT_TRUE(logged("OItemRename: value -1 is outside 0..65535, sent as 0"));
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::OHealthEvent>(sign, 70000, false), list),
            cat({idBytes(kObjectItemEventsSign), {0xFF, 0xFF, 0}}));
  EXPECT_TRUE(logged("OHealthEvent: health 70000 is outside 0..65535, sent as 65535"));
}

TEST_F(ObjectItemEventsTest, ACountMakesTheCopyHoldExactlyThatManyOfTheKindValueAndName) {
  for (const nettest::ItemCountCase& c : nettest::kItemCountCases) {
    SCOPED_TRACE(c.what);
    nettest::fillForCount(bob->inventory, ore, bar, c.before);
    // After the filling, which adds items itself and would be counted.
    announced = 0;
    auto e = rt::make<ev::OItemEvent>(bob, ore, c.count, 5, rt::String(), rt::String());
    ASSERT_TRUE(deliver(e));
    EXPECT_EQ(held(bob, ore, 5), c.after);
    // However many items the count brings in, a changed row is announced once and an unchanged one
    // not at all.
    EXPECT_EQ(announced, c.changes ? 1 : 0);
    nettest::expectOthersKept(bob->inventory, ore, bar);
    // The count is a total, not a difference: 4 delivered to a holder of 1 adds 3, and the same 4
    // delivered again adds none.
    ASSERT_TRUE(deliver(e)) << "again";
    EXPECT_EQ(held(bob, ore, 5), c.after) << "a count replayed twice leaves what it left once";
  }
}

TEST_F(ObjectItemEventsTest, AGiftToThisGamesPlayerFromAListedPlayerShowsOneNotice) {
  nettest::RecordingNotices notices;
  const std::string oreShown = "[color=ff2222]" + mining::item::Item::getIconDisplay(ore, rt::String()).std() + " Ore[/color]";
  const std::string gemShown = "[color=ff2222]" + mining::item::Item::getIconDisplay(gem, rt::String()).std() +
                               " Shiny gem[/color]";
  // The leading & marks a custom name and is not shown: "&Lucky" reads Lucky, in place of the
  // kind's own text.
  const std::string luckyShown =
      "[color=ff2222]" + mining::item::Item::getIconDisplay(ore, rt::String("&Lucky")).std() + " Lucky[/color]";
  const struct {
    const char* what;
    rt::Ref<mining::Player> to;
    rt::Ref<ItemInfo> kind;
    const char* name;
    // The notice tells the difference, not the count received: 1 held before and a count of 4
    // reads as 3 given.
    int32_t before, count;
    uint8_t giver;  // the place + 1 in the list as read
    std::vector<std::string> shown;
  } cases[] = {
      {"three from bob", me, ore, nullptr, 1, 4, 2, {"bob gave 3 " + oreShown}},
      {"a definition naming its text", me, gem, nullptr, 0, 2, 3, {"cid gave 2 " + gemShown}},
      {"a custom name", me, ore, "&Lucky", 0, 1, 2, {"bob gave 1 " + luckyShown}},
      {"from nobody", me, ore, nullptr, 1, 4, 0, {}},
      {"from a place past the list", me, ore, nullptr, 1, 4, 9, {}},
      {"to another player's copy", bob, ore, nullptr, 1, 4, 2, {}},
      {"not more than held", me, ore, nullptr, 4, 4, 2, {}},
      {"fewer than held", me, ore, nullptr, 4, 1, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notices.texts.clear();
    notices.colors.clear();
    // The rows share the two players' inventories, so what an earlier row left would shift the
    // difference.
    c.to->inventory->clear();
    c.to->inventory->addItems(c.kind, c.before, 0, text(c.name));
    // Written by hand, because the event's own writer turns an unlisted giver into 0 and could not
    // produce place 9. The count goes in a single byte with a 0 after it, so a row's count must
    // stay below 256.
    Bytes body = cat({idBytes(c.to == me ? kMe : kBob), str(c.kind->id.std()), {static_cast<uint8_t>(c.count), 0, 0, 0},
                      c.name ? str(c.name) : Bytes{0xFF, 0xFF}, {c.giver}});
    // As this game receives it from its host, which let the gift through.
    fueltest::lines().clear();
    // Together with the cleared log this lets each row be judged on its own error line.
    mining::network::PeerErrors::reset();
    // True for the refused row as well, so the refusal has to be read from the log and from the
    // count still held.
    ASSERT_TRUE(deliverBodyFromHost(67, body));
    // Another game never takes from this game's own player: refused with
    // the host's kind of line.
    const bool taking = c.to == me && c.count < c.before;
    // True in the last row alone, where 4 are held and the count is 1. The ore count sent for
    // bob's copy is not bound by this rule.
    EXPECT_EQ(messageError(), taking);
    if (taking) {
      EXPECT_TRUE(logged("Message Error: OItemEvent from host: code 67, another game may not take ore"));
    }
    const int32_t want = taking ? c.before : c.count;
    EXPECT_EQ(held(c.to, c.kind, 0, c.name), want) << "the count stands whoever gave it";
    // Comparing the whole list also catches a second notice, or one shown where there should be
    // none.
    EXPECT_EQ(notices.texts, c.shown);
    if (!c.shown.empty()) {
      ASSERT_EQ(notices.colors.size(), 1u);
      EXPECT_EQ(notices.colors[0].first, 0xFFFFFF);
      // 0xAA000000 is above the largest int32_t, so it is cast to compare with the signed colour.
      EXPECT_EQ(notices.colors[0].second, static_cast<int32_t>(0xAA000000u));
    }
  }
}

TEST_F(ObjectItemEventsTest, ARenameMovesOneItemOfTheValueOnlyWhereItIsHeld) {
  for (const nettest::ItemRenameCase& c : nettest::kItemRenameCases) {
    SCOPED_TRACE(c.what);
    // Filled afresh for each row, as a rename moves an item from one name to another and would
    // change the start of the next row.
    nettest::fillForRename(bob->inventory, ore);
    ASSERT_TRUE(deliver(rt::make<ev::OItemRename>(bob, ore, c.value, text(c.from), text(c.to))));
    nettest::expectRenamed(bob->inventory, ore, c);
  }
}

// The host passes a rename of this game's player on to this game as well:
// the player's own watcher must not send it on to everyone a second time,
// nor a received count back.
TEST_F(ObjectItemEventsTest, ReplaysOnThisGamesPlayerSendNothingBack) {
  nettest::SentEvents log{list};
  auto watch = rt::make<mining::network::WatchPlayer>(rt::String("host"), me, log.send());
  me->inventory->addItems(ore, 2);
  // Adding the two ores was this game's own change, so whatever the watcher sent for it is dropped
  // before the replays begin.
  log.clear();
  // Of the two plain ores one becomes "&Lode" and one stays plain.
  ASSERT_TRUE(deliverFromHost(rt::make<ev::OItemRename>(me, ore, 0, rt::String(), rt::String("&Lode"))));
  EXPECT_EQ(held(me, ore, 0, "&Lode"), 1);
  // Raises the plain ores from 1 to 5 and leaves the "&Lode" one out of the count.
  ASSERT_TRUE(deliverFromHost(rt::make<ev::OItemEvent>(me, ore, 5, 0, rt::String(), rt::String("bob"))));
  EXPECT_EQ(held(me, ore, 0), 5);
  EXPECT_TRUE(log.sent.empty());
  // This game's own rename still goes out once.
  me->inventory->changeName(ore, 0, rt::String(), rt::String("&Rex"));
  // Without this an idle watcher would pass the test too. A player's own rename goes out as
  // PItemRename, not as the object event that was replayed.
  EXPECT_EQ(log.codes(), (std::vector<int32_t>{ev::PItemRename::CODE}));
  watch->stop();
}

TEST_F(ObjectItemEventsTest, UnresolvedObjectsKindsAndInventoriesLeaveTheEventsInvalidAndChangeNothing) {
  // Something to lose: the counts in the bodies below are 9, so a count wrongly applied to bob
  // would show as 9 and not 2.
  bob->inventory->addItems(ore, 2);
  const int32_t nobody = 0x7777;
  const struct {
    const char* what;
    int32_t code;
    // The bodies are complete and well formed; what fails is finding the object, the kind or the
    // inventory. The cut checks at the end take rows 0, 4 and 7, one for each code, by position.
    Bytes body;
  } cases[] = {
      {"a count for no object", 67, cat({idBytes(nobody), str("ore"), {9, 0, 0, 0, 0xFF, 0xFF, 0}})},
      {"a count of a kind this game lacks", 67, cat({idBytes(kBob), str("gold"), {9, 0, 0, 0, 0xFF, 0xFF, 0}})},
      {"a count of no kind", 67, cat({idBytes(kBob), {0xFF, 0xFF}, {9, 0, 0, 0, 0xFF, 0xFF, 0}})},
      {"a count for an object without inventory", 67,
       cat({idBytes(kObjectItemEventsSign), str("ore"), {9, 0, 0, 0, 0xFF, 0xFF, 0}})},
      {"a rename for no object", 68, cat({idBytes(nobody), str("ore"), {0, 0, 0xFF, 0xFF}, str("&Lode")})},
      {"a rename of a kind this game lacks", 68, cat({idBytes(kBob), str("gold"), {0, 0, 0xFF, 0xFF}, str("&Lode")})},
      {"a rename for an object without inventory", 68,
       cat({idBytes(kObjectItemEventsSign), str("ore"), {0, 0, 0xFF, 0xFF}, str("&Lode")})},
      {"health for no object", 69, cat({idBytes(nobody), {0, 0, 1}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    announced = 0;
    fueltest::lines().clear();
    // False means invalid and not applied, unlike the refused gift, which is delivered and then
    // logged as an error.
    EXPECT_FALSE(deliverBody(c.code, c.body));
    EXPECT_FALSE(messageError()) << "read to its end: dropped, not an error";
    EXPECT_FALSE(logged("No Item found")) << "no report for an unknown kind";
    EXPECT_EQ(held(bob, ore, 0), 2);
    EXPECT_EQ(announced, 0);
  }
  // Every cut body throws while it is read.
  nettest::expectEveryCutThrows(cases[0].body, [] { return rt::make<ev::OItemEvent>(); }, list);
  nettest::expectEveryCutThrows(cases[4].body, [] { return rt::make<ev::OItemRename>(); }, list);
  nettest::expectEveryCutThrows(cases[7].body, [] { return rt::make<ev::OHealthEvent>(); }, list);
}

TEST_F(ObjectItemEventsTest, HealthIsSetWithoutTheDeathAndAKillingBlowShowsTheDeathEffect) {
  // The death effect needs a shown field, so the view is given first and the sign is then asked
  // for its renderer, which creates it.
  areatest::AreaFixture::giveView(field);
  sign->getRenderer();
  ASSERT_TRUE(sign->renderer);
  const struct {
    const char* what;
    int32_t before, health;
    bool attacker;
    // Follows from whether the health differs from before, while the effect follows from health 0
    // with an attacker. On a health already 0 a killing blow therefore shows the effect without an
    // announcement.
    bool announced;  // "change_health"
    bool effect;     // the death sound (and blood) shown
  } cases[] = {
      {"a blow", 9, 4, true, true, false},
      {"a heal", 4, 9, false, true, false},
      {"the same health", 4, 4, true, false, false},
      {"a killing blow", 4, 0, true, true, true},
      {"a killing blow on a health already 0", 0, 0, true, false, true},
      {"health 0 without an attacker", 4, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the listener is attached, so that only the delivered event can be heard.
    sign->health = c.before;
    // Starts an empty record for each row; otherwise the sound of a killing blow would still be
    // there in the row after it.
    recordSounds({"death"});
    std::vector<rt::Dynamic> sources;
    // Declared after the list it writes to, and so released before it at the end of the row.
    rt::Subscription heard(sign, Object::CHANGE_HEALTH, rt::fn([&sources](rt::Ref<rt::Event> e) {
                             sources.push_back(rt::as<mining::world::HealthEvent>(e)->attacker);
                           }));
    ASSERT_TRUE(deliver(rt::make<ev::OHealthEvent>(sign, c.health, c.attacker)));
    EXPECT_EQ(sign->health, c.health);
    ASSERT_EQ(sources.size(), c.announced ? 1u : 0u);
    // The body has a flag but not who struck, so the hit object itself is named as the attacker,
    // and a change without one carries null.
    if (c.announced) { EXPECT_EQ(sources[0].as<rt::Object>().get(), c.attacker ? sign.get() : nullptr); }
    EXPECT_TRUE(inField(sign)) << "the death is the hit game's to run";
    EXPECT_EQ(soundIds(), c.effect ? std::vector<std::string>{"death"} : std::vector<std::string>{});
  }
  // Not shown: no effect, the health still set.
  field->renderer = nullptr;
  sign->health = 3;
  recordSounds({"death"});
  ASSERT_TRUE(deliver(rt::make<ev::OHealthEvent>(sign, 0, true)));
  EXPECT_EQ(sign->health, 0);
  EXPECT_TRUE(soundIds().empty());
}

// The first update of an object within the life of its code goes reliably,
// later ones on its own sequenced channel for health; a killing blow always
// goes reliably; a code about to come round again is renewed.
TEST_F(ObjectItemEventsTest, HealthTakesTheStreamFirstThenTheObjectsOwnChannel) {
  // The code rings are static, so an earlier test may have given the sign a code already. The ring
  // is removed first and then fetched anew, which makes the next update truly the first.
  ev::ObjectNetworkEvent::object_codes->remove(ev::OHealthEvent::CODE);
  auto ring = ev::ObjectNetworkEvent::getObjectCodes(ev::OHealthEvent::CODE);
  // A new event for each call: what makes an update the first or a later one is kept in the ring,
  // not in the event.
  auto channel = [this](const rt::Ref<Object>& o, int32_t health, bool attacker) {
    return rt::make<ev::OHealthEvent>(o, health, attacker)->getChannel(rt::String("host"), list);
  };
  EXPECT_EQ(channel(sign, 0, true), 0) << "a killing blow";
  EXPECT_EQ(ring->codeOf(kObjectItemEventsSign), -1) << "takes no code";
  EXPECT_EQ(channel(sign, 5, true), 0) << "the first update";
  const int32_t code = ring->codeOf(kObjectItemEventsSign);
  ASSERT_GE(code, 0);
  // The object's code sits above the low byte and the event code in it: code 3 would give 3 * 256
  // + 69 = 837. Two objects thus never share a channel while their codes differ.
  EXPECT_EQ(channel(sign, 4, true), (code << 8) | 69);
  EXPECT_EQ(channel(sign, 0, false), (code << 8) | 69) << "no attacker: no killing blow";
  // The sign has a code by now, and still the killing blow goes on channel 0.
  EXPECT_EQ(channel(sign, 0, true), 0);
  EXPECT_EQ(channel(bob, 3, false), 0) << "another object's first";
  EXPECT_EQ(channel(bob, 2, false), (ring->codeOf(kBob) << 8) | 69);
  // Others take codes until the sign's would be reused within 16: renewed.
  for (int32_t id = 1000; ring->current != ((code + 256 - 10) & 0xFF); ++id) ring->assignCode(id);
  // Renewing does not make this a first update again: it goes on the sequenced channel of the new
  // code and not on 0.
  const int32_t renewed = channel(sign, 3, false);
  EXPECT_NE(renewed >> 8, code);
  EXPECT_EQ(renewed, (ring->codeOf(kObjectItemEventsSign) << 8) | 69) << "known: on its fresh code";
  // And the message framed on that channel arrives.
  ASSERT_TRUE(deliver(rt::make<ev::OHealthEvent>(sign, 6, false)));
  EXPECT_EQ(sign->health, 6);
}

// A storehouse object's watcher: this game's own changes of its inventory
// go out as the count now held or as the rename; a replayed change (the
// flag clear) sends nothing.
TEST_F(ObjectItemEventsTest, TheObjectWatcherSendsTheCountHeldNowAndRenames) {
  auto crate = withId<mining::world::StorehouseObject>("<item id='crate' object='storehouse'/>", 0x24);
  ASSERT_TRUE(crate->inventory);
  nettest::SentEvents log{list};
  auto watch = rt::make<mining::network::WatchObject>(crate, log.send());
  {
    // The scope ends with the block, so the cleared flag covers this one change.
    orvexfl::transition::ActionKeyScope replay(false);
    crate->inventory->addItems(ore, 2);
  }
  EXPECT_TRUE(log.sent.empty());
  {
    orvexfl::transition::ActionKeyScope mine(true);
    // The two plain ores are already held, but the count sent is 3 and not 5, because it covers
    // one kind, value and name.
    crate->inventory->addItems(ore, 3, 0, rt::String("&Lode"));
    crate->inventory->changeName(ore, 0, rt::String("&Lode"), rt::String("&Rex"));
  }
  EXPECT_TRUE(watch->sentKinds->length() == 0) << "both classes exist";
  // The order matters to a receiver: the rename needs the "&Lode" items that the count before it
  // brings.
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{67, 68}));
  // The last byte is 0, as a change of an object's inventory names no giver.
  EXPECT_EQ(log.sent[0].body, cat({idBytes(0x24), str("ore"), {3, 0, 0, 0}, str("&Lode"), {0}}));
  EXPECT_EQ(log.sent[1].body, cat({idBytes(0x24), str("ore"), {0, 0}, str("&Lode"), str("&Rex")}));
  EXPECT_EQ(log.sent[0].channel, 0);
  watch->stop();
}

}  // namespace
