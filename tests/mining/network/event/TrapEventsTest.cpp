// The trap events: a trap's attempt to catch an enemy and a trap springing
// on one (with the loot it may keep), replayed on the other games from the
// outcome the simulating game decided. Bodies, reading, validity, the
// watcher that sends them and the replay, each message framed by the
// session and decoded as it comes from bob's game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "mining/item/ItemCt.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/AttemptCatch.hpp"
#include "mining/network/event/DamageTrap.hpp"
#include "mining/network/event/RemoveTrapEnemy.hpp"
#include "mining/network/event/SpringTrap.hpp"
#include "mining/network/support/ObjectStateFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/ScriptedEnemy.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/TrapObject.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/Throw.hpp"

namespace {

namespace ev = mining::network::event;
using enemytest::ScriptedEnemy;
using mining::network::WatchObject;
using mining::world::Object;
using mining::world::TrapObject;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

constexpr int32_t kSnare = 0x31, kSpikes = 0x32, kVole = 0x030201, kSign = 0x34;
const char* const kSnareXml = "<item id='snare' type='tool' object='trap' capture='1'/>";
const char* const kSpikesXml = "<item id='spikes' type='tool' object='trap' damage='3'/>";

class TrapEventsTest : public nettest::ObjectStateFixture {
 protected:
  void SetUp() override {
    ObjectStateFixture::SetUp();
    for (const char* xml : {R"(<item id="cage" type="material" durability="10" captureDurability="4"/>)",
                            R"(<item id="pelt" type="material"/>)"})
      playertest::defineItem(xml);
    field->addObject(me);  // this game runs the field
    snare = withId<TrapObject>(kSnareXml, kSnare);
    spikes = withId<TrapObject>(kSpikesXml, kSpikes);
    vole = foe(kVole);
    sign = withId<mining::world::SignObject>("<item id='sign' object='sign'/>", kSign);
    pelt = mining::item::ItemInfo::_get(rt::String("pelt"));
  }
  void TearDown() override {
    snare = spikes = nullptr;
    vole = nullptr;
    sign = nullptr;
    pelt = nullptr;
    ObjectStateFixture::TearDown();
  }

  // A vole that a cage can hold, in the field under the id.
  rt::Ref<ScriptedEnemy> foe(int32_t id) {
    return placedAs(ScriptedEnemy::make("vole", 10, 32, 48, "tile='vole' trapped='cage'"), field, id);
  }
  bool inField(const rt::Ref<Object>& o) const { return field->objects->contains(o.get()); }

  rt::Ref<TrapObject> snare, spikes;
  rt::Ref<ScriptedEnemy> vole;
  rt::Ref<mining::world::SignObject> sign;
  rt::Ref<mining::item::ItemInfo> pelt;
};

TEST_F(TrapEventsTest, BodiesAreTheTrapIdThenTheOutcomeAndReadBackWhole) {
  const struct {
    const char* what;
    rt::Ref<ev::ObjectNetworkEvent> event;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"no loot", rt::make<ev::DamageTrap>(spikes, nullptr), 98, cat({idBytes(kSpikes), {0xFF, 0xFF}}),
       [] { return rt::make<ev::DamageTrap>(); }},
      {"three pelts", rt::make<ev::DamageTrap>(spikes, rt::make<mining::item::ItemCt>(pelt, 3)), 98,
       cat({idBytes(kSpikes), str("pelt"), {3, 0}}), [] { return rt::make<ev::DamageTrap>(); }},
      {"a catch", rt::make<ev::AttemptCatch>(snare, vole, 3), 99, cat({idBytes(kSnare), {0x01, 0x02, 0x03}, {3}}),
       [] { return rt::make<ev::AttemptCatch>(); }},
      {"a failed catch", rt::make<ev::AttemptCatch>(snare, vole, 0), 99, cat({idBytes(kSnare), {0x01, 0x02, 0x03}, {0}}),
       [] { return rt::make<ev::AttemptCatch>(); }},
      {"a negative result", rt::make<ev::AttemptCatch>(snare, vole, -1), 99,
       cat({idBytes(kSnare), {0x01, 0x02, 0x03}, {0xFF}}), [] { return rt::make<ev::AttemptCatch>(); }},
      {"a spring", rt::make<ev::SpringTrap>(spikes), 97, idBytes(kSpikes), [] { return rt::make<ev::SpringTrap>(); }},
      {"an enemy taken", rt::make<ev::RemoveTrapEnemy>(snare), 100, idBytes(kSnare),
       [] { return rt::make<ev::RemoveTrapEnemy>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object, c.event->object);
  }
  EXPECT_EQ(ev::DamageTrap::CODE, 98);
  EXPECT_EQ(ev::AttemptCatch::CODE, 99);
  EXPECT_EQ(ev::SpringTrap::CODE, 97);
  EXPECT_EQ(ev::RemoveTrapEnemy::CODE, 100);

  EXPECT_FALSE(nettest::readBody<ev::DamageTrap>(cases[0].body, list)->loot);
  auto loot = nettest::readBody<ev::DamageTrap>(cases[1].body, list)->loot;
  ASSERT_TRUE(loot);
  EXPECT_EQ(loot->item, pelt);
  EXPECT_EQ(loot->count, 3);
  auto caught = nettest::readBody<ev::AttemptCatch>(cases[2].body, list);
  EXPECT_EQ(caught->enemy.get(), vole.get());
  EXPECT_EQ(caught->enemy_id, kVole);
  EXPECT_EQ(caught->ct, 3);
  EXPECT_EQ(nettest::readBody<ev::AttemptCatch>(cases[4].body, list)->ct, -1);

  // Values past their fields: the count capped as every item count, the
  // result kept within the byte with a log line.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::DamageTrap>(spikes, rt::make<mining::item::ItemCt>(pelt, 70000)), list),
            cat({idBytes(kSpikes), str("pelt"), {0xFD, 0xFF}}));
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::AttemptCatch>(snare, vole, 200), list),
            cat({idBytes(kSnare), {0x01, 0x02, 0x03}, {0x7F}}));
  EXPECT_TRUE(logged("AttemptCatch: ct 200 is outside -128..127, sent as 127"));
  // The catch is made with its enemy.
  EXPECT_THROW(rt::make<ev::AttemptCatch>(snare, nullptr, 1), rt::Throw);
}

