// Starting and stopping an area, attaching renderers, the definition's
// actions after showing, and the frame step: tidal clock, temporary areas,
// "tick" and the water countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Function.hpp"

namespace areatest {

// A registry whose "remove_area" announcements (the areas the tick drops) are
// recorded.
struct DropRecorder {
  // The registry is shared: tests also store it on the local player as `areas`, which is where a
  // dropped area is taken from.
  rt::Ref<mining::world::Areas> areas = rt::make<mining::world::Areas>();
  std::vector<rt::Ref<mining::world::Area>> dropped;
  rt::Ref<rt::Function> listener;
  DropRecorder() {
    // The listener captures a raw `this`, so it is kept in a field for the destructor to remove.
    // Without that, a registry still held by the player could call into a dead recorder.
    listener = rt::nativeFunction([this](rt::Args a) {
      auto e = a[0].as<orvexfl::events::ObjectEvent>();
      // An event that is not an ObjectEvent is recorded as null rather than skipped, so size
      // checks on `dropped` still notice it.
      dropped.push_back(e ? e->data.as<mining::world::Area>() : nullptr);
      return rt::Dynamic();
    });
    areas->addEventListener(rt::Atom(mining::world::Areas::REMOVE_AREA), listener);
  }
  ~DropRecorder() { areas->removeEventListener(rt::Atom(mining::world::Areas::REMOVE_AREA), listener); }
};

}  // namespace areatest

namespace {

using areatest::AreaFixture;
using areatest::Walker;
using mining::world::Area;

// These tests need both the running app (`start()`, `frame()`, `app`) and the area definitions.
// The class inherits the first from MainFixture and drives the second through AreaFixture's static
// `begin` and `end`, nested inside the app's own set-up and tear-down.
class AreaLifecycleTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    AreaFixture::begin();
  }
  void TearDown() override {
    // Both instances are static. A Client left behind would turn the areas of later tests into
    // those of a joined game, which drop nothing.
    mining::network::Client::instance = nullptr;
    mining::network::Server::instance = nullptr;
    AreaFixture::end();
    MainFixture::TearDown();
  }
  // Counts the events of a type dispatched on the area.
  std::function<int()> count(const rt::Ref<Area>& a, const char* type) {
    // The counter lives on the heap because the listener stays on the area after this method
    // returns; the listener and the returned reader share it.
    auto n = std::make_shared<int>(0);
    a->addEventListener(rt::Atom(type), rt::nativeFunction([n](rt::Args) {
                          ++*n;
                          return rt::Dynamic();
                        }));
    return [n] { return *n; };
  }
  // Makes a new Walker on every call and replaces the previous player, so `areas` and any position
  // must be set again afterwards. A null `where` gives a player who is in no area.
  rt::Ref<Walker> localIn(const rt::Ref<Area>& where) {
    auto w = rt::make<Walker>();
    w->area = rt::Dynamic(where);
    app->player = w;
    return w;
  }
};

TEST_F(AreaLifecycleTest, InitAndDestroyWorkOnceEachAndPutTheAreaFirstOnTheHub) {
  start();
  auto a = rt::make<Area>(rt::String());
  auto inits = count(a, "init"), destroys = count(a, "destroy");
  auto other = rt::make<Area>(rt::String());
  // `other` goes on the hub first, so finding `a` at index 0 further down proves that init inserts
  // at the front instead of appending.
  other->init();
  a->init();
  a->init();
  EXPECT_TRUE(a->isInit);
  EXPECT_EQ(inits(), 1);
  ASSERT_TRUE(orvexfl::OrvexFL::listeners);
  EXPECT_EQ(orvexfl::OrvexFL::listeners->get(0).object.get(), a.get());
  // Being first does not rule out a second entry from the repeated init, so the whole hub is
  // searched for `a`.
  int registrations = 0;
  for (int32_t i = 0; i < orvexfl::OrvexFL::listeners->length(); ++i)
    registrations += orvexfl::OrvexFL::listeners->get(i).object.get() == a.get();
  EXPECT_EQ(registrations, 1);
  other->destroy();
  auto ticks = count(a, "tick");
  frame();
  EXPECT_EQ(ticks(), 1);
  a->destroy();
  a->destroy();
  EXPECT_FALSE(a->isInit);
  EXPECT_EQ(destroys(), 1);
  // The tick count staying at 1 shows that destroy also took the area off the hub.
  frame();
  EXPECT_EQ(ticks(), 1);
}

