// The local player's watcher: each game event of the player becomes one
// network event for the session's send, carrying the value after the change,
// whatever the local-action flag; the session's send gate holds everything
// while a received event that blocks sends runs; stop leaves nothing behind.
// The children: one watcher per registered thing, the local player excepted,
// and the queue of objects awaiting their ids from the host.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/DigEvent.hpp"
#include "mining/Skill.hpp"
#include "mining/ToolEvent.hpp"
#include "mining/Skills.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/network/NewObject.hpp"
#include "mining/network/NewStructure.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/WatchRemotePlayer.hpp"
#include "mining/network/event/ChangeExp.hpp"
#include "mining/network/event/ChangePColors.hpp"
#include "mining/network/event/ChangeShield.hpp"
#include "mining/network/event/ChangeSkill.hpp"
#include "mining/network/event/ObjectLabel.hpp"
#include "mining/network/event/PHealthEvent.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/PItemRename.hpp"
#include "mining/network/event/PStaminaEvent.hpp"
#include "mining/network/event/StickyChanged.hpp"
#include "mining/network/event/TeleportEvent.hpp"
#include "mining/network/event/UseToolEvent.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/renderer/ItemAnimEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/SignObject.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

namespace {

namespace ev = mining::network::event;
using mining::Player;
using mining::network::NewObject;
using mining::network::NewStructure;
using mining::network::WatchPlayer;
using orvexfl::events::IntEvent;
using orvexfl::events::ObjectEvent;

// Dispatches a game event of the type, with its data, on the target.
void fire(const rt::Ref<rt::EventDispatcher>& target, const char* type, rt::Dynamic data = rt::Dynamic()) {
  target->dispatchEvent(rt::make<ObjectEvent>(rt::Atom(type), data));
}

// Fixture around the host's player, a log that takes the place of the session's send, and a
// watcher each test starts itself. The action flag is static and would leak from one test into the
// next, so it is cleared on both sides of a test.
class WatchPlayerTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    orvexfl::TouchAdapter::__is_action_key = false;
    ore = def("<item id='ore' type='block'/>");
    signItem = def("<item id='sign' object='sign'/>");
  }
  void TearDown() override {
    // Some tests stop the watcher themselves and some may fail before making one. A second stop
    // does no harm, and the null check covers the rest.
    if (watch) watch->stop();
    watch = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    RemoteCopyFixture::TearDown();
  }
  // Left out of SetUp so that a test can register objects first and see how the watcher treats
  // what it finds already there.
  void watchHost() { watch = rt::make<WatchPlayer>(rt::String("host"), hostPlayer, log.send()); }
  // Joins the names of the logged events with those the watcher put in its own unsent list, so
  // that an event landing in both would show up twice.
  std::vector<std::string> outs() const { return log.outs(watch->unsent); }

  // The sign is made but not added to the field, and a test that needs it registered gives it an
  // id itself.
  rt::Ref<mining::world::SignObject> makeSign() {
    return rt::create<mining::world::SignObject>(
        rt::make<mining::world::ItemObjectInfo>(signItem, rt::String(), rt::String()), 32, 48);
  }

  nettest::SentEvents log{list};
  rt::Ref<mining::item::ItemInfo> signItem;
  rt::Ref<WatchPlayer> watch;
  rt::Ref<mining::item::ItemInfo> ore;
};

struct Case {
  const char* what;
  std::function<void(WatchPlayerTest&, const rt::Ref<Player>&)> act;
  int32_t code;     // -1: nothing sent
  int32_t channel;  // the host is user 0: a player channel is the code itself
};