TEST_F(TrapEventsTest, AnUnknownTrapOrEnemyLeavesThemInvalidAnUnknownItemOnlyTheLoot) {
  const Bytes voleId = {0x01, 0x02, 0x03};
  const struct {
    const char* what;
    int32_t code;
    Bytes body;
    bool valid;
  } cases[] = {
      {"a catch by a trap", 99, cat({idBytes(kSnare), voleId, {1}}), true},
      {"a catch by no trap", 99, cat({idBytes(kSign), voleId, {1}}), false},
      {"a catch by nothing", 99, cat({{0x77, 0, 0}, voleId, {1}}), false},
      {"a catch of no enemy", 99, cat({idBytes(kSnare), idBytes(kSign), {1}}), false},
      {"a catch of nothing", 99, cat({idBytes(kSnare), {0x77, 0, 0}, {1}}), false},
      {"a catch of no id", 99, cat({idBytes(kSnare), {0xFF, 0xFF, 0xFF}, {1}}), false},
      {"damage by no trap", 98, cat({idBytes(kSign), {0xFF, 0xFF}}), false},
      {"damage by nothing", 98, cat({{0x77, 0, 0}, {0xFF, 0xFF}}), false},
      {"an unknown item", 98, cat({idBytes(kSpikes), str("unheard_of"), {2, 0}}), true},
      {"an empty item id", 98, cat({idBytes(kSpikes), str(""), {2, 0}}), true},
      {"a spring", 97, idBytes(kSpikes), true},
      {"a spring of no trap", 97, idBytes(kSign), false},
      {"a spring of nothing", 97, {0x77, 0, 0}, false},
      {"an enemy taken", 100, idBytes(kSnare), true},
      {"an enemy taken from no trap", 100, idBytes(kSign), false},
      {"an enemy taken from nothing", 100, {0x77, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::function<rt::Ref<ev::NetworkEvent>()> blank = [code = c.code]() -> rt::Ref<ev::NetworkEvent> {
      if (code == 97) return rt::make<ev::SpringTrap>();
      if (code == 98) return rt::make<ev::DamageTrap>();
      if (code == 100) return rt::make<ev::RemoveTrapEnemy>();
      return rt::make<ev::AttemptCatch>();
    };
    nettest::expectEveryCutThrows(c.body, blank, list);
    rt::Ref<ev::NetworkEvent> e = blank();
    e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body)), list);
    EXPECT_EQ(e->isValid(), c.valid);
    if (auto damage = rt::as<ev::DamageTrap>(e)) { EXPECT_FALSE(damage->loot); }
  }
  // Reported for the unknown id only, not for the empty one.
  int reports = 0;
  for (const std::string& l : fueltest::lines()) reports += l.find("No Item found") != std::string::npos;
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(logged("No Item found: unheard_of"));
}

