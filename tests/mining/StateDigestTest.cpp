// The world digest: two games that hold the same world give the same listing
// and hash whatever order their tiles, palette, objects, structures and
// players came in; a changed tile, item count, position, equipment or state
// value changes it; what moves by itself lists no position.
#include "mining/StateDigest.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/world/support/ObjectFakes.hpp"

namespace {

using mining::StateDigest;

// One game's world: an area "field" with tiles, a crate (with items), a
// furnace, a wandering wolf, two players and the shared state.
struct World {
  rt::Ref<mining::world::Areas> areas = rt::make<mining::world::Areas>();
  rt::Ref<mining::world::Area> field;
  rt::Ref<mining::world::StorehouseObject> crate;
  rt::Ref<mining::enemy::Enemy> wolf;
  rt::Ref<mining::structure::Structure> furnace, bench;
  rt::Ref<mining::Player> wren, kit;
  rt::Ref<mining::State> state = rt::make<mining::State>();
  std::vector<StateDigest::NamedPlayer> players;

  std::string listing() const { return StateDigest::list(areas, players, state); }
};

class StateDigestTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    stone = playertest::defineItem(R"(<item id="digest_stone"/>)");
    torch = playertest::defineItem(R"(<item id="digest_torch"/>)");
  }
  void TearDown() override {
    stone = torch = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // The same world, built in the given order or the reverse one.
  World build(bool reversed) {
    World w;
    w.field = rt::make<mining::world::Area>(rt::String("field"));
    w.areas->set(rt::String("field"), w.field);
    // The palette numbers the names in the order first met.
    std::vector<std::string> names = {"grass", "dirt", "stone_tile"};
    if (reversed) std::reverse(names.begin(), names.end());
    for (const std::string& n : names) w.field->addTileIndex(rt::String(n));
    auto index = [&](const char* n) { return w.field->tile_index_map->get(rt::String(n)); };
    struct Cell {
      int32_t x, y, layer;
      const char* name;
    };
    std::vector<Cell> cells = {{0, 0, 0, "grass"}, {1, 0, 0, "grass"}, {0, 1, 0, "dirt"}, {-20, 5, 3, "stone_tile"},
                               {40, -3, 0, "dirt"}};
    if (reversed) std::reverse(cells.begin(), cells.end());
    for (const Cell& c : cells) w.field->TileMap::setTile(c.x, c.y, c.layer, index(c.name));

    w.crate = rt::make<mining::world::StorehouseObject>(objects_test::thingInfo(R"(<object id="crate"/>)"), 32, 0);
    w.crate->__id = 7;
    w.crate->inventory->addItems(stone, 5);
    w.crate->inventory->addItems(torch, 1, 3);
    w.wolf = rt::make<mining::enemy::Enemy>(objects_test::thingInfo(R"(<object id="wolf"/>)"), 64, 0);
    w.wolf->__id = 9;
    w.furnace = objects_test::structureInfo(R"(<structure id="furnace" width="16" height="16"/>)")->create(-48, 0);
    w.furnace->__id = 3;
    w.bench = objects_test::structureInfo(R"(<structure id="bench" width="16" height="16"/>)")->create(80, 0);
    w.bench->__id = 4;
    std::vector<std::function<void()>> adds = {
        [&] { w.field->addObject(w.crate); },
        [&] { w.field->addObject(w.wolf); },
        [&] { w.field->addStructure(w.furnace, nullptr); },
        [&] { w.field->addStructure(w.bench, nullptr); },
    };
    if (reversed) std::reverse(adds.begin(), adds.end());
    for (auto& add : adds) add();

    w.wren = remote();
    w.kit = remote();
    for (const auto& p : {w.wren, w.kit}) {
      p->set_area(w.field);
      p->areas = w.areas;
    }
    w.kit->xPos = 16;
    if (reversed) {
      w.kit->inventory->addItems(torch, 1);
      w.kit->inventory->addItems(stone, 2);
    } else {
      w.kit->inventory->addItems(stone, 2);
      w.kit->inventory->addItems(torch, 1);
    }
    w.players = {{rt::String("Wren"), w.wren}, {rt::String("Kit"), w.kit}};
    if (reversed) std::reverse(w.players.begin(), w.players.end());

    std::vector<std::pair<const char*, int32_t>> vars = {{"met_guide", 1}, {"lamps", 4}};
    if (reversed) std::reverse(vars.begin(), vars.end());
    for (const auto& [k, v] : vars) w.state->vars->set(rt::String(k), v);
    w.state->flags->set(rt::String("bridge_open"), true);
    return w;
  }

  rt::Ref<mining::item::ItemInfo> stone, torch;
};