// Table test of one game event against one network event. A channel equal to the code is the
// player's own channel, as with health (3 on 3); other events, such as the teleport (2 on 0),
// share channel 0. One watcher serves all the rows, so a row must not leave behind state that
// changes a later one.
TEST_F(WatchPlayerTest, EachPlayerEventSendsOneEventWithItsCodeAndChannel) {
  const std::vector<Case> cases = {
      {"teleport", [](auto&, const rt::Ref<Player>& p) { fire(p, "teleport"); }, 2, 0},
      {"health", [](auto&, const rt::Ref<Player>& p) {
         // The change carried here is 0 and the event still goes out, because the watcher sends
         // the player's health and not the difference.
         p->dispatchEvent(rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH,
                                                               rt::Dynamic(), 0));
       }, 3, 3},
      {"stamina", [](auto&, const rt::Ref<Player>& p) { fire(p, "change_stamina"); }, 4, 4},
      {"oxygen", [](auto&, const rt::Ref<Player>& p) { fire(p, "change_oxygen"); }, 5, 5},
      {"vanity", [](auto&, const rt::Ref<Player>& p) { fire(p, "change_vanity", rt::Dynamic(rt::String("vanity_head"))); }, 12, 0},
      {"hotkey", [](auto&, const rt::Ref<Player>& p) { p->dispatchEvent(rt::make<IntEvent>(Player::HOTKEY_CHANGED, 2)); }, 16, 0},
      {"sticky", [](auto&, const rt::Ref<Player>& p) { fire(p, "sticky_changed", rt::Dynamic(rt::String("ore"))); }, 17, 0},
      {"colours", [](auto&, const rt::Ref<Player>& p) { p->dispatchEvent(rt::make<IntEvent>(Player::UPDATE_COLORS, 1)); }, 18, 0},
      {"colours, not final", [](auto&, const rt::Ref<Player>& p) { p->dispatchEvent(rt::make<IntEvent>(Player::UPDATE_COLORS, 2)); },
       -1, 0},
      {"paused", [](auto&, const rt::Ref<Player>& p) { p->paused->set(rt::Dynamic(false)); }, 23, 23},
      {"hidden", [](auto&, const rt::Ref<Player>& p) { p->hidden->set(rt::Dynamic(rt::String("cloak"))); }, 24, 24},
      {"play", [](auto&, const rt::Ref<Player>& p) { fire(p, "play", rt::Dynamic(rt::String("wave"))); }, 41, 41},
      {"shield", [](auto&, const rt::Ref<Player>& p) { p->shield->set(rt::Dynamic(rt::String("up"))); }, 42, 42},
      {"item animation", [](auto&, const rt::Ref<Player>& p) {
         p->dispatchEvent(rt::make<mining::renderer::ItemAnimEvent>(Player::ITEM_ANIM, rt::String("body"),
                                                                   rt::String("swing"), true));
       }, 76, 0},
      {"mount on foot", [](auto&, const rt::Ref<Player>& p) { fire(p, "mount"); }, 89, 0},
      {"familiar play, no familiar", [](auto&, const rt::Ref<Player>& p) { fire(p, "familiar_play"); }, -1, 0},
      {"end attack, no familiar", [](auto&, const rt::Ref<Player>& p) { fire(p, "end_attack"); }, -1, 0},
      {"seen item", [](auto&, const rt::Ref<Player>& p) { fire(p, "seen_item", rt::Dynamic(rt::String("ore"))); }, 126, 0},
      {"sound", [](auto&, const rt::Ref<Player>& p) { fire(p, "play_sound", rt::Dynamic(rt::String("ding"))); }, 129, 129},
  };
  watchHost();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, so that the size check below counts this row's events alone.
    log.clear();
    c.act(*this, hostPlayer);
    // A silent row ends here, since the checks below read the first logged event and there is
    // none.
    if (c.code < 0) {
      EXPECT_TRUE(log.sent.empty());
      continue;
    }
    // An ASSERT and not an EXPECT, because the lines below index the first entry.
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0].code, c.code);
    EXPECT_EQ(log.sent[0].channel, c.channel);
    auto pe = rt::as<ev::PlayerNetworkEvent>(log.sent[0].event);
    ASSERT_TRUE(pe);
    EXPECT_EQ(pe->user.std(), "host");
    EXPECT_EQ(log.sent[0].body.at(0), 0) << "the host's user index leads the body";
  }
}

