// What the local player stands over: the action target with its enter,
// exit and tooltip notifications, the overlapped objects with their over and
// out notifications, and the searches over the objects of live areas.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/support/RideFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "runtime/Function.hpp"

namespace overlaptest {

using Log = std::vector<std::string>;

// An object that writes its notifications (and the action flag it saw) to a log.
class Marker : public mining::world::TooltipObject {
 public:
  RT_CLASS(Marker)
  Marker(std::string n, std::shared_ptr<Log> l, int32_t x, int32_t y, int32_t w = 16, int32_t h = 16)
      : TooltipObject(nullptr, x, y), name(std::move(n)), log(std::move(l)) {
    // The box is set directly because a marker has no definition to take a size from. Tests can
    // then work out overlaps from exact pixels.
    _width = w;
    _height = h;
  }
  // Used for blank creation. The log stays null here, so such a marker must not be notified.
  explicit Marker(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  std::string name;
  std::shared_ptr<Log> log;
  // With priority a marker stays the target even against a structure that offers a tooltip. Tests
  // clear it to let the structure win.
  bool priority = true;
  // Null means that the marker offers no action, so the overlap check does not pick it as the
  // target. It still gets over and out.
  rt::Dynamic action;
  rt::Ref<rt::Object> lastPlayer;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Dynamic getAction(const rt::Ref<rt::Object>&) override { return action; }
  bool hasPriority(const rt::Ref<rt::Object>&, bool) override { return priority; }
  // The suffix appears when the action flag is down at the moment of the call. An expected entry
  // without it therefore also proves that the flag was raised.
  void note(const char* what, const rt::Ref<rt::Object>& p) {
    lastPlayer = p;
    log->push_back(std::string(what) + " " + name + (orvexfl::TouchAdapter::__is_action_key ? "" : " (no flag)"));
  }
  void onOver(const rt::Ref<rt::Object>& p) override { note("over", p); }
  void onOut(const rt::Ref<rt::Object>& p) override { note("out", p); }
  void onEnter(const rt::Ref<rt::Object>& p) override { note("enter", p); }
  void onExit(const rt::Ref<rt::Object>& p) override { note("exit", p); }
};

// A structure that logs its enter, exit and tooltip notifications.
class Stand : public mining::structure::Structure {
 public:
  RT_CLASS(Stand)
  Stand(std::string n, std::shared_ptr<Log> l) : name(std::move(n)), log(std::move(l)) {}
  explicit Stand(rt::EmptyTag) {}
  std::string name;
  std::shared_ptr<Log> log;
  // When false, getTooltip returns null and the structure loses the target to an object.
  bool offersTooltip = true;
  rt::Dynamic getTooltip(const rt::Ref<rt::Object>&) override {
    return offersTooltip ? rt::Dynamic(rt::String("Use")) : rt::Dynamic();
  }
  void onEnter(const rt::Ref<rt::Object>&) override { log->push_back("enter " + name); }
  void onExit(const rt::Ref<rt::Object>&) override { log->push_back("exit " + name); }
  void updateTooltip(const rt::Ref<rt::Object>&) override { log->push_back("tooltip " + name); }
};

}  // namespace overlaptest

RT_REGISTER(overlaptest::Marker, "overlaptest.Marker", mining::world::TooltipObject)
// The last player noted is a traced field: that player lists the objects it
// stands over, this one among them, and the collector must see both holds.
void overlaptest::Marker::__reflect(rt::ClassBuilder<Marker>& b) { b.field("lastPlayer", &Marker::lastPlayer); }
// Stand adds no runtime references of its own, just plain C++ members, so its reflection has
// nothing to list for the collector.
RT_REGISTER(overlaptest::Stand, "overlaptest.Stand", mining::structure::Structure)
void overlaptest::Stand::__reflect(rt::ClassBuilder<Stand>&) {}

namespace {

using overlaptest::Log;
using overlaptest::Marker;
using overlaptest::Stand;

// Holds a local player with a 16 x 16 box at (0, 0) in the area `here`, plus one log shared by all
// markers and stands. A test moves the player, runs a check and compares what take() returns, so
// the order of entries is tested as well as their content.
class PlayerOverlapTest : public ridetest::RideFixture {
 protected:
  void SetUp() override {
    RideFixture::SetUp();
    log = std::make_shared<Log>();
    here = area();
    me = player(0, 0, true);
    me->_width = 16;
    me->_height = 16;
    // The player must be in an area, because the overlap checks do nothing without one.
    here->addObject(me);
  }
  void TearDown() override {
    // The flag is static and would carry over into the next test if one ended with it raised.
    orvexfl::TouchAdapter::__is_action_key = false;
    me = nullptr;
    here = nullptr;
    RideFixture::TearDown();
  }
  // Puts the marker into `here` unless another area is given.
  rt::Ref<Marker> marker(const std::string& name, int32_t x, int32_t y, int32_t w = 16, int32_t h = 16,
                         const rt::Ref<mining::world::Area>& in = nullptr) {
    auto m = rt::make<Marker>(name, log, x, y, w, h);
    (in ? in : here)->addObject(m);
    return m;
  }
  // A stand is not added to an area. Tests hand it to onOverlap themselves.
  rt::Ref<Stand> stand(const std::string& name) { return rt::make<Stand>(name, log); }
  // Writes the position fields directly and skips setPosition, so no notification runs until the
  // test calls a check.
  void moveTo(int32_t x, int32_t y) {
    me->xPos = x;
    me->yTile = y;
  }
  // Empties the log as it reads it, so each expectation covers just what happened since the last
  // call.
  Log take() {
    Log out = *log;
    log->clear();
    return out;
  }

