// The queue change of a placed smelting object: its body, what leaves it
// invalid, what it does to the receiving game's copy of the queue and its
// fuel, and the object watcher that sends it; each message framed by the
// session and decoded as it comes from bob's game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/SmelterObjectQueueChange.hpp"
#include "mining/network/support/ObjectStateFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/SmelterObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Subscription.hpp"

namespace {

namespace ev = mining::network::event;
using Change = ev::SmelterObjectQueueChange;
using mining::item::Recipe;
using mining::item::SmeltQueue;
using mining::network::WatchObject;
using mining::world::SmelterObject;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
using orvexfl::transition::ActionKeyScope;
using Strings = std::vector<std::string>;

constexpr int32_t kForge = 0x020007, kSign = 0x35;
const char* const kForgeXml = "<item id='forge' object='smelter' durability='100'/>";

class SmelterObjectQueueEventTest : public nettest::ObjectStateFixture {
 protected:
  void SetUp() override {
    ObjectStateFixture::SetUp();
    // bar: 4 fuel units a unit, 10 work units per fuel unit; pie: the
    // defaults, 5 and 25.
    bar = recipe("<recipe id='bar' creates='bar' fuel_cost='4' fuel_speed='10'><item id='ore' count='2'/></recipe>");
    pie = recipe("<recipe id='pie' creates='bar'><item id='ore'/></recipe>");
    sign = withId<mining::world::SignObject>("<item id='sign' object='sign'/>", kSign);
  }
  void TearDown() override {
    subs.clear();
    bar = pie = nullptr;
    sign = nullptr;
    Recipe::reset();
    ObjectStateFixture::TearDown();
  }
  static rt::Ref<Recipe> recipe(const std::string& xml) {
    auto r = rt::make<Recipe>(rt::Ref<orvexfl::IXml>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"))));
    Recipe::addRecipe(r);
    return r;
  }
  // The forge in the field under its id, its queue holding `pending` of `r`
  // waiting, `done` finished and, when `work` is not negative, a unit of `r`
  // in progress with that much work left; its fuel `fuel` of 100.
  rt::Ref<SmelterObject> forge(const rt::Ref<Recipe>& r, int32_t pending, int32_t done, int32_t work, int32_t fuel) {
    auto f = withId<SmelterObject>(kForgeXml, kForge);
    f->health = fuel;
    rt::Ref<SmeltQueue> q = f->queue;
    if (work >= 0) {
      q->addSmeltItem(r, 1);
      q->current->fuel = work;
    }
    q->queue->set(r, pending);
    q->complete->set(r, done);
    return f;
  }
  // Records the queue's announcements of these types, with their values.
  void hear(const rt::Ref<rt::EventDispatcher>& target, std::initializer_list<const char*> types) {
    for (const char* type : types)
      subs.emplace_back(target, rt::Atom(type), rt::fn([this, type](rt::Ref<rt::Event> e) {
                          std::string v;
                          if (auto i = rt::as<orvexfl::events::IntEvent>(e)) v = ":" + std::to_string(i->value);
                          if (auto f = rt::as<orvexfl::events::FloatEvent>(e)) v = ":" + std::to_string(f->value);
                          if (auto o = rt::as<orvexfl::events::ObjectEvent>(e))
                            if (auto r = o->data.as<Recipe>()) v = ":" + r->id.std();
                          heard.push_back(std::string(type) + v);
                        }));
  }

  rt::Ref<Recipe> bar, pie;
  rt::Ref<mining::world::SignObject> sign;
  std::vector<rt::Subscription> subs;
  Strings heard;
};

TEST_F(SmelterObjectQueueEventTest, BodiesAreTheObjectIdTheRecipeTheCountAndTheTypeAndReadBackWhole) {
  auto f = forge(bar, 0, 0, -1, 50);
  const struct {
    const char* what;
    int32_t count, type;
    Bytes tail;
  } cases[] = {
      {"five added", 5, Change::ADD, {5, 0, 0}},
      {"three taken back", 3, Change::REM, {3, 0, 1}},
      {"a large count of finished ones taken", 0x1234, Change::REM_DONE, {0x34, 0x12, 2}},
      {"the unit in progress", 1, Change::REM_CURRENT, {1, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = rt::make<Change>(f, bar, c.count, c.type);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(
        e, cat({idBytes(kForge), str("bar"), c.tail}), [] { return rt::make<Change>(); }, list);
    auto read = rt::as<Change>(back);
    EXPECT_EQ(read->object, f);
    EXPECT_EQ(read->recipe, bar);
    EXPECT_EQ(read->count, c.count);
    EXPECT_EQ(read->type, c.type);
  }
  EXPECT_EQ(rt::make<Change>()->getCode(), 73);
  EXPECT_EQ(Change::CODE, 73);
  EXPECT_EQ((std::vector<int32_t>{Change::ADD, Change::REM, Change::REM_DONE, Change::REM_CURRENT}),
            (std::vector<int32_t>{0, 1, 2, 3}));

  // Past their fields: the count the nearest u16 with a log line, a type past
  // the byte as 255 (never a kind of change), no recipe as the null string.
  EXPECT_EQ(nettest::bodyOf(rt::make<Change>(f, bar, 70000, Change::ADD), list),
            cat({idBytes(kForge), str("bar"), {0xFF, 0xFF, 0}}));
  EXPECT_TRUE(logged("SmelterObjectQueueChange: count 70000 is outside 0..65535, sent as 65535"));
  EXPECT_EQ(nettest::bodyOf(rt::make<Change>(f, bar, -2, 300), list),
            cat({idBytes(kForge), str("bar"), {0, 0, 0xFF}}));
  EXPECT_EQ(nettest::bodyOf(rt::make<Change>(f, nullptr, 1, Change::ADD), list),
            cat({idBytes(kForge), {0xFF, 0xFF}, {1, 0, 0}}));
}

TEST_F(SmelterObjectQueueEventTest, WrongObjectsUnknownRecipesAndTypesPastThreeAreNeverRun) {
  auto f = forge(bar, 2, 0, -1, 50);
  const struct {
    const char* what;
    Bytes body;
    bool valid;
  } cases[] = {
      {"a known recipe", cat({idBytes(kForge), str("bar"), {1, 0, 1}}), true},
      {"an unknown recipe", cat({idBytes(kForge), str("unheard_of"), {1, 0, 1}}), false},
      {"an empty recipe id", cat({idBytes(kForge), str(""), {1, 0, 1}}), false},
      {"no recipe", cat({idBytes(kForge), {0xFF, 0xFF}, {1, 0, 1}}), false},
      {"an object that is no smelter", cat({idBytes(kSign), str("bar"), {1, 0, 1}}), false},
      {"an id nobody holds", cat({{0x77, 0, 0}, str("bar"), {1, 0, 1}}), false},
      {"type 4", cat({idBytes(kForge), str("bar"), {1, 0, 4}}), false},
      {"type 255", cat({idBytes(kForge), str("bar"), {1, 0, 0xFF}}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nettest::expectEveryCutThrows(c.body, [] { return rt::make<Change>(); }, list);
    fueltest::lines().clear();
    EXPECT_EQ(nettest::readBody<Change>(c.body, list)->isValid(), c.valid);
    // Reported once for the unknown id, never for the empty or the null one.
    const bool unknown = std::string(c.what) == "an unknown recipe";
    EXPECT_EQ(fueltest::lines(), unknown ? Strings{"No Recipe found: unheard_of"} : Strings{});
    if (c.valid) continue;
    EXPECT_FALSE(deliverBody(73, c.body));
    EXPECT_EQ(f->queue->queue->get(bar), 2) << "untouched";
  }
  EXPECT_FALSE(logged("Message Error"));
}

TEST_F(SmelterObjectQueueEventTest, ItRidesTheStreamToEveryOtherGameAndDoesNotBlockSends) {
  forge(bar, 1, 0, -1, 50);
  auto e = receiveFromBob<Change>(cat({idBytes(kForge), str("bar"), {1, 0, 1}}));
  EXPECT_TRUE(passedOn);
  EXPECT_EQ(e->getChannel(rt::String("bob"), list), 0);
  EXPECT_FALSE(e->blockSendEvents());
  EXPECT_TRUE(e->shouldForward());
  EXPECT_FALSE(e->forwardSelf());
  EXPECT_FALSE(e->compress());
  for (const char* user : {"host", "bob", "cid"}) EXPECT_TRUE(e->sendTo(rt::String(user))) << user;
}

// bar: a unit in progress with 25 work left owes 3 fuel units and has burned 1.
TEST_F(SmelterObjectQueueEventTest, AChangeTakesTheUnitsWhereverTheCopyHoldsThemAndSettlesTheirFuel) {
  const struct {
    const char* what;
    int32_t type, count;
    int32_t pending, done, work;  // before; work -1: nothing in progress
    int32_t pendingAfter, doneAfter;
    bool currentAfter;  // a unit of bar is in progress afterwards
    int32_t fuelAfter;  // from 50
  } cases[] = {
      {"five added to an idle forge start", Change::ADD, 5, 0, 0, -1, 4, 0, true, 50},
      {"taken back: the waiting one, the one in progress (its 1 burned back), a finished one (4 back)", Change::REM,
       3, 1, 2, 25, 0, 1, false, 50 + 1 + 4},
      {"taken back, all waiting: the unit in progress and the fuel untouched", Change::REM, 2, 3, 0, 25, 1, 0, true,
       50},
      {"finished taken: the finished one, the one in progress (its 3 owed), a waiting one (4)", Change::REM_DONE, 3,
       2, 1, 25, 0, 0, true, 50 - 3 - 4},
      {"more than the queue holds: what there is", Change::REM_DONE, 9, 1, 1, -1, 0, 0, false, 50 - 4},
      {"the unit in progress finished: the next one starts, no fuel", Change::REM_CURRENT, 1, 1, 0, 25, 0, 0, true,
       50},
      {"the unit in progress when none is: a waiting one first", Change::REM_CURRENT, 1, 1, 1, -1, 0, 1, false, 50},
      {"the unit in progress when none is and none waits: a finished one, its fuel back", Change::REM_CURRENT, 1, 0,
       1, -1, 0, 0, false, 54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto copy = forge(bar, c.pending, c.done, c.work, 50);
    ASSERT_TRUE(copy->queue->craft);
    ASSERT_TRUE(deliver(rt::make<Change>(copy, bar, c.count, c.type)));
    rt::Ref<SmeltQueue> q = copy->queue;
    EXPECT_EQ(q->queue->get(bar), c.pendingAfter);
    EXPECT_EQ(q->complete->get(bar), c.doneAfter);
    EXPECT_EQ(q->current && q->current->recipe == bar, c.currentAfter);
    EXPECT_EQ(copy->getFuel(), c.fuelAfter);
    copy->__recycleId();
    field->objects->destroyObject(copy, nullptr, nullptr);
  }
}

// Finishing the unit in progress, whether dropped or counted in a removal:
// "progress" 1, the next unit, "update" 0, "clear_current" with its recipe.
TEST_F(SmelterObjectQueueEventTest, TheUnitInProgressIsFinishedWithItsAnnouncements) {
  auto copy = forge(bar, 0, 0, 25, 50);
  copy->queue->queue->set(pie, 1);
  hear(copy->queue, {"remove_items", "progress", "update", "clear_current"});
  ASSERT_TRUE(deliver(rt::make<Change>(copy, bar, 1, Change::REM_CURRENT)));
  EXPECT_EQ(heard, (Strings{"progress:1.000000", "update:0", "clear_current:bar"}));
  ASSERT_TRUE(copy->queue->current);
  EXPECT_EQ(copy->queue->current->recipe, pie) << "the next waiting one";

  // Another recipe's: a waiting one of it is taken; the unit in progress stays.
  heard.clear();
  copy->queue->queue->set(bar, 2);
  ASSERT_TRUE(deliver(rt::make<Change>(copy, bar, 1, Change::REM_CURRENT)));
  EXPECT_EQ(heard, (Strings{"update:0", "remove_items"}));
  EXPECT_EQ(copy->queue->queue->get(bar), 1);
  EXPECT_EQ(copy->queue->current->recipe, pie);

  // Counted in a removal: taken from the list first, then finished.
  heard.clear();
  copy->queue->queue->set(pie, 0);
  ASSERT_TRUE(deliver(rt::make<Change>(copy, pie, 2, Change::REM)));
  EXPECT_EQ(heard, (Strings{"progress:1.000000", "update:0", "clear_current:pie"}));
}

// A unit whose work needs no fuel (a fuel speed of 0 or less) burns nothing:
// taken out either way it settles no fuel, and nothing is divided by it.
TEST_F(SmelterObjectQueueEventTest, AUnitWithoutFuelSpeedSettlesNoFuelWhenTakenOut) {
  for (int32_t speed : {0, -5}) {
    for (int32_t type : {Change::REM, Change::REM_DONE}) {
      SCOPED_TRACE("speed " + std::to_string(speed) + ", type " + std::to_string(type));
      auto copy = forge(pie, 0, 0, 5, 50);
      copy->queue->current->fuel_speed = speed;
      ASSERT_TRUE(deliver(rt::make<Change>(copy, pie, 1, type)));
      EXPECT_FALSE(copy->queue->current) << "taken out";
      EXPECT_EQ(copy->getFuel(), 50);
      copy->__recycleId();
      field->objects->destroyObject(copy, nullptr, nullptr);
    }
  }
}

// The watcher sends this game's own queue changes with their values; the
// copy's replay raises the same queue events without a local action, so the
// copy's watcher sends nothing back.
TEST_F(SmelterObjectQueueEventTest, TheWatcherSendsThisGamesOwnQueueChangesAndNotTheReplays) {
  auto f = forge(bar, 0, 0, -1, 50);
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<mining::world::Object>(f), log.send());
  rt::Ref<SmeltQueue> q = f->queue;
  const struct {
    const char* what;
    std::function<void()> change;
    Bytes tail;  // after the id and the recipe
  } rows[] = {
      {"queued", [&] { q->addSmeltItem(bar, 3); }, {3, 0, 0}},
      {"waiting ones taken back", [&] { q->removeItems(bar, 1, false); }, {1, 0, 1}},
      {"finished ones taken", [&] {
         q->complete->set(bar, 2);
         q->removeItems(bar, 2, true);
       }, {2, 0, 2}},
      {"the unit in progress dropped", [&] { q->clearCurrent(); }, {1, 0, 3}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    log.clear();
    {
      ActionKeyScope mine(true);
      row.change();
    }
    ASSERT_EQ(log.codes(), (std::vector<int32_t>{73}));
    EXPECT_EQ(log.sent[0].body, cat({idBytes(kForge), str("bar"), row.tail}));
    EXPECT_EQ(log.sent[0].channel, 0);
  }
  log.clear();
  q->addSmeltItem(bar, 1);  // no local action
  EXPECT_TRUE(log.sent.empty());

  // The replays on this watched forge: nothing goes back.
  for (int32_t type : {Change::ADD, Change::REM, Change::REM_DONE, Change::REM_CURRENT})
    ASSERT_TRUE(deliverBody(73, cat({idBytes(kForge), str("bar"), {1, 0, static_cast<uint8_t>(type)}})));
  EXPECT_TRUE(log.sent.empty());
  watch->stop();
}

}  // namespace