TEST_F(WatchPlayerTest, ValuesAreTheModelsAfterTheChange) {
  watchHost();
  // The field is written directly and the event carries no data, so the 12 can come only from the
  // player at the time of the event.
  hostPlayer->stamina = 12;
  fire(hostPlayer, "change_stamina");
  EXPECT_EQ(log.last<ev::PStaminaEvent>()->stamina, 12);
  // The event names just the item; whether it is sticky now has to be looked up in the player's
  // map.
  hostPlayer->stickyItems->set(rt::String("ore"), true);
  fire(hostPlayer, "sticky_changed", rt::Dynamic(rt::String("ore")));
  EXPECT_TRUE(log.last<ev::StickyChanged>()->value);
  hostPlayer->prevLocation = rt::String("mine");
  hostPlayer->prevX = 7;
  fire(hostPlayer, "teleport");
  EXPECT_EQ(log.last<ev::TeleportEvent>()->prevLocation.std(), "mine");
  EXPECT_EQ(log.last<ev::TeleportEvent>()->prevX, 7);
  // A move into another area goes out on arrival, with the area arrived
  // in, and the teleport that follows sends nothing more; a teleport with
  // no arrival before it (a load of the game) goes out itself.
  log.clear();
  areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
  auto cave = rt::make<mining::world::Area>(rt::String("cave"));
  cave->__loadId(9);
  // The arrival sends the teleport with the cave as its area, and the teleport after it is
  // swallowed, which leaves one event. The swallowing lasts for a single teleport: the next one
  // has no arrival before it and brings the log to two.
  fire(hostPlayer, "arriving", rt::Dynamic(cave));
  fire(hostPlayer, "teleport");
  ASSERT_EQ(log.sent.size(), 1u);
  EXPECT_EQ(rt::as<ev::TeleportEvent>(log.sent[0].event)->area.get(), cave.get());
  fire(hostPlayer, "teleport");
  EXPECT_EQ(log.sent.size(), 2u);
  cave->__recycleId();
  // A skill's points come from the player's own map (0 when absent).
  auto skill = rt::make<mining::Skill>(rt::EmptyTag{});
  // The skill is built bare with nothing but its id set, as the id is the key under which the
  // points are looked up. The first lookup finds 3; "flying" was never put in the map and gives 0.
  skill->id = rt::String("digging");
  hostPlayer->skills->skills->set(rt::String("digging"), 3);
  hostPlayer->skills->dispatchEvent(rt::make<ObjectEvent>(rt::Atom(mining::Skills::SKILL_CHANGE), rt::Dynamic(skill)));
  EXPECT_EQ(log.last<ev::ChangeSkill>()->value, 3);
  skill->id = rt::String("flying");
  hostPlayer->skills->dispatchEvent(rt::make<ObjectEvent>(rt::Atom(mining::Skills::SKILL_CHANGE), rt::Dynamic(skill)));
  EXPECT_EQ(log.last<ev::ChangeSkill>()->value, 0);
}

// Raised means that the value held up is the very item in the shield slot. The four steps are:
// buckler held and equipped, true; nothing held, false; a string held with the slot empty, false;
// both empty, false, although the two are then equal.
TEST_F(WatchPlayerTest, TheShieldIsRaisedOnlyWhileTheShieldInUseIsHeldUp) {
  rt::Ref<Player> p = local(type("<slot id='shield' priority='3'/>"));
  auto buckler = rt::make<mining::item::Item>(def("<item id='buckler' type='equip' slot='shield'/>"), 0, rt::String());
  p->equipment->get(rt::String("shield"))->set(rt::Dynamic(buckler));
  watch = rt::make<WatchPlayer>(rt::String("host"), p, log.send());
  std::vector<bool> raised;
  auto hold = [&](rt::Dynamic v) {
    log.clear();
    p->shield->set(v);
    // In a lambda a failed ASSERT leaves the lambda and not the test. The result is then missing
    // from the list, and the comparison at the end fails as well.
    ASSERT_EQ(log.codes(), (std::vector<int32_t>{42}));
    raised.push_back(log.last<ev::ChangeShield>()->shield);
  };
  hold(rt::Dynamic(buckler));
  hold(rt::Dynamic());
  p->equipment->get(rt::String("shield"))->set(rt::Dynamic());
  hold(rt::Dynamic(rt::String("up")));
  hold(rt::Dynamic());  // nothing held and no shield in use: not raised
  EXPECT_EQ(raised, (std::vector<bool>{true, false, false, false}));
}