TEST_F(StateDigestTest, TheSameWorldGivesTheSameDigestWhateverItsOrder) {
  const World a = build(false), b = build(true);
  const std::string listing = a.listing();
  EXPECT_EQ(listing, b.listing());
  EXPECT_EQ(StateDigest::hash(listing), StateDigest::hash(b.listing()));
  EXPECT_EQ(StateDigest::hash(listing).size(), 16u);
  // What the listing holds, by name and not by palette number.
  for (const char* line : {"player Kit area field at 16 ", "  item digest_stone 0 - x2", "  tile 0 1 dirt . . 00",
                           "  tile -20 5 . . stone_tile 00", "  structure 3 furnace at -48 0", "  object 7 crate health ",
                           "    item digest_torch 3 - x1", "~ creatures\n", "  creature 9 wolf health ", "  var lamps 4", "  flag bridge_open true"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  // Cells by row, then column.
  EXPECT_LT(listing.find("tile 40 -3"), listing.find("tile 0 0"));
  EXPECT_LT(listing.find("tile 0 0"), listing.find("tile 1 0"));
}

TEST_F(StateDigestTest, AChangeToTheSharedWorldChangesTheDigest) {
  const std::string base = build(false).listing();
  const std::pair<const char*, std::function<void(World&)>> changes[] = {
      {"a tile", [](World& w) { w.field->TileMap::setTile(1, 0, 0, -1); }},
      {"a tile's layer", [](World& w) { w.field->TileMap::setTile(0, 0, 3, w.field->tile_index_map->get(rt::String("dirt"))); }},
      {"an object's item count", [&](World& w) { w.crate->inventory->addItems(stone, 1); }},
      {"an object's position", [](World& w) { w.crate->xPos += 16; }},
      {"an object's health", [](World& w) { w.crate->health += 1; }},
      {"a structure's position", [](World& w) { w.furnace->xPos -= 16; }},
      {"a player's item count", [&](World& w) { w.kit->inventory->addItems(torch, 1); }},
      {"a player's position", [](World& w) { w.wren->yTile += 16; }},
      {"a player's health", [](World& w) { w.kit->health -= 1; }},
      {"a state value", [](World& w) { w.state->vars->set(rt::String("lamps"), 5); }},
  };
  for (const auto& [name, change] : changes) {
    World w = build(false);
    change(w);
    EXPECT_NE(w.listing(), base) << name;
    EXPECT_NE(StateDigest::hash(w.listing()), StateDigest::hash(base)) << name;
  }
}

// Creatures that move by themselves are run by one game and followed a step
// behind on the others: no position is listed, and they are hashed apart, so
// their coming, going and health leave the world's digest as it was.
TEST_F(StateDigestTest, CreaturesThatMoveByThemselvesAreHashedApart) {
  const std::string base = build(false).listing();
  EXPECT_EQ(StateDigest::settledPart(base).find("wolf"), std::string::npos);
  const std::pair<const char*, std::function<void(World&)>> changes[] = {
      {"moved", [](World& w) { w.wolf->xPos += 48; }},
      {"hurt", [](World& w) { w.wolf->health -= 2; }},
      {"gone", [](World& w) { w.field->removeObject(w.wolf); }},
  };
  for (const auto& [name, change] : changes) {
    World w = build(false);
    change(w);
    EXPECT_EQ(StateDigest::hash(w.listing()), StateDigest::hash(base)) << name;
    if (std::string(name) != "moved") EXPECT_NE(StateDigest::creaturesHash(w.listing()), StateDigest::creaturesHash(base)) << name;
    else EXPECT_EQ(w.listing(), base);
  }
}

// A player's stamina, oxygen and experience go from its own game to the host
// and no further: a third game's copy keeps its old values, so they are not
// listed (and the player's health, which every game hears, is).
TEST_F(StateDigestTest, WhatOnlyTheHostAndThePlayersOwnGameKnowIsNotListed) {
  const std::string base = build(false).listing();
  const std::pair<const char*, std::function<void(World&)>> changes[] = {
      {"stamina", [](World& w) { w.kit->stamina -= 3; }},
      {"oxygen", [](World& w) { w.kit->oxygen -= 2; }},
      {"experience", [](World& w) { w.kit->experience += 6; }},
  };
  for (const auto& [name, change] : changes) {
    World w = build(false);
    change(w);
    EXPECT_EQ(w.listing(), base) << name;
  }
  EXPECT_NE(base.find("vitals health "), std::string::npos) << base;
}

TEST_F(StateDigestTest, OutsideAGameTheListingSaysSo) {
  EXPECT_EQ(StateDigest::listRunningGame(), "no game\n");
  EXPECT_EQ(StateDigest::hash(""), "cbf29ce484222325");
}

}  // namespace