// The catch plays on the receiving trap as the simulating game decided it:
// a result other than 0 shows the enemy inside (the enemy object stays, the
// catch's own end takes it), 0 shows the failure and breaks the trap.
TEST_F(TrapEventsTest, ACatchReplaysItsResultAndLeavesTheEnemyToTheCatch) {
  ASSERT_TRUE(deliver(rt::make<ev::AttemptCatch>(snare, vole, 3)));
  EXPECT_TRUE(snare->sprung);
  ASSERT_TRUE(snare->enemy) << "the capture sprite";
  EXPECT_TRUE(inField(vole));
  EXPECT_TRUE(inField(snare));

  auto other = withId<TrapObject>(kSnareXml, 0x41);
  ASSERT_TRUE(deliver(rt::make<ev::AttemptCatch>(other, vole, 0)));
  EXPECT_TRUE(other->sprung);
  EXPECT_FALSE(other->enemy);
  EXPECT_FALSE(inField(other)) << "broken";
  EXPECT_TRUE(inField(vole));

  // An enemy already gone here: dropped, the trap untouched.
  auto third = withId<TrapObject>(kSnareXml, 0x42);
  auto e = rt::make<ev::AttemptCatch>(third, vole, 3);
  field->objects->destroyObject(vole, nullptr, nullptr);
  vole->__recycleId();
  EXPECT_FALSE(deliver(e));
  EXPECT_FALSE(third->sprung);
  EXPECT_FALSE(logged("Message Error"));
}

// A trap that springs keeps loot it can hold and stays; without loot (or
// with an item this game does not know) it is removed once sprung.
TEST_F(TrapEventsTest, DamageSpringsTheTrapWhichStaysOnlyWithLootItHolds) {
  ASSERT_TRUE(deliver(rt::make<ev::DamageTrap>(spikes, rt::make<mining::item::ItemCt>(pelt, 3))));
  EXPECT_TRUE(spikes->sprung);
  ASSERT_TRUE(spikes->held);
  EXPECT_EQ(spikes->held->item, pelt);
  EXPECT_EQ(spikes->held->count, 3);
  EXPECT_TRUE(inField(spikes));

  auto empty = withId<TrapObject>(kSpikesXml, 0x43);
  ASSERT_TRUE(deliver(rt::make<ev::DamageTrap>(empty, nullptr)));
  EXPECT_TRUE(empty->sprung);
  EXPECT_FALSE(empty->held);
  EXPECT_FALSE(inField(empty));

  auto unknown = withId<TrapObject>(kSpikesXml, 0x44);
  ASSERT_TRUE(deliverBody(98, cat({idBytes(0x44), str("unheard_of"), {1, 0}})));
  EXPECT_TRUE(unknown->sprung);
  EXPECT_FALSE(inField(unknown));
}

TEST_F(TrapEventsTest, BothRideTheStreamBlockSendsAndArePassedOn) {
  const struct {
    const char* what;
    std::function<rt::Ref<ev::NetworkEvent>()> receive;
  } received[] = {
      {"a catch", [&] { return receiveFromBob<ev::AttemptCatch>(cat({idBytes(kSnare), {0x01, 0x02, 0x03}, {2}})); }},
      {"damage", [&] { return receiveFromBob<ev::DamageTrap>(cat({idBytes(kSpikes), {0xFF, 0xFF}})); }},
      {"a spring", [&] { return receiveFromBob<ev::SpringTrap>(idBytes(withId<TrapObject>(kSpikesXml, 0x51)->__id)); }},
      {"an enemy taken", [&] { return receiveFromBob<ev::RemoveTrapEnemy>(idBytes(kSnare)); }},
  };
  for (const auto& r : received) {
    SCOPED_TRACE(r.what);
    rt::Ref<ev::NetworkEvent> e = r.receive();
    EXPECT_TRUE(passedOn);
    EXPECT_EQ(e->getChannel(rt::String("bob"), list), 0);
    EXPECT_TRUE(e->blockSendEvents());
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_FALSE(e->compress());
    for (const char* user : {"host", "bob", "cid"}) EXPECT_TRUE(e->sendTo(rt::String(user))) << user;
  }
}

