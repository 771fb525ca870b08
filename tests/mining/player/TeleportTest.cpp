// Teleports, the return point, edge connections and the respawn entry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Reflect.hpp"

namespace {

using mining::Player;
using mining::world::Area;

// A connection that records where the player entered it.
class Gate : public mining::world::Connection {
 public:
  // The same tile is passed for both of the base class's positions. The log is borrowed, not
  // owned, and has to outlive every enter() call.
  Gate(int32_t from, std::vector<std::string>* log, std::string name)
      : Connection(from, from, rt::String("next"), true), log(log), name(std::move(name)) {}
  std::vector<std::string>* log;
  std::string name;
  // Does not call the base version, so the player is not sent anywhere and one connection check
  // cannot affect the next. Coordinates are cut to whole numbers for the log.
  void enter(const rt::Ref<rt::Object>&, double x, double y) override {
    log->push_back(name + " " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
  }
};

// Each test starts with the local player at 32,48 in "field", with a second area, "cave",
// registered but not entered and no area shown.
class PlayerTeleportTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
    // Nothing shown yet: the game shows an area by making its renderer.
    mining::Main::currentAreaRenderer = nullptr;
    me = local();
    // A new registry holds just the areas named here, so a lookup by any other name cannot find
    // one left by the base fixture.
    me->areas->map = rt::make<rt::StringMap<rt::Ref<Area>>>();
    me->areas->map->set(rt::String("field"), field);
    // Set by hand because the player is put into the area directly and not by a teleport. It has
    // to match the key under which the area is registered.
    me->location = rt::String("field");
    me->setPosition(32, 48, true);
    field->addObject(me);
    cave = rt::make<Area>(rt::String("cave"));
    // A recognisable id: after a teleport the player's __location_id is compared with the id of
    // the area reached.
    cave->__id = 7;
    me->areas->map->set(rt::String("cave"), cave);
  }
  void TearDown() override {
    // The renderer pointer is static and would otherwise carry the area shown last into the next
    // test. The references held here are dropped before the base fixture takes down its own state.
    mining::Main::currentAreaRenderer = nullptr;
    me = nullptr;
    cave = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // The area the running game shows (its current area renderer's), or null.
  static rt::Ref<Area> shown() {
    // With no renderer, or one of another type, the cast gives null and the answer is "nothing
    // shown".
    auto r = rt::as<mining::renderer::AreaRenderer>(mining::Main::currentAreaRenderer);
    return r ? r->area : nullptr;
  }
  // Searches every line logged so far for a part of the text, so a match from an earlier step of
  // the same test counts as well.
  static bool traced(const std::string& text) {
    for (const std::string& l : areatest::logLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  rt::Ref<Player> me;
  rt::Ref<Area> cave;
};

TEST_F(PlayerTeleportTest, AnUnknownAreaIsLoggedAndChangesNothing) {
  int teleports = 0;
  me->addEventListener(Player::TELEPORT, rt::fn([&](rt::Ref<rt::Event>) { ++teleports; }));
  // The fourth argument asks for a return point. A refused teleport must not take one, or a later
  // legitimate request would be turned down as nested.
  EXPECT_FALSE(me->doTeleport(rt::String("nowhere"), 80, 96, true, nullptr));
  EXPECT_TRUE(traced("No Area found: nowhere"));
  EXPECT_TRUE(traced("Cannot teleport! Area not defined!"));
  EXPECT_EQ(me->getArea().get(), field.get());
  EXPECT_EQ(me->xPos, 32);
  EXPECT_EQ(me->location, rt::String("field"));
  EXPECT_TRUE(me->prevLocation.isNull());  // no return point was taken
  EXPECT_EQ(teleports, 0);
  // A defined area that cannot be had (no registry to make it in) changes nothing either.
  me->areas = nullptr;
  EXPECT_FALSE(me->doTeleport(rt::String("cave"), 80, 96, true, nullptr));
  EXPECT_EQ(me->getArea().get(), field.get());
  EXPECT_TRUE(me->prevLocation.isNull());
  EXPECT_FALSE(shown());
}

TEST_F(PlayerTeleportTest, WithinTheAreaTheReturnPointIsTakenAndNothingIsShown) {
  EXPECT_TRUE(me->doTeleport(rt::String("field"), 80, 96, true, nullptr));
  EXPECT_EQ(me->xPos, 80);
  EXPECT_EQ(me->yTile, 96);
  // inDungeon() follows the return point and not the kind of area: it is true here although the
  // player never left "field".
  EXPECT_TRUE(me->inDungeon());
  EXPECT_EQ(me->prevLocation, rt::String("field"));
  EXPECT_EQ(me->prevX, 32);
  EXPECT_FALSE(shown());
  // A second return point is refused without moving.
  EXPECT_FALSE(me->doTeleport(rt::String("field"), 0, 0, true, nullptr));
  EXPECT_TRUE(traced("Nested teleports not yet allowed!"));
  EXPECT_EQ(me->xPos, 80);
  // Goes back to x 32 and uses up the return point, so the second call finds none, logs that and
  // does nothing else.
  me->returnTeleport();
  EXPECT_EQ(me->xPos, 32);
  EXPECT_FALSE(me->inDungeon());
  me->returnTeleport();
  EXPECT_TRUE(traced("No place to return to!"));
}

TEST_F(PlayerTeleportTest, IntoAnotherAreaTheShellShowsItAndTheReturnPointFollowsTheArea) {
  areatest::AreaFixture::defineArea(R"(<area id="keep" clearReturn="false"/>)");
  areatest::AreaFixture::defineArea(R"(<area id="drop" clearReturn="true"/>)");
  // Each case goes to an area of its own: the area shown last stays alive
  // in the game's display, so an area of the same id would be the same one.
  areatest::AreaFixture::defineArea(R"(<area id="grotto"/>)");
  // An explicit clearReturn decides: "keep" keeps the return point despite its sides, "drop" loses
  // it without any. Where the attribute is absent, an area with both a left and a right connection
  // clears it ("grotto") and one with neither keeps it ("cave").
  struct Case {
    const char* id;
    bool sides, kept;
  } cases[] = {{"cave", false, true}, {"grotto", true, false}, {"keep", true, true}, {"drop", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.sides ? " with sides" : ""));
    auto to = rt::make<Area>(rt::String(c.id));
    if (c.sides) {
      to->left = rt::make<mining::world::Connection>(0, 0, rt::String("x"), true);
      to->right = rt::make<mining::world::Connection>(9, 0, rt::String("x"), true);
    }
    // Registered before the teleport, so that the name leads to this very object, which the checks
    // below compare by pointer.
    me->areas->map->set(rt::String(c.id), to);
    // A return point kept by the previous case would make this teleport fail as nested.
    me->prevLocation = rt::String();
    mining::Main::currentAreaRenderer = nullptr;
    // "arriving" comes first, before the area is shown (with the return
    // point as the area leaves it), then "teleport".
    std::vector<std::string> heard;
    auto listener = rt::fn([&](rt::Ref<rt::Event>) { heard.push_back("teleport"); });
    auto arriving = rt::fn([&](rt::Ref<rt::Event> e) {
      heard.push_back("arriving");
      EXPECT_EQ(orvexfl::events::ObjectEvent::dataOf(e).as<Area>().get(), to.get());
      EXPECT_NE(shown().get(), to.get()) << "not shown yet";
      // The return point is already kept or cleared when "arriving" fires, so listeners can rely
      // on inDungeon() there.
      EXPECT_EQ(me->inDungeon(), c.kept);
    });
    me->addEventListener(Player::TELEPORT, listener);
    me->addEventListener(Player::ARRIVING, arriving);
    EXPECT_TRUE(me->doTeleport(rt::String(c.id), 64, 16, true, nullptr));
    // Both listeners refer to variables of this pass of the loop. Left attached, they would write
    // into a destroyed list on the next pass.
    me->removeEventListener(Player::TELEPORT, listener);
    me->removeEventListener(Player::ARRIVING, arriving);
    EXPECT_EQ(shown().get(), to.get());
    EXPECT_EQ(me->getArea().get(), to.get());
    EXPECT_EQ(me->location, rt::String(c.id));
    EXPECT_EQ(me->__location_id, to->__id);
    EXPECT_EQ(me->xPos, 64);
    EXPECT_EQ(me->inDungeon(), c.kept);
    EXPECT_EQ(heard, (std::vector<std::string>{"arriving", "teleport"}));
  }
}

TEST_F(PlayerTeleportTest, TheFrontEndsAndTheDeadPlayer) {
  // Here the position is a tile: 3 * 16 = 48. With no row given the player lands at -16, one tile
  // above row 0. teleportTo below takes plain coordinates instead, so 8 stays 8.
  me->teleport(rt::String("field"), 3);
  EXPECT_EQ(me->xPos, 48);
  EXPECT_EQ(me->yTile, -16);
  me->teleportTo(cave, 8, 24);
  EXPECT_EQ(me->getArea().get(), cave.get());
  EXPECT_EQ(me->xPos, 8);
  EXPECT_FALSE(me->inDungeon());
  // By name, an area argument of 0 counts as none.
  const rt::Dynamic args[] = {rt::Dynamic(rt::String("cave")), rt::Dynamic(40), rt::Dynamic(16), rt::Dynamic(false),
                              rt::Dynamic(0)};
  EXPECT_TRUE(rt::Reflect::callField(rt::Dynamic(me), rt::Atom("doTeleport"), rt::Args(args, 5)).toBool());
  EXPECT_EQ(me->xPos, 40);
  // A player with no health left cannot teleport, and stays in the area reached before.
  me->health = 0;
  EXPECT_FALSE(me->doTeleport(rt::String("field"), 0, 0, false, nullptr));
  EXPECT_EQ(me->getArea().get(), cave.get());
}

TEST_F(PlayerTeleportTest, EdgeConnectionsAreTestedHorizontalFirst) {
  std::vector<std::string> log;
  // Gates are placed in tiles and tested in units of 16: right 40 * 16 = 640, left 2 * 16 = 32,
  // down 30 * 16 = 480, up -1 * 16 = -16.
  field->right = rt::make<Gate>(40, &log, "right");
  field->left = rt::make<Gate>(2, &log, "left");
  field->down = rt::make<Gate>(30, &log, "down");
  field->up = rt::make<Gate>(-1, &log, "up");
  struct Case {
    double x, y, dx, dy;
    bool free;
    const char* entered;
  } cases[] = {
      {640, 0, 1, 0, false, "right 640,0"}, {639, 0, 1, 0, true, nullptr},  {640, 0, 0, 0, true, nullptr},
      {32, 0, -1, 0, false, "left 32,0"},   {33, 0, -1, 0, true, nullptr},  {0, 480, 0, 1, false, "down 0,480"},
      {0, -16, 0, -1, false, "up 0,-16"},   {0, -15, 0, -1, true, nullptr}, {640, 480, 1, 1, false, "right 640,480"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.dx << "," << c.dy);
    log.clear();
    EXPECT_EQ(me->checkConnections(c.x, c.y, c.dx, c.dy), c.free);
    EXPECT_EQ(log, c.entered ? std::vector<std::string>{c.entered} : std::vector<std::string>{});
  }
  // A player in no area has no edges to meet, so the same step that entered the right gate is now
  // free.
  field->removeObject(me);
  EXPECT_TRUE(me->checkConnections(640, 0, 1, 0));
}

TEST_F(PlayerTeleportTest, OnlyTheFirstRespawnElementIsConsidered) {
  // A first element whose condition is false, or cannot be parsed, gives no entry at all. The
  // second element is not used as a fallback.
  struct Case {
    const char* respawns;
    const char* want;  // the "area" of the answer, null for none
  } cases[] = {
      {"<respawn area='a'/>", "a"},
      {"<respawn area='a' if='true'/><respawn area='b'/>", "a"},
      {"<respawn area='a' if='false'/><respawn area='b'/>", nullptr},
      {"<respawn area='a' if='nosuch('/><respawn area='b'/>", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.respawns);
    rt::Ref<Player> p = make(type(c.respawns));
    rt::Ref<rt::Xml> e = p->getEntry();
    if (!c.want) {
      EXPECT_FALSE(e);
      continue;
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->get(rt::String("area")), rt::String(c.want));
  }
}

TEST_F(PlayerTeleportTest, TemporaryAreas) {
  areatest::AreaFixture::defineArea(R"(<area id="pocket" temporary="true"/>)");
  EXPECT_FALSE(me->inTempArea());
  auto pocket = rt::make<Area>(rt::String("pocket"));
  // Registered like an ordinary area, so only its temporary attribute can make the answer true.
  me->areas->map->set(rt::String("pocket"), pocket);
  me->teleportTo(pocket, 0, 0);
  EXPECT_TRUE(me->inTempArea());
  // The definition of "cave" is not temporary. This area counts as temporary because its id has
  // been taken out of the player's registry.
  auto gone = rt::make<Area>(rt::String("cave"));
  me->areas->map->remove(rt::String("cave"));
  me->teleportTo(gone, 0, 0);
  EXPECT_TRUE(me->inTempArea());  // no longer registered
  field->removeObject(me);
  gone->removeObject(me);
  EXPECT_TRUE(me->inTempArea());  // no area at all
  EXPECT_EQ(me->getDefaultArea(), nullptr);
}

}  // namespace