TEST_F(AreaLifecycleTest, TheWaterCountdownRunsOnlyWhileCellsAreQueued) {
  auto a = rt::make<Area>(rt::String());
  // An empty list is enough to run the countdown: what counts is that `openTiles` is not null. The
  // countdown starts at 20, so 19 frames of 1 leave 1.
  a->openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
  for (int i = 0; i < 19; ++i) a->enter_frame(1);
  EXPECT_EQ(a->flood_time, 1);
  // The twentieth frame brings the countdown to exactly 0, which already triggers the step and
  // reloads 20.
  a->enter_frame(1);
  EXPECT_EQ(a->flood_time, 20);
  a->flood_time = 0.5;
  // The step just run may have cleared the list, so a new one is set before the next frame.
  a->openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
  a->enter_frame(1);
  // The overshoot is carried over: 0.5 - 1 = -0.5, and adding 20 gives 19.5.
  EXPECT_EQ(a->flood_time, 19.5);
  a->openTiles = nullptr;
  // With no list the countdown does not run down from 3 but goes back to the full 20, so newly
  // queued water waits a whole interval.
  a->flood_time = 3;
  a->enter_frame(2);
  EXPECT_EQ(a->flood_time, 20);
  // A delta of 2 reaches the step after 10 frames.
  a->openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
  for (int i = 0; i < 9; ++i) a->enter_frame(2);
  // 20 - 9 * 2 = 2, one frame short of the step.
  EXPECT_EQ(a->flood_time, 2);
}

TEST_F(AreaLifecycleTest, ATemporaryAreaNobodyIsInIsDroppedAtTheFirstCheck) {
  start();
  AreaFixture::defineArea(R"(<area id="pocket" temporary="true"/>)");
  AreaFixture::defineArea(R"(<area id="home"/>)");
  rt::Ref<Area> pocket = AreaFixture::makeArea("pocket"), home = AreaFixture::makeArea("home");
  areatest::DropRecorder drops;
  auto* registry = &drops;
  // The drop goes through the local player's registry, so the player needs one even while standing
  // elsewhere.
  localIn(home)->areas = rt::Dynamic(drops.areas);
  auto ticks = count(pocket, "tick");
  // The countdown starts at 60 and these frames bring it to exactly 0. Unlike the water countdown,
  // this check waits until the value is below zero.
  for (int i = 0; i < 60; ++i) pocket->enter_frame(1);
  EXPECT_TRUE(registry->dropped.empty());
  EXPECT_EQ(ticks(), 60);
  pocket->enter_frame(1);  // 60 - 61 < 0
  ASSERT_EQ(registry->dropped.size(), 1u);
  EXPECT_EQ(registry->dropped[0], pocket);
  EXPECT_EQ(ticks(), 60);  // the dropping frame announces nothing
  // A drop leaves the countdown at -1; the restart happens when the area stays.
  EXPECT_EQ(pocket->temporaryTime, -1);

  // A plain area, or a temporary one its player is in, restarts the countdown.
  for (const rt::Ref<Area>& a : {home, pocket}) {
    // For `home` the player's presence is irrelevant, since the area is not temporary. For
    // `pocket` the next line replaces this player with one standing inside it.
    localIn(home)->areas = rt::Dynamic(drops.areas);
    if (a == pocket) localIn(pocket)->areas = rt::Dynamic(drops.areas);
    a->temporaryTime = 0.5;
    a->enter_frame(1);
    // 0.5 - 1 = -0.5, and adding 60 gives 59.5.
    EXPECT_EQ(a->temporaryTime, 59.5);
  }
  EXPECT_EQ(registry->dropped.size(), 1u);
}

TEST_F(AreaLifecycleTest, AGamePlayerKeepsTheTemporaryAreaItsVehicleStandsIn) {
  start();
  AreaFixture::defineArea(R"(<area id="pocket" temporary="true"/>)");
  AreaFixture::defineArea(R"(<area id="home"/>)");
  rt::Ref<Area> pocket = AreaFixture::makeArea("pocket"), home = AreaFixture::makeArea("home");
  areatest::DropRecorder drops;
  auto me = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  me->area = rt::Ref<rt::Object>(home);
  me->areas = drops.areas;
  auto cart = rt::make<mining::world::vehicle::Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(
      rt::make<orvexfl::XmlPath>(areatest::xml(R"(<vehicle id="cart" health="40"/>)"), rt::String())));
  // The player's own `area` stays `home` throughout, so the cart is the one thing that ties the
  // player to the pocket.
  cart->area = rt::Ref<rt::Object>(pocket);
  app->player = me;

  // Riding, the player is where its vehicle stands: the pocket stays.
  me->vehicle = cart;
  pocket->temporaryTime = 0.5;
  pocket->enter_frame(1);
  EXPECT_EQ(pocket->temporaryTime, 59.5);
  EXPECT_TRUE(drops.dropped.empty());

  // On foot at home, the pocket leaves the player's own registry.
  me->vehicle = nullptr;
  // Starting from 0.5 makes the very next frame go below zero and run the check, without stepping
  // through 60 frames.
  pocket->temporaryTime = 0.5;
  pocket->enter_frame(1);
  ASSERT_EQ(drops.dropped.size(), 1u);
  EXPECT_EQ(drops.dropped[0], pocket);
}