// While the player rides, the watcher sends nothing itself but passes the mount on to the vehicle
// as an event with the user's name as its data. The vehicle's own watcher turns that into the
// network event, so sending here too would announce one mount twice.
TEST_F(WatchPlayerTest, MountingWhileRidingIsLeftToTheVehiclesWatcher) {
  watchHost();
  auto boat = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  std::vector<std::string> told;
  auto hear = rt::fn([&told](rt::Ref<rt::Event> e) { told.push_back(rt::as<ObjectEvent>(e)->data.toString().std()); });
  // The boat was never registered, so no watcher of its own sends for it. This listener stands in
  // and notes the name passed on.
  boat->addEventListener(Player::MOUNT, hear);
  hostPlayer->vehicle = boat;
  fire(hostPlayer, "mount");
  // Back on foot, the same game event is the player watcher's own business again and goes out as
  // 89.
  hostPlayer->vehicle = nullptr;
  EXPECT_TRUE(log.sent.empty());
  EXPECT_EQ(told, (std::vector<std::string>{"host"}));
  fire(hostPlayer, "mount");
  EXPECT_EQ(log.codes(), (std::vector<int32_t>{89}));
}

TEST_F(WatchPlayerTest, InventoryChangesSendTheTotalNowOrTheRename) {
  watchHost();
  hostPlayer->inventory->addItems(ore, 3);
  // How many events one addition sends is left open, so the test reads the last one. This check
  // keeps back() off an empty list.
  ASSERT_FALSE(log.sent.empty());
  EXPECT_EQ(log.sent.back().code, 6);
  EXPECT_EQ(log.last<ev::PItemEvent>()->count, 3);
  // The count is the total and not the change: taking 3 from 3 sends 0, not -3.
  hostPlayer->inventory->addItems(ore, -3);
  EXPECT_EQ(log.last<ev::PItemEvent>()->count, 0) << "the total after the last one left";
  log.clear();
  // An addition whose last argument gives a new name is a rename. It goes out as 7 in place of the
  // item event 6. The event is dispatched by hand, so the inventory itself does not change.
  auto rename = rt::make<mining::item::ItemEvent>(mining::item::ItemEvent::ITEM_ADDED, hostPlayer->inventory, ore, 1, 0, 0,
                                                  rt::String(), rt::String("Lucky"));
  hostPlayer->inventory->dispatchEvent(rename);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{7}));
  EXPECT_EQ(log.last<ev::PItemRename>()->to.std(), "Lucky");
}

TEST_F(WatchPlayerTest, VitalsWaitWhileTheMaximaAreReadjustedAndHealthIsReadAfterOtherListeners) {
  watchHost();
  // While this flag is set the vitals pass through values that are not final, and the watcher
  // keeps quiet about stamina, oxygen and health alike.
  hostPlayer->__adjust_max = true;
  for (const char* type : {"change_stamina", "change_oxygen"}) fire(hostPlayer, type);
  hostPlayer->dispatchEvent(
      rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(), 0));
  EXPECT_TRUE(log.sent.empty());
  // Events that came during the adjustment are dropped, not kept for later. The log is not cleared
  // from here on, and it still ends up with one event, the health change dispatched below.
  hostPlayer->__adjust_max = false;
  // A listener of the default priority, added after the watcher, still runs first.
  auto heal = rt::fn([this](rt::Dynamic) { hostPlayer->health = 37; });
  // The watcher has to run after this listener to report 37. At the same priority it would run
  // first, having been added first, and send the health from before the change.
  hostPlayer->addEventListener(mining::world::HealthEvent::CHANGE_HEALTH, heal);
  hostPlayer->dispatchEvent(
      rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(), 0));
  // The listener captures the fixture, so it must not stay on the player after the test.
  hostPlayer->removeEventListener(mining::world::HealthEvent::CHANGE_HEALTH, heal);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{3}));
  EXPECT_EQ(log.last<ev::PHealthEvent>()->health, 37);
  EXPECT_FALSE(log.last<ev::PHealthEvent>()->hit);
}

