// Mining costs, the shovel rule, mining a cell, cracks that break tiles, and
// the bookkeeping after a player digs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/MineEvent.hpp"
#include "mining/world/TileEvent.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

using mining::renderer::AreaRenderer;
using mining::world::Area;

namespace {

// Checks what it costs to mine a tile, what a mined cell leaves behind, how hits build up in a
// crack until the tile breaks, and what is counted when a player digs. Tiles and dig definitions
// are registered from small XML texts, and their values drive the costs, the back walls and the
// shovel rule. Mining works on a bare area, but breaking needs one shown by a renderer, because
// the renderer holds the cracks that collect the damage. The last test runs inside a started
// application, as the scripted dig event acts for the local player.
rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }
rt::Ref<orvexfl::IXml> def(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(xml(text), rt::String("data/"));
}

// The tests share static registries for tiles, dig definitions and animations, so these are reset
// before and after each test and filled again in SetUp.
class AreaDiggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    for (const char* id : {"dirt", "stone", "rock", "wall", "walkway", "junk", "copper"})
      tiles::Tile::setTile(rt::String(id), rt::String(""), xml(std::string("<tile id='") + id + "'/>"));
    // The crack sprite shows the animation of the tile "crack".
    tiles::Tile::setTile(rt::String("crack"), rt::String(""), xml("<tile id='crack'/>"));
    // Stone is the plain case. The others each bend rules: rock costs nothing, names its back wall
    // and forbids the shovel; walkway has a negative cost and a back without a tile; junk has a
    // cost and a shovel value that cannot be read.
    Area::setDig(def("<dig id='stone' cost='30'/>"));
    Area::setDig(def("<dig id='rock' cost='0' back='wall' shovel='false'/>"));
    Area::setDig(def("<dig id='walkway' cost='-30' back='null'/>"));
    Area::setDig(def("<dig id='junk' cost='abc' shovel='no'/>"));
    // The cost test switches this static, so each test starts from a known value.
    Area::MINE_WALKWAYS = true;
  }
  void TearDown() override { rt::ClassInfo::resetAllStatics(); }

  rt::Ref<Area> area() {
    auto a = rt::make<Area>(rt::String());
    for (const char* id : {"dirt", "stone", "rock", "wall", "walkway", "junk", "copper"})
      a->addTileIndex(rt::String(id));
    return a;
  }
  // An area shown by a renderer whose crack animation is `crack`.
  rt::Ref<Area> shown(const std::string& crack) {
    // The animation is registered before the view is given, so that cracks made by the renderer
    // find it.
    tiles::TileAnimation::setAnimation(rt::String("crack"), xml(crack));
    auto a = area();
    areatest::AreaFixture::giveView(a);
    return a;
  }
  static rt::Ref<tiles::Tile> tile(const char* id) { return tiles::Tile::get(rt::String(id)); }
  // Adding an id that is already listed gives its existing index, so this also works as a lookup.
  int32_t idx(const rt::Ref<Area>& a, const char* id) { return a->addTileIndex(rt::String(id)); }
};

TEST_F(AreaDiggingTest, MineCosts) {
  struct Case {
    const char* tile;
    bool walkways, walkwayRule;
    int32_t cost;
  };
  // A tile without a dig definition costs 100, and a cost that is not a number reads as 0. The -30
  // of the walkway gives 30, its absolute value, unless the caller applies the walkway rule while
  // walkway mining is off; then it is 100.
  const Case cases[] = {
      {"dirt", true, false, 100},     // no dig definition
      {"copper", true, false, 100},   // none either
      {"stone", true, false, 30},     {"rock", true, false, 0},
      {"junk", true, false, 0},       // not a number
      {"walkway", true, true, 30},    {"walkway", false, false, 30},
      {"walkway", false, true, 100},  // walkways are not mined
  };
  for (const Case& c : cases) {
    Area::MINE_WALKWAYS = c.walkways;
    EXPECT_EQ(Area::getMineCost(tile(c.tile), c.walkwayRule), c.cost) << c.tile << c.walkways << c.walkwayRule;
  }
  EXPECT_EQ(Area::getMineCost(nullptr), 100);
  // Without any dig map, stone falls from its own 30 back to the default of 100.
  Area::dig_map = nullptr;
  EXPECT_EQ(Area::getMineCost(tile("stone")), 100);
}

