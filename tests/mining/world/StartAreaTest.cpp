// The start world of the core data: the new-game entry's area generated
// through the live-area registry under a fixed random sequence, with every
// feature a first game needs (surface, soil, rock, caves, two ores, water,
// glowing crystals, the sky), the same cells from the same seed, and the new
// player made from the entry standing on the flat start ground with its
// pickaxe, torch and blocks, walking, digging, collecting and placing.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mining/renderer/support/LootSteps.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Use.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Player;
using mining::world::Area;
using mining::world::Generate;

// The meadow's cells: columns -128 to 127, rows -32 to 95.
constexpr int32_t X0 = -128, X1 = 128, Y0 = -32, Y1 = 96;
constexpr int32_t KEY_DOWN = 40;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class StartAreaTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"world_items.xml", "skies.xml", "areas.xml"}) minetest::loadCoreDefs(loaders, f);
    // The tiles the start world names beyond the area fixture's own.
    for (const char* id : {"iron", "crystal", "torch", "glow"}) ascii_area::ensureTile(id);
    useSeed(20201);
  }
  void TearDown() override {
    Generate::randomSource = nullptr;
    PlayerControlFixture::TearDown();
  }

  // Every generation draw from now on comes from a fixed sequence.
  void useSeed(uint32_t s) {
    seed = s;
    Generate::randomSource = [this] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
  }

  // The first new-game entry of the core data.
  static rt::Ref<orvexfl::IXml> startEntry() {
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(
        rt::String(readFile(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/definitions.xml")));
    const rt::Dynamic it(root->elementsNamed(rt::String("entry")));
    if (!rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) return nullptr;
    return rt::make<orvexfl::XmlPath>(rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>(),
                                      rt::String("data/core/defs/"));
  }

  static std::string tileAt(const rt::Ref<Area>& a, int32_t x, int32_t y, int32_t layer) {
    rt::Ref<tiles::Tile> t = a->getTile(x, y, layer);
    return t ? t->id.std() : "";
  }
  // The first row of the column with a front tile (Y1 when none).
  static int32_t surfaceRow(const rt::Ref<Area>& a, int32_t x) {
    for (int32_t y = Y0; y < Y1; ++y)
      if (!tileAt(a, x, y, Area::BASE_LAYER).empty()) return y;
    return Y1;
  }
  // All four layers of every cell, row by row.
  static std::vector<std::string> cells(const rt::Ref<Area>& a) {
    std::vector<std::string> out;
    for (int32_t y = Y0 - 1; y <= Y1; ++y)
      for (int32_t x = X0 - 1; x <= X1; ++x)
        out.push_back(tileAt(a, x, y, 0) + "/" + tileAt(a, x, y, 1) + "/" + std::to_string(a->getTileId(x, y, 2)) +
                      "/" + tileAt(a, x, y, 3));
    return out;
  }

  // Frames of the controller until `done` holds (false after `limit`).
  template <typename F>
  bool framesUntil(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      platform::Lib::advanceTime(16);
      sprite->enter_frame(1.0);
    }
    return done();
  }

  uint32_t seed = 0;
};

TEST_F(StartAreaTest, TheStartAreaHasEveryFeatureAtItsSize) {
  rt::Ref<orvexfl::IXml> entry = startEntry();
  ASSERT_TRUE(entry);
  const rt::String id = entry->get(rt::String("area"));
  auto areas = rt::make<mining::world::Areas>();
  rt::Ref<Area> a = areas->get(id);
  ASSERT_TRUE(a);

  // Its size: bedrock closes row 95 and both outer columns, nothing lies outside.
  for (int32_t x = X0; x < X1; ++x) ASSERT_EQ(tileAt(a, x, Y1 - 1, 0), "bedrock") << x;
  for (int32_t y = Y0; y < Y1; ++y) {
    EXPECT_EQ(tileAt(a, X0, y, 0), "bedrock") << y;
    EXPECT_EQ(tileAt(a, X1 - 1, y, 0), "bedrock") << y;
    EXPECT_EQ(a->getTileId(X0 - 1, y, 0), -1);
    EXPECT_EQ(a->getTileId(X1, y, 0), -1);
  }
  for (int32_t x = X0 + 1; x < X1 - 1; ++x) EXPECT_EQ(a->getTileId(x, Y0, 0), -1) << "open sky, column " << x;

  // A surface of grass (or the pond) with some relief, soil under it, rock below.
  std::map<std::string, int> tops, layers, ores;
  int32_t highest = Y1, lowest = Y0;
  int open = 0;
  for (int32_t x = X0 + 1; x < X1 - 1; ++x) {
    const int32_t top = surfaceRow(a, x);
    ASSERT_LT(top, 20) << "column " << x << " has ground near the top";
    highest = std::min(highest, top);
    lowest = std::max(lowest, top);
    ++tops[tileAt(a, x, top, 0)];
    for (int32_t y = top + 1; y < Y1; ++y) {
      const std::string front = tileAt(a, x, y, 0);
      if (front.empty()) ++open;
      ++layers[front];
      const std::string ore = tileAt(a, x, y, 1);
      if (!ore.empty() && ore != front) ++ores[ore];
    }
  }
  EXPECT_GE(tops["grass"], 230);
  EXPECT_GE(lowest - highest, 4) << "rows " << highest << " to " << lowest;
  EXPECT_GE(layers["dirt"], 2000);
  EXPECT_GE(layers["stone"], 15000);
  // Caves: open cells below the surface, tunnels and pockets.
  EXPECT_GE(open, 1500);
  // Two ores in the rock, and glowing crystals.
  EXPECT_GE(ores["copper"], 150);
  EXPECT_GE(ores["iron"], 60);
  EXPECT_GE(ores["crystal"], 40);
  rt::Ref<orvexfl::IXml> crystal = Area::getOre(rt::String("crystal"));
  ASSERT_TRUE(crystal);
  EXPECT_EQ(crystal->get(rt::String("light")).std(), "glow");

  // Water: the pond beside the start and the lake underground.
  int pond = 0, lake = 0, sea = 0, seenCrystals = 0;
  for (int32_t y = Y0; y < Y1; ++y)
    for (int32_t x = X0; x < X1; ++x) {
      if (a->isWater(x, y)) ++(y < 8 ? pond : lake);
      if (a->isOpenWater(x, y)) ++sea;
      if (tileAt(a, x, y, 1) == "crystal" && a->isLit(x, y)) ++seenCrystals;
    }
  EXPECT_GE(pond, 20);
  EXPECT_GE(lake, 60);
  // Light: crystals in the walls of the caves already glow; the sky lights the surface.
  EXPECT_GE(seenCrystals, 8);
  EXPECT_TRUE(a->isLit(0, 1));
  EXPECT_TRUE(a->shouldLight());
  EXPECT_LT(a->getDropoff(), Area::DROPOFF);  // the sky's light reaches the upper caves
  EXPECT_EQ(Generate::getBackground(id).std(), "hills");
  // The sky's sea level lies at row 40: every open cell below it keeps a back
  // wall, so no cave is part of the sea.
  EXPECT_EQ(a->waterLevel, 40);
  EXPECT_EQ(sea, 0);
  for (const std::string& l : areatest::logLines()) EXPECT_EQ(l.rfind("No ", 0), std::string::npos) << l;
}

TEST_F(StartAreaTest, TheSameSeedGivesTheSameWorld) {
  const std::vector<std::string> first = cells(Generate::create(rt::String("meadow"), rt::Dynamic(), nullptr));
  useSeed(20201);
  EXPECT_TRUE(cells(Generate::create(rt::String("meadow"), rt::Dynamic(), nullptr)) == first);
  useSeed(7);
  EXPECT_FALSE(cells(Generate::create(rt::String("meadow"), rt::Dynamic(), nullptr)) == first);
}

TEST_F(StartAreaTest, TheNewPlayerStandsAtTheStartWithItsKitAndPlays) {
  rt::Ref<orvexfl::IXml> entry = startEntry();
  ASSERT_TRUE(entry);
  me = Generate::loadPlayer(entry);
  ASSERT_TRUE(me);
  EXPECT_EQ(me->info->id.std(), "miner");
  // The kit: the pick worn where the controller mines from, the torch worn
  // with its light, a stack of soil.
  rt::Ref<mining::item::Item> pick = me->equipment->getItemUsed(rt::String("pickaxe"));
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->info->id.std(), "tunnel_pick");
  EXPECT_EQ(me->getPickaxe().as<mining::item::Item>()->info, pick->info);
  rt::Ref<mining::item::Item> torch = me->equipment->getItem(rt::String("accessory"));
  ASSERT_TRUE(torch);
  EXPECT_EQ(torch->info->id.std(), "torch");
  EXPECT_TRUE(torch->info->getLight(torch->getNameStr()));
  const rt::Ref<mining::item::ItemInfo> dirt = mining::item::ItemInfo::_get(rt::String("dirt"));
  EXPECT_EQ(me->inventory->getItemCount(dirt), 20);
  EXPECT_TRUE(me->seen_items->exists(rt::String("torch")));

  // The live-area registry makes the start area; the player stands on its ground.
  me->areas = rt::make<mining::world::Areas>();
  area = me->areas->get(me->location);
  ASSERT_TRUE(area);
  const int32_t column = me->xPos / 16, row = me->yTile / 16;
  EXPECT_EQ(front(column, row + 1), "grass");
  for (int32_t x = -6; x <= 6; ++x) {
    EXPECT_EQ(front(column + x, row + 1), "grass") << "flat ground, column " << column + x;
    for (int32_t y = row - 4; y <= row; ++y) EXPECT_EQ(front(column + x, y), "") << column + x << ", " << y;
  }

  camera = rt::make<mining::renderer::AreaRenderer>(area);
  area->renderer = camera;
  mining::Main::currentAreaRenderer = camera;
  platform::Lib::current()->addChild(camera);
  app->player = me;
  area->addObject(me);
  me->paused->set(rt::Dynamic(false));
  sprite = rt::as<mining::renderer::PlayerRenderer>(me->getRenderer());
  ASSERT_TRUE(sprite);
  if (!sprite->get_parent()) platform::Lib::current()->addChild(sprite);
  // Standing still: no fall.
  framesUntil([] { return false; }, 30);
  EXPECT_EQ(me->yTile, row * 16);

  // A few tiles right, then back left past the start.
  keyDown(KEY_RIGHT);
  ASSERT_TRUE(framesUntil([&] { return me->xPos >= (column + 3) * 16; })) << "x " << me->xPos;
  keyUp(KEY_RIGHT);
  keyDown(KEY_LEFT);
  ASSERT_TRUE(framesUntil([&] { return me->xPos <= (column - 3) * 16; })) << "x " << me->xPos;
  keyUp(KEY_LEFT);
  ASSERT_TRUE(framesUntil([&] { return me->xPos % 16 == 0; }, 120));
  EXPECT_EQ(me->yTile, row * 16);

  // Dig the grass below, collect its block, land in the hole, and put the
  // block down there.
  const rt::Ref<mining::item::ItemInfo> grass = mining::item::ItemInfo::_get(rt::String("grass"));
  ASSERT_TRUE(grass);
  const int32_t here = me->xPos / 16;
  mining::renderer::CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  keyDown(KEY_DOWN);
  ASSERT_TRUE(framesUntil([&] { return front(here, row + 1).empty(); })) << "the cell below is dug";
  ASSERT_TRUE(framesUntil([&] { return me->yTile == (row + 1) * 16; }, 120)) << "y " << me->yTile;
  keyUp(KEY_DOWN);
  ASSERT_TRUE(framesUntil([&] { return me->yTile % 16 == 0; }, 120));
  // The block hops out of the tile; its hop runs to the end here (the
  // controller's frames do not step the frame hub).
  loot_test::settleRecorded();
  mining::renderer::CollectLoot::collects = nullptr;
  const int32_t collected = me->inventory->getItemCount(grass);
  EXPECT_GE(collected, 1);
  EXPECT_EQ(me->inventory->getItemCount(dirt), 20);
  // Put the block down where the player stands, as the hotkey does: the
  // item's first action, "place", sets its item object there.
  rt::Ref<mining::item::Use> put = grass->getFirstAction(me, 0, rt::String(), rt::Dynamic(), rt::Dynamic());
  ASSERT_TRUE(put);
  EXPECT_EQ(put->action->id, rt::String("place"));
  put->use();
  auto blocks = area->getObjectsById(rt::String("grass"));
  ASSERT_TRUE(blocks);
  ASSERT_EQ(blocks->length(), 1);
  EXPECT_TRUE(rt::as<mining::world::ItemObject>(blocks->get(0)));
  EXPECT_EQ(blocks->get(0)->xPos, here * 16);
  EXPECT_EQ(blocks->get(0)->yTile, (row + 1) * 16);
  EXPECT_EQ(me->inventory->getItemCount(grass), collected - 1);
}

}  // namespace