TEST_F(WatchPlayerTest, TheSendGateHoldsEverythingAndTheFlagDoesNotMatter) {
  watchHost();
  orvexfl::TouchAdapter::__is_action_key = false;
  fire(hostPlayer, "change_stamina");
  EXPECT_EQ(log.codes(), (std::vector<int32_t>{4})) << "sent with the flag clear";
  log.clear();
  {
    // The block lasts as long as this object, to the closing brace. The flag is set inside it to
    // show that an action of this game's own does not get past the gate either.
    nettest::SendBlock block;
    orvexfl::TouchAdapter::__is_action_key = true;
    fire(hostPlayer, "change_stamina");
    fire(hostPlayer, "play", rt::Dynamic(rt::String("wave")));
    hostPlayer->inventory->addItems(ore, 1);
  }
  // Looked at after the block has ended: what was held back is lost and does not follow once
  // sending is open again.
  EXPECT_TRUE(log.sent.empty());
}

// The events after the stop cover the separate places the watcher listens on: the player, its
// hidden value, its inventory and the registry of objects. A listener left on one of them would
// put an event in the log or a child in the map.
TEST_F(WatchPlayerTest, StopRemovesEveryListenerAndASecondStopIsHarmless) {
  watchHost();
  auto sign = makeSign();
  watch->stop();
  watch->stop();
  EXPECT_FALSE(watch->running());
  fire(hostPlayer, "change_stamina");
  fire(hostPlayer, "teleport");
  hostPlayer->hidden->set(rt::Dynamic(rt::String("gone")));
  hostPlayer->inventory->addItems(ore, 2);
  hostPlayer->dispatchEvent(rt::make<IntEvent>(Player::UPDATE_COLORS, 1));
  // Registering the sign would give it a child watcher if the registry were still listened to; the
  // map of objects is checked for that below.
  sign->__loadId(900);
  EXPECT_TRUE(log.sent.empty());
  EXPECT_EQ(watch->objects->size(), 0);
  EXPECT_EQ(watch->areas->size(), 0);
  EXPECT_TRUE(watch->object_queue->isEmpty());
  sign->__recycleId();
}

TEST_F(WatchPlayerTest, ToolUsesPairUpAndEveryOtherEventGoesOutOnce) {
  watchHost();
  // Builds the event without its usual constructor and fills in the two fields needed, the type
  // and the slot.
  auto tool = [&](const char* type, const char* slot) {
    auto e = rt::make<mining::ToolEvent>(rt::EmptyTag{});
    e->type = rt::Atom(type);
    e->slot = rt::String(slot);
    hostPlayer->dispatchEvent(e);
  };
  // Two starts in a row followed by two ends make one start and one end on the network, as
  // has_tool remembers whether a use is open. With the dig below that makes the three
  // UseToolEvents of the list.
  tool("use_tool", "hand");
  tool("use_tool", "hand");
  fire(hostPlayer, "end_tool");
  fire(hostPlayer, "end_tool");
  EXPECT_FALSE(watch->has_tool);
  tool("use_tool", "pickaxe");
  EXPECT_FALSE(watch->has_tool) << "a pickaxe's use announces nothing";
  // For a pickaxe the dig opens the use, not the tool event before it, so has_tool turns true only
  // here.
  auto d = rt::make<mining::DigEvent>(rt::EmptyTag{});
  d->type = Player::DIG;
  hostPlayer->dispatchEvent(d);
  EXPECT_TRUE(watch->has_tool);
  // The flag must be cleared here without an event of its own, or the list below would hold a
  // fourth UseToolEvent.
  fire(hostPlayer, "teleport");
  EXPECT_FALSE(watch->has_tool) << "a teleport ends the use without an event";
  fire(hostPlayer, "add_exp");
  hostPlayer->dispatchEvent(rt::make<IntEvent>(Player::HOTKEY_CHANGED, 99));
  fire(hostPlayer, "seen_item", rt::Dynamic(rt::String("ore")));
  fire(hostPlayer, "play_sound", rt::Dynamic(rt::String("ding")));
  hostPlayer->paused->set(rt::Dynamic(false));
  EXPECT_EQ(outs(), (std::vector<std::string>{"ChangeExp", "HotkeyChanged", "PSeenItem", "PSound", "PauseChanged",
                                              "TeleportEvent", "UseToolEvent", "UseToolEvent", "UseToolEvent"}));
  // The tool events go out as the event itself, on the host's own channel 39.
  std::vector<int32_t> toolChannels;
  for (const auto& s : log.sent)
    if (rt::as<ev::UseToolEvent>(s.event)) toolChannels.push_back(s.channel);
  EXPECT_EQ(toolChannels, (std::vector<int32_t>{39, 39, 39}));
  // The tool events were counted in the joined list above; this shows that all three came from the
  // log and none from the unsent names.
  for (const rt::String& u : watch->unsent->items()) EXPECT_NE(u.std(), "UseToolEvent");
  // The experience goes out as its event, with the player's total.
  int exps = 0;
  for (const auto& s : log.sent)
    if (auto e = rt::as<ev::ChangeExp>(s.event)) {
      ++exps;
      EXPECT_EQ(e->exp, hostPlayer->experience);
    }
  EXPECT_EQ(exps, 1);
}