  std::shared_ptr<Log> log;
  rt::Ref<mining::world::Area> here;
  rt::Ref<mining::Player> me;
};

TEST_F(PlayerOverlapTest, OverRunsOncePerEntryBeforeOutAndNeedsHalfTheSmallerBox) {
  auto a = marker("a", 0, 0);
  auto b = marker("b", 10, 0);   // overlaps 6 x 16 of 16 x 16: less than half
  auto c = marker("c", 24, 0);
  me->_objectOverlapCheck();
  // At x 0 the player covers a fully, b by 6 x 16 = 96 of 256 pixels and c not at all.
  EXPECT_EQ(take(), (Log{"over a"}));
  me->_objectOverlapCheck();
  EXPECT_EQ(take(), Log{});  // still over a: nothing new
  moveTo(16, 0);             // a and c touch by 0 and 8 pixels, b by 10
  me->_objectOverlapCheck();
  // From x 16 to 32 the player covers b by 10 x 16 = 160 pixels and c by 8 x 16 = 128. The second
  // is exactly half of 256, so the limit itself counts as over. Both new entries are told before a
  // is left.
  EXPECT_EQ(take(), (Log{"over b", "over c", "out a"}));
  ASSERT_EQ(me->overObjects->length(), 2);
  // The list keeps the order in which the objects were entered, and the out notifications below
  // follow it.
  EXPECT_EQ(me->overObjects->get(0).object(), b.get());
  EXPECT_EQ(me->overObjects->get(1).object(), c.get());
  EXPECT_EQ(b->lastPlayer.get(), me.get());
  moveTo(200, 0);
  me->_objectOverlapCheck();
  EXPECT_EQ(take(), (Log{"out b", "out c"}));
  EXPECT_EQ(me->overObjects->length(), 0);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);  // restored
}

TEST_F(PlayerOverlapTest, ARemotePlayerTracksNothing) {
  marker("a", 0, 0);
  // The same player stops being the local one once the app no longer names it. It still stands in
  // the area over a, so nothing else could explain the empty log.
  app->player = nullptr;
  me->_objectOverlapCheck();
  me->objectOverlapCheck();
  me->onOverlap(stand("s"), rt::Dynamic(marker("b", 0, 0)));
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(me->overObjects->length(), 0);
  EXPECT_FALSE(me->object);
  EXPECT_FALSE(me->structure);
}

TEST_F(PlayerOverlapTest, ARemotePlayersMovesNotifyOverlapObjectsWithTheLocalPlayer) {
  auto npcDef = rt::make<mining::world::ObjectInfo>(
      rt::String("guard"), 1, rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(R"(<npc overlapNPC="true"/>)")),
                                                         rt::String("")));
  auto guard = marker("guard", 64, 0);
  // Set after construction, since a marker starts with no definition. The plain marker at the same
  // spot keeps none and serves as the control.
  guard->info = npcDef;
  auto plain = marker("plain", 64, 0);
  rt::Ref<mining::Player> other = player(200, 0);
  other->_width = 16;
  other->_height = 16;
  here->addObject(other);
  // Drops whatever adding the players and markers logged, so the next entry comes from the move.
  take();
  other->setPosition(64, 0, true);
  // The suffix is expected here: a remote player's move notifies without raising the action flag.
  EXPECT_EQ(take(), Log{"over guard (no flag)"});
  // The object is handed the local player, not the one that moved.
  EXPECT_EQ(guard->lastPlayer.get(), me.get());
  other->setPosition(200, 0, true);
  EXPECT_EQ(take(), Log{"out guard (no flag)"});
  EXPECT_EQ(guard->lastPlayer.get(), me.get());
  EXPECT_FALSE(plain->lastPlayer);
}

