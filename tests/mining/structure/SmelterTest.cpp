// Smelters and kitchens: capacity and direction from the definition, the
// multiplier (power, scripts, failures), the tick with its animation and
// loop sound, completion, the kitchen's animation ids, the processing
// window, dismantling, upgrades, a joined game, and the record at every
// version gate (golden bytes).

#include "mining/structure/Smelter.hpp"

#include "ember/Interp.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/structure/Kitchen.hpp"
#include "mining/structure/support/StationFixture.hpp"
#include "mining/structure/support/StructureRecords.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "support/PlayStrikes.hpp"
#include "tiles/render/PlayAnimation.hpp"

using namespace model_test;
using mining::item::Recipe;
using mining::structure::Fuelable;
using mining::structure::Kitchen;
using mining::structure::Smelter;
using mining::structure::Structure;

namespace {

using structuretest::i32;
using structuretest::load;
using structuretest::save;

class SmelterTest : public station_test::StationFixture {
 protected:
  void SetUp() override {
    StationFixture::SetUp();
    bar = recipe("<recipe id='smelt' creates='bar'><item id='ore' count='2'/></recipe>");
  }
  void TearDown() override {
    bar = nullptr;
    StationFixture::TearDown();
  }
  rt::Ref<Smelter> smelter(const std::string& attrs = "", const std::string& inner = "") {
    return make<Smelter>("<structure id='furnace' type='smelter' tile='smelter' animation='smelter' width='32' "
                         "height='32' " + attrs + ">" + inner + "</structure>");
  }
  rt::Ref<Smelter> placed(const std::string& attrs = "") {
    rt::Ref<Smelter> s = smelter(attrs);
    area->addStructure(s, nullptr);
    return s;
  }
  static std::string shown(const rt::Ref<Structure>& s) {
    return rt::cast<tiles::render::PlayAnimation>(s->getRenderer())->animation.std();
  }
  static void record(rt::Ref<rt::DynArray>& into) {
    into = rt::make<rt::DynArray>();
    mining::renderer::SoundSink::recorded = into;
    orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
    for (const char* id : {"furnace_loop", "furnace_done", "smelter", "kitchen"})
      orvexfl::adv::sound::Sound::sound->set(rt::String(id), rt::String(std::string(id) + ".ogg"));
  }
  static std::vector<std::string> ids(const rt::Ref<rt::DynArray>& sounds) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < sounds->length(); ++i)
      out.push_back(sounds->getDyn(i).as<mining::renderer::RecordedSound>()->id.std());
    return out;
  }

  rt::Ref<Recipe> bar;
};