// The direction is the sign of the distance in tiles on each axis, not the distance. The player
// stands at 40 / 16 = 2.5, rounded up to 3, and 48 / 16 = 3. Tile (3, 9) is six tiles off and
// gives (0, 1); tile (0, 0) gives (-1, -1). Rounding 2.5 down would turn the first case into (1,
// 0).
TEST_F(WatchPlayerTest, ADigsDirectionIsCountedFromThePlayersNearestTile) {
  hostPlayer->xPos = 40;  // 2.5 tiles: the nearest tile is 3
  hostPlayer->yTile = 48;
  using Dir = std::pair<int32_t, int32_t>;
  const std::vector<std::pair<Dir, Dir>> cases = {
      {{3, 3}, {0, 0}}, {{4, 3}, {1, 0}}, {{2, 3}, {-1, 0}}, {{3, 9}, {0, 1}}, {{0, 0}, {-1, -1}}};
  for (const auto& [tile, dir] : cases)
    EXPECT_EQ(WatchPlayer::digDirection(*hostPlayer, tile.first, tile.second), dir) << tile.first << "," << tile.second;
}

// The three ids are given before the watcher starts, so it has to pick up what is already
// registered. The sign's later return tests the other way in, through the registry's events.
TEST_F(WatchPlayerTest, EveryRegisteredObjectButTheLocalPlayerHasOneWatcher) {
  hostPlayer->__loadId(10);
  bob->__loadId(11);
  auto sign = makeSign();
  sign->__loadId(12);
  watchHost();
  EXPECT_FALSE(watch->objects->exists(10));
  EXPECT_TRUE(rt::as<mining::network::WatchRemotePlayer>(watch->objects->get(11)));
  rt::Ref<rt::Object> first = watch->objects->get(12);
  EXPECT_TRUE(rt::as<mining::network::WatchObject>(first));
  // Removed and registered again under the same id: one live watcher.
  sign->__recycleId();
  EXPECT_FALSE(watch->objects->exists(12));
  EXPECT_FALSE(rt::as<mining::network::WatchObject>(first)->running());
  sign->__loadId(12);
  // The same id is loaded twice on purpose. The second load must not leave the entry with a
  // stopped watcher or none at all.
  sign->__loadId(12);
  rt::Ref<rt::Object> now = watch->objects->get(12);
  EXPECT_TRUE(rt::as<mining::network::WatchObject>(now)->running());
  int live = 0;
  for (const auto& entry : *watch->objects)
    if (auto w = rt::as<mining::network::WatchObject>(entry.value); w && w->running()) ++live;
  EXPECT_EQ(live, 1);
  watch->stop();
  // Stopping the player's watcher stops its children with it, as nothing else here does that for
  // them.
  EXPECT_FALSE(rt::as<mining::network::WatchObject>(now)->running());
  sign->__recycleId();
}