// The simulating game's trap decides the outcome and its watcher sends it,
// whatever the flag; the receiving game (where the same ids name its own
// trap and enemy) plays the same catch.
TEST_F(TrapEventsTest, ATrapSetOffHereSendsItsOutcomeAndTheOtherGamePlaysIt) {
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(snare), log.send());
  vole->rolls = {4};
  snare->activate(vole);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{99}));
  EXPECT_EQ(log.sent[0].body, cat({idBytes(kSnare), {0x01, 0x02, 0x03}, {4}}));
  EXPECT_FALSE(inField(vole)) << "caught here: the enemy object goes";
  // A pair without an enemy names no catch: nothing is sent, nothing thrown.
  log.clear();
  for (const rt::Dynamic& first : {rt::Dynamic(), rt::Dynamic(rt::Ref<rt::Object>(sign))})
    snare->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
        TrapObject::ATTEMPT_CATCH, rt::Dynamic(rt::make<orvex::common::Pair>(first, rt::Dynamic(2)))));
  EXPECT_TRUE(log.sent.empty());
  watch->stop();

  // The receiving game's trap and enemy under the same ids.
  auto copyTrap = withId<TrapObject>(kSnareXml, kSnare);
  auto copyVole = foe(kVole);
  ASSERT_TRUE(deliverBody(99, cat({idBytes(kSnare), {0x01, 0x02, 0x03}, {4}})));
  EXPECT_TRUE(copyTrap->sprung);
  EXPECT_TRUE(copyTrap->enemy);
  EXPECT_TRUE(inField(copyVole));

  // Damage without loot on a damage trap.
  auto spikeWatch = rt::make<WatchObject>(rt::Ref<Object>(spikes), log.send());
  log.clear();
  spikes->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(TrapObject::DAMAGE_TRAP, rt::Dynamic()));
  spikeWatch->stop();
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{98}));
  EXPECT_EQ(log.sent[0].body, cat({idBytes(kSpikes), {0xFF, 0xFF}}));
}

// On the receiving game, where the session watches every object: the spring
// plays and the trap goes (its id with it), so a second spring for it is
// invalid and changes nothing.
TEST_F(TrapEventsTest, ASpringRemovesTheTrapAndOneForATrapGoneHereIsInvalid) {
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(spikes), log.send());
  ASSERT_TRUE(deliverBody(97, idBytes(kSpikes)));
  EXPECT_TRUE(spikes->sprung);
  EXPECT_FALSE(inField(spikes));
  EXPECT_FALSE(deliverBody(97, idBytes(kSpikes)));
  EXPECT_FALSE(logged("Message Error"));
  watch->stop();
}

// Taking the enemy: the copy's capture sprite goes at once and the trap
// breaks; a trap holding nothing here still breaks. The "remove_enemy" the
// replay raises is not sent on, even while this game acts.
TEST_F(TrapEventsTest, ATakenEnemyLeavesTheCopysTrapWhichBreaksEvenWhenItHoldsNothing) {
  ASSERT_TRUE(deliver(rt::make<ev::AttemptCatch>(snare, vole, 3)));
  ASSERT_TRUE(snare->enemy);
  rt::Ref<mining::world::CaptureEnemy> shown = snare->enemy;
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(snare), log.send());
  int removals = 0;
  rt::Subscription heard(snare, TrapObject::REMOVE_ENEMY, rt::fn([&](rt::Ref<rt::Event>) { ++removals; }));
  {
    orvexfl::transition::ActionKeyScope mine(true);
    ASSERT_TRUE(deliverBody(100, idBytes(kSnare)));
  }
  EXPECT_FALSE(snare->enemy);
  EXPECT_FALSE(shown->get_parent()) << "removed at once, without a fade";
  EXPECT_EQ(removals, 1);
  EXPECT_FALSE(inField(snare)) << "broken";
  EXPECT_EQ(log.codes(), (std::vector<int32_t>{})) << "nothing sent on";
  watch->stop();

  auto empty = withId<TrapObject>(kSnareXml, 0x45);
  ASSERT_TRUE(deliverBody(100, idBytes(0x45)));
  EXPECT_FALSE(inField(empty));
  EXPECT_FALSE(logged("Message Error"));
}

// Where the trap is simulated, going off empty sends exactly one spring
// whether or not a local action is under way; taking a catch sends the
// removal from the taker's game only, while it acts.
TEST_F(TrapEventsTest, ASpringIsSentOnceAlwaysAndATakenEnemyOnlyByTheTakersGame) {
  for (bool acting : {false, true}) {
    SCOPED_TRACE(acting ? "acting" : "not acting");
    const int32_t id = acting ? 0x46 : 0x47;
    auto trap = withId<TrapObject>(kSpikesXml, id);
    nettest::SentEvents log{list};
    auto watch = rt::make<WatchObject>(rt::Ref<Object>(trap), log.send());
    {
      orvexfl::transition::ActionKeyScope flag(acting);
      trap->activate(nullptr);
    }
    ASSERT_EQ(log.codes(), (std::vector<int32_t>{97}));
    EXPECT_EQ(log.sent[0].body, idBytes(id));
    EXPECT_FALSE(inField(trap)) << "sprung here too";
    watch->stop();
  }

  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(snare), log.send());
  snare->sprung = true;
  snare->held = rt::make<mining::item::ItemCt>(mining::item::ItemInfo::_get(rt::String("cage")), 1);
  {
    orvexfl::transition::ActionKeyScope mine(true);
    snare->doOperate(me);
  }
  const std::vector<int32_t> codes = log.codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 100), 1);
  EXPECT_FALSE(inField(snare)) << "collected";
  watch->stop();
}

}  // namespace