TEST_F(AreaLifecycleTest, WithoutALocalPlayerOrInAJoinedGameNothingIsDropped) {
  start();
  AreaFixture::defineArea(R"(<area id="pocket" temporary="true"/>)");
  rt::Ref<Area> pocket = AreaFixture::makeArea("pocket");
  app->player = nullptr;
  pocket->temporaryTime = 0.5;
  pocket->enter_frame(1);
  // The check did run and restarted the countdown: -0.5 + 60 = 59.5.
  EXPECT_EQ(pocket->temporaryTime, 59.5);

  mining::network::Client::instance = rt::make<mining::network::Client>();
  auto ticks = count(pocket, "tick");
  // In a joined game the countdown stands still. A hundred frames would otherwise have taken 59.5
  // below zero, while "tick" still goes out on every frame.
  for (int i = 0; i < 100; ++i) pocket->enter_frame(1);
  EXPECT_EQ(pocket->temporaryTime, 59.5);
  EXPECT_EQ(ticks(), 100);
}

TEST_F(AreaLifecycleTest, ATidalAreaTakesTheTimeOfDayFromTheWatchedPlayer) {
  start();
  AreaFixture::defineArea(R"(<area id="locked" tidallyLocked="true" width="100"/>)");
  rt::Ref<Area> a = AreaFixture::makeArea("locked");
  rt::Ref<Walker> local = localIn(a);
  local->width = 16;
  // Centre x = 128, 528, -272: q = 0, -0.25, 0.25.
  const std::pair<double, double> cases[] = {{120, 0}, {520, 18}, {-280, 6}};
  // The hour is 24 * q wrapped into the day: -0.25 gives -6, which becomes 18, and 0.25 gives 6.
  for (auto [x, hours] : cases) {
    local->x = x;
    a->enter_frame(1);
    EXPECT_NEAR(app->game_time, hours, 1e-9) << x;
  }
  // The vehicle ridden stands for the player.
  auto car = rt::make<Walker>();
  car->area = rt::Dynamic(a);
  car->x = 520;
  local->vehicle = rt::Dynamic(car);
  // With the player's own area cleared, the car is what places the player here. The loop left the
  // clock at 6, so 18 must come from the car's position.
  local->area = rt::Dynamic();
  a->enter_frame(1);
  EXPECT_NEAR(app->game_time, 18, 1e-9);
}

TEST_F(AreaLifecycleTest, ARemotePlayerIsWatchedOnlyWhenTheLocalOneIsElsewhere) {
  start();
  AreaFixture::defineArea(R"(<area id="locked" tidallyLocked="true" width="100"/>)");
  rt::Ref<Area> a = AreaFixture::makeArea("locked");
  mining::network::Server::instance = rt::make<mining::network::Server>();
  mining::network::Server::playerNames = rt::make<rt::Array<rt::String>>();
  app->remotePlayers = rt::make<rt::DynStringMap>();
  for (const char* name : {"away", "first", "second"}) {
    mining::network::Server::playerNames->push(rt::String(name));
    auto w = rt::make<Walker>();
    if (std::string(name) != "away") w->area = rt::Dynamic(a);
    w->x = std::string(name) == "first" ? -280 : 520;
    app->remotePlayers->set(rt::String(name), rt::Dynamic(w));
  }
  // An empty name at the front has no entry in `remotePlayers`; the search has to get past it, and
  // past "away", who is in no area.
  mining::network::Server::playerNames->insert(0, rt::String());
  rt::Ref<Walker> local = localIn(nullptr);
  a->enter_frame(1);
  // Both "first" and "second" are in the area. The clock follows the earlier name: -280 gives 6,
  // where 520 would give 18.
  EXPECT_NEAR(app->game_time, 6, 1e-9);
  // Once the local player is here too, it takes precedence over "first" and the clock moves from 6
  // to 18.
  local->area = rt::Dynamic(a);
  local->x = 520;
  a->enter_frame(1);
  EXPECT_NEAR(app->game_time, 18, 1e-9);
}

TEST_F(AreaLifecycleTest, ATidalAreaWithoutWidthKeepsItsClockAndSaysSoOnce) {
  start();
  AreaFixture::defineArea(R"(<area id="flat" tidallyLocked="true"/>)");
  rt::Ref<Area> a = AreaFixture::makeArea("flat");
  localIn(a);
  // The time is set to a recognisable value, so an unchanged 7 shows that no hour was computed
  // from the missing width. Two frames then check that the message is not repeated.
  app->setGameTime(7);
  a->enter_frame(1);
  a->enter_frame(1);
  EXPECT_EQ(app->game_time, 7);
  EXPECT_TRUE(std::isfinite(app->game_time));
  EXPECT_EQ(AreaFixture::loggedCount("Tidally locked area without a width keeps its time: flat"), 1u);
}