// A joined game's objects awaiting ids, as the area watcher queues them.
class WatchPlayerIdsTest : public WatchPlayerTest {
 protected:
  // Puts a sign in the field, takes its id away and queues an entry for it. The entry has to be
  // started before the label changes, since it is what holds the event until the id comes. The
  // flag is set around the change because a label is sent only when this game changed it.
  rt::Ref<mining::world::SignObject> pendingSign(const char* label) {
    auto sign = makeSign();
    field->addObject(sign);
    sign->__recycleId();
    auto entry = rt::make<NewObject>(sign);
    entry->start();
    watch->object_queue->push(rt::Dynamic(entry));
    orvexfl::TouchAdapter::__is_action_key = true;
    sign->setLabel(rt::String(label));
    orvexfl::TouchAdapter::__is_action_key = false;
    return sign;
  }
};

TEST_F(WatchPlayerIdsTest, HeldEventsGoOutInOrderWithTheirIdsAndARefusalDropsTheEntryAndItsObject) {
  watchHost();
  auto first = pendingSign("first");
  auto refused = pendingSign("refused");
  auto third = pendingSign("third");
  EXPECT_TRUE(log.sent.empty()) << "held until the ids come";
  // The ids carry no hint of their object and are matched by order alone. The refusal therefore
  // uses up the second entry; if it were skipped, 503 would go to the refused sign instead of the
  // third.
  watch->receiveObjectId(501);
  watch->receiveObjectId(WatchPlayer::REFUSED_ID);
  watch->receiveObjectId(503);
  // The refused sign's held label never goes out; the sign comes back into
  // the player's inventory, which the host hears of as an item change (6).
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{71, 6, 71}));
  EXPECT_EQ(rt::as<ev::ObjectLabel>(log.sent[0].event)->label.std(), "first");
  // The id is read back from the first three bytes, lowest first: 501 is 245 + 1 * 256. The label
  // was changed while the sign had no id, so the body must have been written after the id arrived.
  EXPECT_EQ(log.sent[0].body.at(0) | (log.sent[0].body.at(1) << 8) | (log.sent[0].body.at(2) << 16), 501);
  EXPECT_EQ(rt::as<ev::ObjectLabel>(log.sent[2].event)->label.std(), "third");
  EXPECT_EQ(first->__id, 501);
  EXPECT_EQ(third->__id, 503);
  EXPECT_LT(refused->__id, 0);
  EXPECT_FALSE(refused->getArea()) << "the refused object left the world";
  // The received objects are watched now; an id with nothing waiting changes nothing.
  EXPECT_TRUE(watch->objects->exists(501));
  EXPECT_TRUE(watch->object_queue->isEmpty());
  watch->receiveObjectId(504);
  watch->receiveStructureId(505);
  EXPECT_EQ(log.sent.size(), 3u);
  // The registry of ids is shared, so the signs give theirs back before the test ends.
  first->__recycleId();
  third->__recycleId();
}