TEST_F(SmelterTest, TheDefinitionSetsCapacityAndDirection) {
  struct Case {
    const char* attrs;
    int32_t capacity;
    bool craft;
  };
  const Case cases[] = {
      {"", 180, true},
      {"max_fuel='60'", 60, true},
      {"max_fuel='60' maxFuel='20'", 20, true},
      {"max_fuel='lots'", 0, true},
      {"uncraft='true'", 180, false},
      {"uncraft='True'", 180, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<Smelter> s = smelter(c.attrs);
    EXPECT_EQ(s->getMaxFuel(), c.capacity);
    EXPECT_EQ(s->queue->craft, c.craft);
    EXPECT_EQ(s->fuel, 0);
    EXPECT_FALSE(s->functioning);
  }
}

TEST_F(SmelterTest, TheMultiplierComesFromPowerAndTheScript) {
  struct Case {
    const char* attrs;
    int32_t fuel;
    double multiplier;
  };
  const Case cases[] = {
      {"", 0, 1},
      {"powered='true'", 0, 0},  // uses power, has none
      {"multiplier='2.5'", 0, 2.5},
      {"multiplier='this.fuel / 10'", 30, 3},
      {"multiplier='null'", 0, 0},
      {"multiplier='-1'", 0, -1},
      {"multiplier='1 &lt; 2 ? 4 : 0'", 0, 4},
      {"powered='true' multiplier='7'", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<Smelter> s = smelter(c.attrs);
    s->fuel = c.fuel;
    EXPECT_DOUBLE_EQ(s->getMultiplier(), c.multiplier);
  }
  // Null and negative speeds stop the work.
  rt::Ref<Smelter> stopped = smelter("max_fuel='0' multiplier='-1'");
  stopped->queue->addSmeltItem(bar, 1);
  EXPECT_FALSE(stopped->isRunning());
  EXPECT_FALSE(stopped->queue->handleTick(10));
}

TEST_F(SmelterTest, AFailingMultiplierIsLoggedOnceAndGivesNoSpeed) {
  if (!orvexfl::events::EventHandler::interp)
    orvexfl::events::EventHandler::interp =
        rt::make<ember::Interp>(orvexfl::events::EventHandler::createVariables());
  auto mine = rt::make<rt::DynStringMap>();
  orvexfl::events::EventHandler::interp->variables = mine;
  rt::Ref<Smelter> s = smelter("multiplier='this.nothing.deeper'");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->getMultiplier(), 0);
  EXPECT_EQ(orvexfl::events::EventHandler::interp->variables, mine);  // put back every time
  int errors = 0;
  for (const std::string& l : traces()) errors += l.find("Script Error: ") != std::string::npos;
  EXPECT_EQ(errors, 1);
  // A text that does not parse: logged when the definition is read, no speed.
  traces().clear();
  rt::Ref<Smelter> broken = smelter("multiplier='1 +'");
  EXPECT_TRUE(traced("Script Error: "));
  EXPECT_EQ(broken->getMultiplier(), 0);
}

// In play a multiplier that never ends is stopped at the in-play figure and
// reported once with its place (no "Script Error" line); stopped three times
// in a row it is switched off and not run again. It gives no speed.
TEST_F(SmelterTest, InPlayARunawayMultiplierIsStoppedReportedOnceAndSwitchedOff) {
  play_strikes::Mod mod("Core", "data/core");
  rt::Ref<Smelter> s;
  play_strikes::expectStoppedAndSwitchedOff("mod Core, data/core/, structure 'furnace' > multiplier",
                                            [&](const std::string& script) {
                                              s = smelter("multiplier='" + script + "'");
                                              play_strikes::addTick(s->getVars(nullptr));
                                              EXPECT_EQ(s->getMultiplier(), 0);
                                            });
}

TEST_F(SmelterTest, AStationWithoutCapacityRunsWithoutFuel) {
  rt::Ref<Smelter> s = placed("max_fuel='0'");
  s->queue->addSmeltItem(bar, 1);
  for (int i = 0; i < 125; ++i) tick(1);
  EXPECT_EQ(s->queue->getCount(bar, true), 1);
  EXPECT_EQ(s->fuel, 0);
}

TEST_F(SmelterTest, TheTickRunsTheQueueAndTheSpriteFollowsPowerAndFuel) {
  loadArt();
  auto dynamo = objects_test::structureInfo("<structure id='dynamo' generatePower='true' width='16' height='16'/>")
                    ->create(64, 0);
  area->addStructure(dynamo, nullptr);
  rt::Ref<Smelter> s = placed("powered='true'");
  s->addConnection(rt::Dynamic(dynamo));
  s->fuel = 10;
  EXPECT_EQ(shown(s), "smelter.off");  // nothing queued
  s->queue->addSmeltItem(bar, 3);
  EXPECT_EQ(shown(s), "smelter.on");  // the queue's update
  tick(25);
  EXPECT_TRUE(s->functioning);
  EXPECT_EQ(s->fuel, 9);
  // Power lost: off at the next tick, and nothing advances.
  area->removeStructure(dynamo, nullptr);
  tick(25);
  EXPECT_FALSE(s->functioning);
  EXPECT_EQ(shown(s), "smelter.off");
  EXPECT_EQ(s->queue->current->fuel, 100);
  // Power back: on again.
  area->addStructure(dynamo, nullptr);
  s->addConnection(rt::Dynamic(dynamo));
  tick(1);
  EXPECT_TRUE(s->functioning);
  EXPECT_EQ(shown(s), "smelter.on");
  // The fuel runs out: off on the tick that burned the last unit.
  s->fuel = 1;
  tick(24);
  EXPECT_EQ(s->fuel, 0);
  EXPECT_EQ(shown(s), "smelter.off");
}

TEST_F(SmelterTest, TheLoopSoundPlaysWhileRunning) {
  loadArt();
  rt::Ref<rt::DynArray> sounds;
  record(sounds);
  rt::Ref<Smelter> s = placed("max_fuel='0' loop='furnace_loop'");
  s->getRenderer();
  s->queue->addSmeltItem(recipe("<recipe id='short' creates='bar' fuel_cost='1' fuel_speed='3'/>"), 1);
  EXPECT_EQ(ids(sounds), (std::vector<std::string>{"furnace_loop"}));
  auto loop = sounds->getDyn(0).as<mining::renderer::RecordedSound>();
  EXPECT_TRUE(loop->loop);
  tick(1);
  EXPECT_EQ(sounds->length(), 1);  // still the same loop
  tick(5);                          // done: the station stops and the loop with it
  EXPECT_EQ(loop->stops, 1);
}

TEST_F(SmelterTest, CompletingAUnitPlaysTheSmeltAnimationAndSound) {
  loadArt();
  rt::Ref<rt::DynArray> sounds;
  record(sounds);
  struct Case {
    const char* attrs;
    std::vector<std::string> sounds;
    const char* animation;
  };
  const Case cases[] = {
      {"", {"smelter"}, "smelter.smelt"},
      {"sfx='furnace_done'", {"furnace_done"}, "smelter.smelt"},
      {"smeltAnim='false' sfx='furnace_done'", {}, "smelter.off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    sounds->resize(0);
    rt::Ref<Smelter> s = smelter(std::string("max_fuel='0' ") + c.attrs);
    s->getRenderer();
    s->queue->addSmeltItem(bar, 1);
    s->queue->handleTick(1000);
    EXPECT_EQ(ids(sounds), c.sounds);
    EXPECT_EQ(shown(s), c.animation);
    // Played out, the sprite follows the station's state again.
    for (int i = 0; i < 400; ++i) rt::cast<tiles::render::PlayAnimation>(s->renderer)->advanceFrame(1);
    EXPECT_EQ(shown(s), "smelter.off");
  }
}

TEST_F(SmelterTest, AKitchenOpensForThePlayerAndOnlySoundsOnCompletion) {
  loadArt();
  rt::Ref<rt::DynArray> sounds;
  record(sounds);
  auto kitchen = [&](const char* attrs) {
    return make<Kitchen>(std::string("<structure id='stove' type='kitchen' tile='kitchen' animation='kitchen' "
                                     "width='32' height='32' max_fuel='0' ") +
                         attrs + "/>");
  };
  rt::Ref<Kitchen> k = kitchen("openable='true'");
  EXPECT_EQ(k->getAnimation().std(), "kitchen.close.off");
  EXPECT_EQ(shown(k), "kitchen.close.off");
  k->onOver(nullptr);
  EXPECT_EQ(shown(k), "kitchen.open.off");
  k->queue->addSmeltItem(bar, 2);
  EXPECT_EQ(shown(k), "kitchen.open.on");
  k->onOut(nullptr);
  EXPECT_EQ(shown(k), "kitchen.close.on");
  k->queue->handleTick(1000);
  EXPECT_EQ(ids(sounds), (std::vector<std::string>{"kitchen"}));
  EXPECT_EQ(shown(k), "kitchen.close.on");  // no animation of its own
  // Not openable: the ids have no middle part, and such ids are not
  // registered here: the sprite stays as it is.
  rt::Ref<Kitchen> plainKitchen = kitchen("");
  EXPECT_EQ(plainKitchen->getAnimation().std(), "kitchen.off");
  const std::string before = shown(plainKitchen);
  plainKitchen->queue->addSmeltItem(bar, 1);
  EXPECT_EQ(plainKitchen->getAnimation().std(), "kitchen.on");
  EXPECT_EQ(shown(plainKitchen), before);
}

TEST_F(SmelterTest, OperatingOpensTheProcessingWindow) {
  model_test::PlainButtonLooks looks;  // the window's close button
  mining::ui::SmeltWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::SmeltWindow>>>();
  auto player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  if (player->storage) player->storage->remove(rt::String("coins"));
  int added = 0;
  player->addEventListener(mining::Player::ADD_STORAGE, rt::fn([&](rt::Ref<rt::Event>) { ++added; }));
  rt::Ref<Smelter> s = smelter("fuelName='station.fuel' multiplier='1.5' multiplierTitle='>>Speed'");
  s->onOperate(player);
  ASSERT_EQ(mining::ui::SmeltWindow::shown->length(), 1);
  auto w = mining::ui::SmeltWindow::shown->get(0);
  EXPECT_EQ(w->queue(), s->queue);
  EXPECT_EQ(rt::as<Smelter>(w->station()), s);
  EXPECT_EQ(w->fuelName.std(), "station.fuel");
  EXPECT_EQ(w->multiplierLabel.std(), "Speed1.5");
  EXPECT_EQ(added, 1);
  s->onOperate(player);
  EXPECT_EQ(added, 1);  // the coin storage is made once
}

TEST_F(SmelterTest, DismantlingGivesTheQueueBack) {
  auto player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  rt::Ref<Smelter> s = smelter("max_fuel='0'");
  s->queue->addSmeltItem(bar, 4);
  s->queue->handleTick(1000);  // 1 finished, 1 current, 2 waiting
  s->onDismantle(player);
  EXPECT_EQ(player->inventory->getItemCount(item("ore")), 6);  // the ingredients 3 times
  EXPECT_EQ(player->inventory->getItemCount(item("bar")), 1);  // the result once

  // A reverse station gives the queued results back and the finished parts.
  auto other = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  rt::Ref<Smelter> reverse = make<Smelter>(
      "<structure id='breaker' type='smelter' uncraft='true' max_fuel='0' width='32' height='32'/>");
  reverse->queue->addSmeltItem(bar, 3);
  reverse->queue->handleTick(1000);  // 1 taken apart, 1 current, 1 waiting
  reverse->onDismantle(other);
  EXPECT_EQ(other->inventory->getItemCount(item("bar")), 2);
  EXPECT_EQ(other->inventory->getItemCount(item("ore")), 2);
}

TEST_F(SmelterTest, AnUpgradeKeepsFuelAndQueue) {
  rt::Ref<Smelter> old = smelter();
  old->fuel = 33;
  old->queue->addSmeltItem(bar, 2);
  old->queue->current->fuel = 40;
  rt::Ref<Kitchen> k =
      make<Kitchen>("<structure id='stove' type='kitchen' animation='kitchen' width='32' height='32'/>");
  k->upgradeFrom(old);
  EXPECT_EQ(k->fuel, 33);
  ASSERT_TRUE(k->queue->current);
  EXPECT_EQ(k->queue->current->fuel, 40);
  EXPECT_EQ(k->queue->getCount(bar, false), 1);
  // From another fuel holder only the fuel.
  auto burner = make<Fuelable>("<structure id='burner' type='fuelable' width='32' height='32'/>");
  burner->fuel = 12;
  rt::Ref<Smelter> fromBurner = smelter();
  fromBurner->upgradeFrom(burner);
  EXPECT_EQ(fromBurner->fuel, 12);
  EXPECT_FALSE(fromBurner->queue->current);
}

TEST_F(SmelterTest, AJoinedGameDoesNotTick) {
  rt::Ref<Smelter> s = placed("max_fuel='0'");
  s->queue->addSmeltItem(bar, 1);
  mining::network::Client::instance = rt::make<mining::network::Client>();
  tick(50);
  EXPECT_EQ(s->queue->current->fuel, 125);
  mining::network::Client::instance = nullptr;
  tick(50);
  EXPECT_EQ(s->queue->current->fuel, 75);
}

// The record of a furnace holding 40 fuel with "smelt" finished once,
// current with 60 work left and waiting once more, at each layout.
class SmelterRecordTest : public SmelterTest {
 protected:
  void SetUp() override {
    SmelterTest::SetUp();
    smelter();  // the definition
  }
  rt::Ref<Smelter> stocked() {
    rt::Ref<Smelter> s = smelter();
    s->xPos = 32;
    s->yPos = 16;
    s->fuel = 40;
    s->queue->addSmeltItem(bar, 3);
    s->queue->onComplete(s->queue->current);
    s->queue->current->fuel = 60;
    return s;
  }
  static void expectStocked(const rt::Ref<Structure>& got, int32_t fuel = 40) {
    rt::Ref<Smelter> s = rt::cast<Smelter>(got);
    EXPECT_EQ(s->fuel, fuel);
    EXPECT_EQ(s->queue->getCount(Recipe::get(rt::String("smelt")), true), 1);
    EXPECT_EQ(s->queue->getCount(Recipe::get(rt::String("smelt")), false), 1);
    ASSERT_TRUE(s->queue->current);
    EXPECT_EQ(s->queue->current->fuel, 60);
  }
};

TEST_F(SmelterRecordTest, TheRecordIsTheFuelThenTheQueue) {
  RecordWriter want;
  want.name("furnace");
  i32(want, 32);
  i32(want, 16);
  want.u16(3 + 11 + 11 + 9);
  want.u8(40).u8(0).u8(0);        // fuel
  want.u16(1).name("smelt").u16(0);  // waiting
  want.u16(1).name("smelt").u16(0);  // finished
  want.name("smelt").u16(60);        // current
  rt::Ref<Smelter> s = stocked();
  EXPECT_EQ(save(s), want.bytes);
  want.end();
  auto got = load(want, 81);
  ASSERT_EQ(got.size(), 1u);
  expectStocked(got[0]);
}

TEST_F(SmelterRecordTest, OlderRecordsAtEveryGate) {
  struct Case {
    int32_t version;
    bool fuelField;   // from 35: the u24 after the structure payload
    bool lists;       // from 39: the two lists and the current unit
  };
  for (Case c : {Case{34, false, false}, Case{35, true, false}, Case{38, true, false}, Case{39, true, true},
                 Case{55, true, true}}) {
    SCOPED_TRACE(c.version);
    RecordWriter w;
    w.name("furnace");
    i32(w, 48);
    i32(w, 16);  // before 56: pixels, the payload in place
    if (c.fuelField) w.u8(40).u8(0).u8(0);
    if (c.lists) {
      w.u16(1).name("smelt").u16(0).u16(1).name("smelt").u16(0).name("smelt").u16(60);
    } else {
      // Every unit in order, then the index of the current one.
      w.u8(3).name("smelt").u16(0).name("smelt").u16(60).name("smelt").u16(125).u8(1);
      if (!c.fuelField) w.u16(40);  // the old place of the fuel stock
    }
    w.end();
    auto got = load(w, c.version);
    ASSERT_EQ(got.size(), 1u);
    expectStocked(got[0]);
  }
}

TEST_F(SmelterRecordTest, ARecordCutShortKeepsWhatItHolds) {
  RecordWriter w;
  w.name("furnace");
  i32(w, 32);
  i32(w, 16);
  w.u16(3 + 3).u8(40).u8(0).u8(0).u16(1).u8(5);  // the waiting list ends inside its first entry
  w.end();
  auto got = load(w, 81);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(rt::cast<Smelter>(got[0])->fuel, 40);
  EXPECT_TRUE(traced("Warning: the processing queue of furnace ends early"));
}

}  // namespace