TEST_F(AreaDiggingTest, ShovelRule) {
  auto a = area();
  EXPECT_TRUE(a->canShovel(idx(a, "dirt")));
  EXPECT_TRUE(a->canShovel(idx(a, "stone")));
  EXPECT_TRUE(a->canShovel(idx(a, "junk")));  // only "false" forbids
  EXPECT_FALSE(a->canShovel(idx(a, "rock")));
  EXPECT_TRUE(a->canShovel(200));  // no tile
}

TEST_F(AreaDiggingTest, MiningLeavesTheBackWallTakesTheOreAndAnnouncesInOrder) {
  auto a = area();
  std::vector<std::string> events;
  // Recording layer and tile in one list with "mine" lets the test check the order across both
  // kinds of event.
  a->addEventListener(rt::Atom(Area::SET_TILE), rt::fn([&](rt::Ref<rt::Event> ev) {
                        auto e = rt::as<mining::world::TileEvent>(ev);
                        events.push_back("set_tile " + std::to_string(e->layer) + " " + std::to_string(e->tile));
                      }));
  rt::Ref<mining::world::MineEvent> mined;
  a->addEventListener(rt::Atom("mine"), rt::fn([&](rt::Ref<rt::Event> ev) {
                        mined = rt::as<mining::world::MineEvent>(ev);
                        events.push_back("mine");
                      }));
  a->setTile(-4, -9, Area::BASE_LAYER, idx(a, "dirt"));
  a->setTile(-4, -9, Area::ORE_LAYER, idx(a, "copper"));
  // The two writes that set up the cell sent events too; they are dropped here.
  events.clear();
  EXPECT_EQ(a->mine(-4, -9, idx(a, "dirt"), 0, nullptr), rt::String("copper"));
  // The back wall is written while the front tile still stands, then the front and the ore are
  // cleared, and "mine" comes last. A listener to "mine" therefore sees the finished cell.
  EXPECT_EQ(events, (std::vector<std::string>{"set_tile 3 " + std::to_string(idx(a, "dirt")), "set_tile 0 -1",
                                              "set_tile 1 -1", "mine"}));
  ASSERT_TRUE(mined);
  EXPECT_EQ(mined->x, -4);
  EXPECT_EQ(mined->y, -9);
  EXPECT_EQ(mined->area.get(), a.get());
  EXPECT_EQ(a->getTileId(-4, -9, Area::BACK_LAYER), idx(a, "dirt"));
  EXPECT_EQ(a->getTileId(-4, -9, Area::ORE_LAYER), -1);

  // A back wall already there stays; no ore gives null.
  a->setTile(-5, -9, Area::BACK_LAYER, idx(a, "stone"));
  a->setTile(-5, -9, Area::BASE_LAYER, idx(a, "dirt"));
  EXPECT_TRUE(a->mine(-5, -9, idx(a, "dirt"), 0, nullptr).isNull());
  EXPECT_EQ(a->getTileId(-5, -9, Area::BACK_LAYER), idx(a, "stone"));
  // "back" names the wall left behind; a name without a tile leaves none.
  a->setTile(-6, -9, Area::BASE_LAYER, idx(a, "rock"));
  a->mine(-6, -9, idx(a, "rock"), 0, nullptr);
  EXPECT_EQ(a->getTileString(-6, -9, Area::BACK_LAYER), rt::String("wall"));
  a->setTile(-7, -9, Area::BASE_LAYER, idx(a, "walkway"));
  a->mine(-7, -9, idx(a, "walkway"), 0, nullptr);
  EXPECT_EQ(a->getTileId(-7, -9, Area::BACK_LAYER), -1);
  EXPECT_EQ(a->getTileId(-7, -9, Area::BASE_LAYER), -1);
}

TEST_F(AreaDiggingTest, BreakingNeedsARendererAFrontTileAndPowerAboveTheCost) {
  auto a = area();
  a->setTile(-1, -1, Area::BASE_LAYER, idx(a, "stone"));
  // Even 1000 against a cost of 30 does nothing without a renderer, and the tile stays.
  EXPECT_FALSE(a->breakBrick(-1, -1, 1000));  // nobody shows the area
  EXPECT_EQ(a->getTileId(-1, -1, Area::BASE_LAYER), idx(a, "stone"));
  a = shown("<animation count='4'/>");
  a->setTile(-1, -1, Area::BASE_LAYER, idx(a, "stone"));
  EXPECT_FALSE(a->breakBrick(-2, -1, 1000));  // no front tile
  // The power must exceed the cost: 30 against 30 is refused.
  EXPECT_FALSE(a->breakBrick(-1, -1, 30));    // not above the cost
  EXPECT_EQ(a->renderer->break_map->sizeDyn(), 0);  // and no crack was made
}