TEST_F(PlayerOverlapTest, WithoutAnAreaNothingIsCheckedOrCleared) {
  auto a = marker("a", 0, 0);
  rt::Ref<mining::Player> lost = player(0, 0, true);
  // Put in by hand, so that a check that cleared the list would show. This player was never added
  // to an area, although its position matches that of a.
  lost->overObjects->push(rt::Dynamic(a));
  lost->objectOverlapCheck();
  lost->_objectOverlapCheck();
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(lost->overObjects->length(), 1);
  EXPECT_FALSE(lost->object);
}

TEST_F(PlayerOverlapTest, TheStructureWinsOnlyOverAnObjectWithoutPriorityWhenItOffersATooltip) {
  struct Case {
    bool priority, tooltip;
    const char* target;
  };
  // The structure needs both conditions, so it wins one case in four and the object takes the
  // rest.
  const Case cases[] = {{false, true, "s"}, {true, true, "o"}, {false, false, "o"}, {true, false, "o"}};
  for (const Case& c : cases) {
    // Clearing sends the last case's target an exit. The take() after it throws that entry away so
    // it does not mix with this case's enter.
    me->clearOverlap();
    take();
    auto o = rt::make<Marker>("o", log, 0, 0);
    o->priority = c.priority;
    auto s = stand("s");
    s->offersTooltip = c.tooltip;
    me->onOverlap(s, rt::Dynamic(o));
    const std::string target = me->structure ? "s" : me->object ? "o" : "-";
    EXPECT_EQ(target, c.target) << c.priority << c.tooltip;
    EXPECT_FALSE(me->structure && me->object);
    // One entry in all: the candidate that loses hears nothing.
    EXPECT_EQ(take(), Log{std::string("enter ") + c.target});
  }
}