TEST_F(AreaLifecycleTest, RenderersAttachAndTheFirstShowingRunsInit) {
  AreaFixture::defineArea(R"(<area id="cave">
      <init><action>setGlobal('ran', getGlobal('ran') + ' init' + version + (this == getGlobal('r')))</action></init>
      <onLoad><action>setGlobal('ran', getGlobal('ran') + ' load' + version + (area.id))</action></onLoad>
    </area>)");
  rt::Ref<Area> a = AreaFixture::makeArea("cave");
  auto loads = count(a, "load"), unloads = count(a, "unload");
  auto r = rt::make<mining::renderer::AreaRenderer>();
  // Both actions append to this global, so it must hold a string before the first one runs.
  orvexfl::events::EventHandler::setGlobal(rt::String("ran"), rt::Dynamic(rt::String("")));
  orvexfl::events::EventHandler::setGlobal(rt::String("r"), rt::Dynamic(r));
  // Attaching the renderer dispatches "load" but runs none of the definition's actions; those wait
  // for `onLoad`.
  a->load(r);
  EXPECT_EQ(a->renderer, r);
  EXPECT_EQ(loads(), 1);
  // The first showing runs the init actions in place of the load actions, which is why the
  // expected text has no "load81". It also clears `runInit`, so the second call runs the load
  // actions.
  a->onLoad(r, rt::Dynamic(), 81);
  a->onLoad(r, rt::Dynamic(), 70);
  // The renderer is the scripts' "this"; the area is the one loaded.
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobal(rt::String("ran")).toString().std(), " init81true load70cave");
  EXPECT_FALSE(a->runInit);
  a->unload();
  EXPECT_FALSE(a->renderer);
  EXPECT_EQ(unloads(), 1);
}

}  // namespace

namespace {

// A projectile that tells which hooks ran and with which local-action flag.
class Dart : public mining::world::Projectile {
 public:
  // Borrowed from the test and null until set; both hooks write through it, so it must be assigned
  // before the projectile is removed.
  std::vector<std::string>* calls = nullptr;
  void __runEvent(const rt::String& name, const rt::Ref<rt::Function>&, const rt::String&, const rt::Dynamic&) override {
    // The global flag is read at the moment the hook runs, because the test is about its value
    // during the call and not afterwards.
    calls->push_back(name.std() + (orvexfl::TouchAdapter::__is_action_key ? " local" : " remote"));
  }
  void removedFromArea(const rt::Ref<rt::Object>& a) override {
    calls->push_back(std::string("left ") + (rt::as<Area>(a) ? rt::as<Area>(a)->id.std() : "?"));
  }
};

TEST_F(AreaLifecycleTest, UnloadLetsGoOfItsOwnProjectilesAndAnnouncesEvery) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  AreaFixture::defineArea(R"(<area id="other"/>)");
  rt::Ref<Area> a = AreaFixture::makeArea("cave"), other = AreaFixture::makeArea("other");
  std::vector<std::string> calls;
  auto mine = rt::make<Dart>(), stray = rt::make<Dart>();
  mine->calls = stray->calls = &calls;
  // The flag is set on this projectile while the global one is false, so "removed local" shows
  // that unload lends the projectile's own value to the global for the event.
  mine->__is_action_key = true;
  mine->set_area(a);
  stray->set_area(other);
  a->projectiles->push(mine);
  // `stray` sits in this area's list but belongs to `other`. Unload must announce it and empty it
  // from the list, yet run no hook on it and leave its area alone.
  a->projectiles->push(stray);
  std::vector<rt::Object*> announced;
  a->addEventListener(rt::Atom("rem_projectile"), rt::nativeFunction([&](rt::Args args) {
                        announced.push_back(rt::arg(args, 0).as<orvexfl::events::ObjectEvent>()->data.object());
                        return rt::Dynamic();
                      }));
  auto unloads = count(a, "unload");
  a->unload();
  // The "removed" event runs before the projectile is told it left, and `stray` adds no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"removed local", "left cave"}));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_FALSE(mine->get_area());
  EXPECT_EQ(stray->get_area().get(), other.get());
  EXPECT_EQ(announced, (std::vector<rt::Object*>{mine.get(), stray.get()}));
  EXPECT_EQ(a->projectiles->length(), 0);
  EXPECT_EQ(unloads(), 1);
}

}  // namespace