TEST_F(AreaDiggingTest, DamageAccumulatesUntilTheCrackEnds) {
  auto a = shown("<animation count='4'/>");
  a->setTile(-1, -1, Area::BASE_LAYER, idx(a, "stone"));
  // Asking for the crack before the first hit creates it, so its end can be read and the later
  // hits add to this same crack.
  rt::Ref<mining::renderer::BreakBrick> crack = a->renderer->getBrickBreak(-1, -1);
  const double end = crack->getMaxFrame();
  ASSERT_TRUE(std::isfinite(end));
  // An end above 2 makes sure that several flat hits of 1 are needed, otherwise nothing would
  // accumulate.
  ASSERT_GT(end, 2.0);
  // Flat hits add exactly mult, whatever the power.
  int hits = 0;
  while (!a->breakBrick(-1, -1, 1000, 1, true)) ASSERT_LT(++hits, 100);
  // The loop counts the hits that did not break the tile, so the breaking one is added here. With
  // an end of 4 that is three failed hits and a fourth that breaks it; the 0.001 allows for
  // rounding just above a whole number.
  EXPECT_EQ(hits + 1, static_cast<int>(std::ceil(end - 0.001)));
  EXPECT_EQ(a->getTileId(-1, -1, Area::BASE_LAYER), -1);
  EXPECT_EQ(a->getTileId(-1, -1, Area::BACK_LAYER), idx(a, "stone"));
  // The break ended the crack: forgotten and off the picture.
  EXPECT_FALSE(a->renderer->break_map->exists(AreaRenderer::tileKey(-1, -1)));
  EXPECT_FALSE(crack->parentRaw());
  // Otherwise a hit adds (power - cost) x mult: one hit of enough breaks it.
  a->setTile(-1, -1, Area::BASE_LAYER, idx(a, "stone"));
  // The tile starts with a new crack, so this hit must cover the whole length. With an end of 4
  // the power is 32, and (32 - 30) x 2 = 4 reaches it.
  EXPECT_TRUE(a->breakBrick(-1, -1, 30 + static_cast<int32_t>(std::ceil(end / 2)), 2));
}

TEST_F(AreaDiggingTest, EveryTileBreaksEvenWhenTheCrackHasNoUsableLength) {
  // A crack whose frames last nothing shows no progress at all; its damage
  // is still counted and the tile breaks at 1.
  auto a = shown("<animation count='2' length='0'/>");
  a->setTile(-4, -3, Area::BASE_LAYER, idx(a, "dirt"));
  // Dirt costs 100, so a power of 101 adds exactly the 1 that is needed.
  EXPECT_TRUE(a->breakBrick(-4, -3, 101));
  EXPECT_EQ(a->getTileId(-4, -3, Area::BASE_LAYER), -1);
  tiles::TileAnimation::anims = nullptr;  // no crack animation at all: length 1
  auto b = area();
  areatest::AreaFixture::giveView(b);
  b->setTile(-5, -3, Area::BASE_LAYER, idx(b, "dirt"));
  // A flat hit with a factor of 0 adds no damage, so the tile holds; the next one adds 1 and
  // reaches the length.
  EXPECT_FALSE(b->breakBrick(-5, -3, 200, 0, true));
  EXPECT_TRUE(b->breakBrick(-5, -3, 200, 1, true));
}