TEST_F(PlayerOverlapTest, ExitsRunBeforeEntersAndTheSameStructureRefreshesItsTooltip) {
  auto o = rt::make<Marker>("o", log, 0, 0);
  auto s = stand("s");
  auto t = stand("t");
  // The calls trace as follows: o is entered, s replaces it (exit o, enter s), s again gives just
  // its tooltip, t replaces s, o replaces t, and clearing exits o. That makes nine entries.
  me->onOverlap(nullptr, rt::Dynamic(o));
  me->onOverlap(s, rt::Dynamic());
  me->onOverlap(s, rt::Dynamic());
  me->onOverlap(t, rt::Dynamic());
  me->onOverlap(nullptr, rt::Dynamic(o));
  me->clearOverlap();
  EXPECT_EQ(take(), (Log{"enter o", "exit o", "enter s", "tooltip s", "exit s", "enter t", "exit t", "enter o",
                         "exit o"}));
  EXPECT_FALSE(me->object);
  EXPECT_FALSE(me->structure);
  // The target's notifications run with the action flag raised.
  orvexfl::TouchAdapter::__is_action_key = false;
  // The flag is down before and after the call, yet the entry has no suffix, so it was raised for
  // the notification and then put back. A marker is used because a stand does not record the flag.
  me->onOverlap(nullptr, rt::Dynamic(o));
  EXPECT_EQ(take(), Log{"enter o"});
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(PlayerOverlapTest, TheCheckRepicksTheTargetFromWhatOffersAnAction) {
  auto quiet = marker("quiet", 0, 0);
  // Without an action the marker is stood over but does not become the target.
  me->objectOverlapCheck();
  EXPECT_EQ(take(), Log{"over quiet"});
  auto talker = marker("talker", 0, 0);
  talker->action = rt::Dynamic(rt::String("Talk"));
  me->objectOverlapCheck();
  // The target is settled before the overlapped objects are updated, so enter comes ahead of over
  // for the same object.
  EXPECT_EQ(take(), (Log{"enter talker", "over talker"}));
  EXPECT_EQ(me->object.get(), talker.get());
  me->objectOverlapCheck();
  // An object that stays the target gets no second enter and no tooltip refresh, unlike a
  // structure passed to onOverlap again.
  EXPECT_EQ(take(), Log{});
}

TEST_F(PlayerOverlapTest, ClearingFadesTheRiddenVehiclesTooltip) {
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  car->tooltip = rt::make<mining::ui::KeyTooltip>(false, rt::String("select"), 0, 0,
                                                    rt::make<orvex::common::mutables::Mutable>());
  // Assigned to the field directly, so the test covers clearOverlap alone and nothing that
  // set_vehicle does.
  me->vehicle = car;
  me->clearOverlap();
  // The vehicle gives up its tooltip although it was never the player's target.
  EXPECT_FALSE(car->tooltip);
  me->vehicle = nullptr;
}

TEST_F(PlayerOverlapTest, SearchesFindObjectsInInteriorsAndOtherAreasOnce) {
  auto def = [](const char* id) {
    return rt::make<mining::world::ObjectInfo>(rt::String(id), 1, nullptr);
  };
  auto other = area();
  auto cabin = area();
  me->areas = rt::make<mining::world::Areas>();
  me->areas->map = rt::make<rt::StringMap<rt::Ref<mining::world::Area>>>();
  me->areas->map->set(rt::String("here"), here);
  me->areas->map->set(rt::String("other"), other);
  me->areas->map->set(rt::String("cabin"), cabin);
  auto boat = rt::make<mining::world::RideableObject>(def("boat"), 0, 0);
  // The cabin can now be reached in two ways: through the boat and by its own entry in the map.
  boat->interior = cabin;
  other->addObject(boat);
  auto cook = rt::make<mining::world::RideableObject>(def("cook"), 0, 0);
  cabin->addObject(cook);
  EXPECT_EQ(me->getNPC(rt::String("cook")).get(), cook.get());
  // A search that finds nothing returns null and does not throw.
  EXPECT_FALSE(me->getNPC(rt::String("nobody")));

  std::vector<std::string> seen;
  // The player made here has no definition, so a missing info is logged as "player".
  auto visit = rt::fn([&](rt::Ref<mining::world::Object> o) {
    seen.push_back(o->info ? o->info->id.std() : std::string("player"));
  });
  me->getAllObjects(visit);
  // The cabin is reached through the boat and again as a live area of its own.
  EXPECT_EQ(seen, (std::vector<std::string>{"player", "boat", "cook", "cook"}));
  seen.clear();
  // A filter refusing the other area skips it and the cabin reached from it.
  auto notOther = rt::fn([&](rt::Ref<mining::world::Area> a) { return a.get() != other.get(); });
  // The boat is never visited, so its interior is not entered either. The one cook left comes from
  // the cabin's own entry in the map.
  me->getAllObjects(visit, notOther);
  EXPECT_EQ(seen, (std::vector<std::string>{"player", "cook"}));
  // An interior that is the player's own area is not searched from outside.
  me->areas->map->remove(rt::String("cabin"));
  // With the cabin gone from the map and the player inside it, its objects are reached as those of
  // the player's own area. They come first, then the boat, whose interior is not walked a second
  // time.
  here->removeObject(me);
  cabin->addObject(me);
  seen.clear();
  me->getAllObjects(visit);
  EXPECT_EQ(seen, (std::vector<std::string>{"cook", "player", "boat"}));
}

}  // namespace