// Two entries use up four ids. The enemy's entry stays at the head of the queue while its parts
// take 11 and 12, takes 13 for the enemy itself, and then makes way for the sign, which gets 14.
// If the entry left after one id, each later object would get a wrong one.
TEST_F(WatchPlayerIdsTest, AnEnemysEntryTakesTheIdsOfItsSubObjectsFirstAsTheHostNumbersThem) {
  watchHost();
  auto enemy = rt::make<mining::enemy::Enemy>(rt::EmptyTag{});
  auto arm = makeSign();
  auto claw = makeSign();
  // The parts may already have ids from their making; these are taken away so that the parts wait
  // like the enemy does.
  for (const auto& part : {arm, claw}) {
    part->__recycleId();
    part->parent = enemy;
  }
  enemy->subobjects = rt::make<rt::Array<rt::Ref<mining::world::Object>>>();
  enemy->subobjects->push(arm);
  enemy->subobjects->push(claw);
  auto after = makeSign();
  after->__recycleId();
  // Only objects without a parent are queued: the enemy's record carries its parts.
  for (const rt::Ref<mining::world::Object>& o : {rt::Ref<mining::world::Object>(enemy), rt::Ref<mining::world::Object>(after)}) {
    auto entry = rt::make<NewObject>(o);
    entry->start();
    watch->object_queue->push(rt::Dynamic(entry));
  }
  std::vector<std::pair<const mining::world::Object*, int32_t>> given;
  // Notes each object and its id at the moment of registration, which shows the order of the
  // assignments and not just their result.
  auto record = rt::fn([&given](rt::Ref<rt::Event> e) {
    auto o = rt::as<ObjectEvent>(e)->data.as<mining::world::Object>();
    given.emplace_back(o.get(), o->__id);
  });
  mining::world::Object::__object_ids->addEventListener(mining::world::Object::ADD_OBJECT, record);
  for (int32_t id : {11, 12, 13, 14}) watch->receiveObjectId(id);
  // The registry is static while the listener writes to a local vector, so it has to come off
  // before the test returns.
  mining::world::Object::__object_ids->removeEventListener(mining::world::Object::ADD_OBJECT, record);
  using Given = std::vector<std::pair<const mining::world::Object*, int32_t>>;
  EXPECT_EQ(given, (Given{{arm.get(), 11}, {claw.get(), 12}, {enemy.get(), 13}, {after.get(), 14}}));
  EXPECT_TRUE(watch->object_queue->isEmpty());
  for (const auto& part : {arm, claw, after}) part->__recycleId();
  enemy->subobjects = nullptr;  // the parts hold their enemy
}

// Structures have a queue of their own, with the same pairing by order: 7 goes to the first, the
// refusal to the second and 9 to the third.
TEST_F(WatchPlayerIdsTest, StructureIdsPairWithTheirEntriesInOrderAndARefusalDropsItsStructure) {
  watchHost();
  std::vector<rt::Ref<mining::structure::Structure>> placed;
  std::vector<rt::Ref<NewStructure>> pending;
  for (int i = 0; i < 3; ++i) {
    placed.push_back(rt::cast<mining::structure::Structure>(
        objects_test::structureInfo("<structure id='post' width='16' height='16'/>")->create(16 * i, 16)));
    field->addStructure(placed.back(), nullptr);
    // Being added to the field may have given the structure an id; without it the structure is in
    // the state of one still waiting for the host.
    placed.back()->__recycleId();
    pending.push_back(rt::make<NewStructure>(placed.back()));
    watch->structure_queue->push(rt::Dynamic(pending.back()));
  }
  watch->receiveStructureId(7);
  watch->receiveStructureId(WatchPlayer::REFUSED_ID);
  watch->receiveStructureId(9);
  EXPECT_EQ(placed[0]->__id, 7);
  EXPECT_EQ(pending[0]->sendEvent.get(), watch->sendEvent.get()) << "its held events go out through the session's send";
  EXPECT_TRUE(pending[1]->refused());
  EXPECT_LT(placed[1]->__id, 0);
  EXPECT_FALSE(placed[1]->getArea()) << "a refused structure leaves the world";
  EXPECT_EQ(placed[2]->__id, 9);
  EXPECT_TRUE(watch->structure_queue->isEmpty());
  // Stopping the watcher drops what still waits.
  watch->structure_queue->push(rt::Dynamic(rt::make<NewStructure>(placed[2])));
  watch->stop();
  EXPECT_TRUE(watch->structure_queue->isEmpty());
}

// The entry still waits when the watcher stops. The id that comes later must neither reach the
// sign nor release its held label.
TEST_F(WatchPlayerIdsTest, StopEmptiesTheQueueAndLaterIdsFindNothing) {
  watchHost();
  auto sign = pendingSign("kept");
  watch->stop();
  EXPECT_TRUE(watch->object_queue->isEmpty());
  // The queue is reset and not just read to its end, which would have left the head past the
  // dropped entry.
  EXPECT_EQ(watch->object_queue->head, 0);
  watch->receiveObjectId(601);
  EXPECT_LT(sign->__id, 0);
  EXPECT_TRUE(log.sent.empty());
}

}  // namespace