TEST_F(AreaDiggingTest, AnOreItemWithoutAnObjectDefinitionDropsNothing) {
  std::vector<std::string> lines;
  // The trace function below captures nothing, so it reaches the local list through this static
  // pointer.
  static std::vector<std::string>* sink = nullptr;
  sink = &lines;
  rt::TraceFn old = rt::Trace::setFunction(
      [](const rt::Dynamic& v, const rt::PosInfos&) { sink->push_back(v.toString().std()); });
  // The item is registered but its object definition is then removed, so the ore has a known item
  // with nothing to place in the world.
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(xml("<item id='copper'/>"), rt::String()));
  // Items register a world-object definition of their own; take it away.
  mining::world::ObjectInfo::info->remove(rt::String("copper"));
  auto a = shown("<animation count='1'/>");
  a->setTile(-2, -2, Area::BASE_LAYER, idx(a, "dirt"));
  a->setTile(-2, -2, Area::ORE_LAYER, idx(a, "copper"));
  EXPECT_TRUE(a->breakBrick(-2, -2, 1000));
  // The old function goes back before the checks, because the sink points to a list that ends with
  // this test.
  rt::Trace::setFunction(old);
  EXPECT_EQ(a->getTileId(-2, -2, Area::BASE_LAYER), -1);
  EXPECT_EQ(a->getTileId(-2, -2, Area::ORE_LAYER), -1);
  int missing = 0;
  for (const std::string& l : lines) missing += l.find("No Object found: copper") != std::string::npos;
  // The miss is reported exactly once, and the tile and its ore are gone all the same.
  EXPECT_EQ(missing, 1);
}

TEST_F(AreaDiggingTest, ACrackThatHealedAwayStartsAgain) {
  auto a = shown("<animation count='4'/>");
  a->setTile(0, -1, Area::BASE_LAYER, idx(a, "stone"));
  // The flat hit of 2 stays below the end, so the crack is left half-grown.
  EXPECT_FALSE(a->breakBrick(0, -1, 1000, 2, true));
  // The renderer forgot the crack (it healed); the next one starts from 0.
  a->renderer->break_map->remove(AreaRenderer::tileKey(0, -1));
  EXPECT_FALSE(a->breakBrick(0, -1, 1000, 1, true));
  // A crack that had kept its damage would stand at 3 here instead of 1.
  EXPECT_DOUBLE_EQ(a->renderer->getBrickBreak(0, -1)->frame, 1.0);
}

TEST_F(AreaDiggingTest, OnDigCountsTheTileAndSkipsNull) {
  auto player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  ASSERT_TRUE(player->state);
  int changes = 0;
  // The listener counts changes, which shows below that the null tile sent no event.
  player->state->addEventListener(rt::Atom("update_tile"), rt::fn([&](rt::Ref<rt::Event>) {
                                    ++changes;
                                  }));
  Area::onDig(player, nullptr);
  Area::onDig(player, tile("stone"));
  Area::onDig(player, tile("stone"));
  Area::onDig(player, tile("dirt"));
  // The counts are kept by tile name, so two digs of stone add up to 2.
  EXPECT_EQ(player->state->tiles->get(rt::String("stone")), 2);
  EXPECT_EQ(player->state->tiles->get(rt::String("dirt")), 1);
  EXPECT_EQ(changes, 3);
  // A tile dug by nobody is refused clearly.
  EXPECT_ANY_THROW(Area::onDig(nullptr, tile("stone")));
}

// Dig events are scripts that reach the player through the running application, so this test needs
// the main fixture and not the bare one above.
class AreaOnDigTest : public minetest::MainFixture {};

TEST_F(AreaOnDigTest, EachDigRunsTheDefinitionsEventForTheLocalPlayer) {
  start();
  for (const char* id : {"stone", "dirt"})
    tiles::Tile::setTile(rt::String(id), rt::String(""), xml(std::string("<tile id='") + id + "'/>"));
  Area::setDig(def("<dig id='stone'><onDig><action>player.state.addVar('dug', 10)</action></onDig></dig>"));
  auto player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  // The digging player must also be the application's player for the event to act on its state.
  app->player = player;
  Area::onDig(player, tiles::Tile::get(rt::String("stone")));
  Area::onDig(player, tiles::Tile::get(rt::String("stone")));
  Area::onDig(player, tiles::Tile::get(rt::String("dirt")));  // no dig definition: counted only
  EXPECT_EQ(player->state->tiles->get(rt::String("stone")), 2);
  EXPECT_EQ(player->state->tiles->get(rt::String("dirt")), 1);
  ASSERT_TRUE(player->state->vars);
  // Two digs of stone add 10 each, so the variable accumulates instead of being overwritten, and
  // the dirt adds nothing.
  EXPECT_EQ(player->state->vars->get(rt::String("dug")), 20);
}

}  // namespace
