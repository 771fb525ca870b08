// The villagers of the core data in a place generated from it: the quarry
// (three working villagers, a miner, a fisher and a farmer, with their
// cottage, depot, pond, ore and wheat field). Shown with the game's own
// player standing in it, the quarry is played for 2,000 frames of the frame
// hub and the area clock; its record written and read back holds the same
// villagers (numbers, kinds, places, looks and what they carry). While
// nobody is in it and it is not shown, its clock alone keeps the miner
// working: what he digs comes to the depot. A quarry destroyed with its
// villagers leaves nothing alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::npc::NPC;
using mining::world::Area;

const std::set<std::string> workers = {"delver", "fisher", "farmer"};
// What the quarry's villagers may carry or store.
const char* const goods[] = {"stone", "copper", "river_trout", "pebble", "wheat"};

class NpcWorldEndToEndTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    orvexfl::LayerManager::reset();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"world_items.xml", "skies.xml", "recipes.xml", "farms.xml", "crops.xml", "markets.xml"})
      minetest::loadCoreDefs(loaders, f);
    for (const char* f : {"stations.xml", "plants.xml", "enemies_surface.xml"}) minetest::loadCoreDefsWithSounds(loaders, f);
    minetest::loadCoreDefs(loaders, "areas.xml");
    minetest::loadCoreDefs(loaders, "npcs.xml");
    // The places, their structures and sounds (the errands, achievements
    // and windows of the same file belong to the game's shell).
    minetest::forEachCoreDef("hamlet.xml", [&](const rt::Ref<rt::Xml>& x) {
      const std::string kind = x->get_nodeName().std();
      if (kind == "structure" || kind == "area" || kind == "object") minetest::loadCoreDef(loaders, x);
    });
    playertest::loadCoreArt("npc_tiles.png", 16, 24, "npc_tiles.xml");
    playertest::loadCoreArt("hamlet_icons.png", 16, 16, "hamlet_tiles.xml");
    playertest::loadCoreArt("hamlet_tiles.png", 32, 32, "hamlet_tiles.xml");
    playertest::loadCoreArt("farm_tiles.png", 64, 48, "farm_tiles.xml");
    playertest::loadCoreArt("crop_tiles.png", 16, 32, "crop_tiles.xml");
    for (const char* id : {"iron", "crystal", "torch", "glow", "copper", "bedrock", "grass", "water"})
      ascii_area::ensureTile(id);
    seed = 4711;
    mining::world::Generate::randomSource = [this] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
    // Morning: nobody sleeps.
    mining::Main::__setGameTime(8);
  }
  void TearDown() override {
    if (quarry && quarry->renderer) quarry->renderer = nullptr;
    quarry = nullptr;
    mining::world::Generate::randomSource = nullptr;
    PlayerControlFixture::TearDown();
  }

  static rt::Ref<Area> generate() {
    rt::Ref<Area> a = mining::world::Generate::create(rt::String("quarry"), rt::Dynamic(), nullptr);
    EXPECT_TRUE(a);
    return a;
  }
  static std::vector<rt::Ref<NPC>> villagers(const rt::Ref<Area>& a) {
    std::vector<rt::Ref<NPC>> out;
    for (const auto& b : a->objects->objectList->items())
      if (auto n = rt::as<NPC>(b); n && n->info && workers.count(n->info->id.std())) out.push_back(n);
    return out;
  }
  // What an inventory holds of the quarry's goods, by id.
  static std::map<std::string, int32_t> holding(const rt::Ref<mining::item::BaseInventory>& inv) {
    std::map<std::string, int32_t> out;
    if (!inv) return out;
    for (const char* id : goods)
      if (auto info = mining::item::ItemInfo::_get(rt::String(id)))
        if (const int32_t n = inv->getItemCount(info)) out[id] = n;
    return out;
  }
  static std::map<std::string, int32_t> depot(const rt::Ref<Area>& a) {
    rt::Ref<mining::structure::Storehouse> s = a->getMainStorehouse(true);
    EXPECT_TRUE(s) << "the quarry's depot";
    return s ? holding(s->accessInventory().as<mining::item::BaseInventory>()) : std::map<std::string, int32_t>{};
  }
  // (definition, number, x, y, look, carried goods) of every villager, sorted.
  using Row = std::tuple<std::string, int32_t, double, int32_t, int32_t, std::map<std::string, int32_t>>;
  static std::vector<Row> census(const rt::Ref<Area>& a) {
    std::vector<Row> out;
    for (const auto& n : villagers(a))
      out.emplace_back(n->info->id.std(), n->__id, n->xPos, n->yTile, n->health, holding(n->inventory));
    std::sort(out.begin(), out.end());
    return out;
  }

  // Shows the quarry with the core miner standing at tile column x on the
  // surface, every villager's sprite on the stage.
  void show(const rt::Ref<Area>& a, int32_t column) {
    area = a;
    camera = rt::make<mining::renderer::AreaRenderer>(a);
    a->renderer = camera;
    mining::Main::currentAreaRenderer = camera;
    platform::Lib::current()->addChild(camera);
    auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
    ASSERT_TRUE(miner);
    me = rt::as<mining::Player>(miner->create(rt::Dynamic(column * 16), rt::Dynamic(0)));
    ASSERT_TRUE(me);
    app->player = me;
    me->areas = rt::make<mining::world::Areas>();
    a->addObject(me);
    me->paused->set(rt::Dynamic(false));
    sprite = rt::as<mining::renderer::PlayerRenderer>(me->getRenderer());
    ASSERT_TRUE(sprite);
    if (!sprite->get_parent()) platform::Lib::current()->addChild(sprite);
    for (const auto& n : villagers(a)) {
      auto r = rt::as<mining::npc::NPCRenderer>(n->getRenderer());
      ASSERT_TRUE(r) << n->info->id.std();
      if (!r->get_parent()) platform::Lib::current()->addChild(r);
    }
  }
  // One frame of play: the area's clock and the frame hub, each by a delta of 1.
  static void play(const rt::Ref<Area>& a, int frames) {
    for (int f = 0; f < frames; ++f) {
      a->enter_frame(1.0);
      if (!orvexfl::OrvexFL::listeners) continue;
      std::vector<orvexfl::FrameListener> now(orvexfl::OrvexFL::listeners->begin(),
                                               orvexfl::OrvexFL::listeners->end());
      for (const auto& l : now) l.call(1);
    }
  }

  uint32_t seed = 0;
  rt::Ref<Area> quarry;
};

TEST_F(NpcWorldEndToEndTest, TheQuarryIsGeneratedWithItsThreeWorkersAndWhatTheirJobsNeed) {
  quarry = generate();
  ASSERT_TRUE(quarry);
  const auto all = villagers(quarry);
  std::set<std::string> ids;
  for (const auto& n : all) {
    ids.insert(n->info->id.std());
    SCOPED_TRACE(n->info->id.std());
    EXPECT_TRUE(n->job()) << "every worker has its job";
    // Standing on the ground, in an empty cell.
    const int32_t tx = static_cast<int32_t>(std::floor(n->xPos / 16 + 0.5));
    const int32_t ty = static_cast<int32_t>(std::floor(n->yTile / 16.0 + 0.5));
    EXPECT_TRUE(quarry->getTile(tx, ty + 1, 0));
    EXPECT_FALSE(quarry->getTile(tx, ty, 0));
  }
  EXPECT_EQ(ids, workers);
  EXPECT_TRUE(quarry->getMainStorehouse(true)) << "a depot to store in";
  bool water = false;
  for (int32_t x = 0; x < 20 && !water; ++x) water = quarry->isWater(x, 2);
  EXPECT_TRUE(water) << "the pond east of the depot";
  quarry->destroy();
}

TEST_F(NpcWorldEndToEndTest, TheHamletHoldsAVillagerOfEveryOtherJobAndTheTiledKeeper) {
  rt::Ref<Area> hamlet = mining::world::Generate::create(rt::String("hamlet"), rt::Dynamic(), nullptr);
  ASSERT_TRUE(hamlet);
  std::map<std::string, std::string> jobs;
  for (const auto& b : hamlet->objects->objectList->items())
    if (auto n = rt::as<NPC>(b); n && n->info) {
      jobs[n->info->id.std()] = n->idle ? n->idle->__class()->shortName().std() : "";
    }
  const std::map<std::string, std::string> expected = {
      {"villager", "Wander"}, {"gatherer", "Collect"}, {"builder", "Build"}, {"hunter", "Hunt"},
      {"mender", "Repair"},   {"lookout", "Locate"},   {"keeper", ""}};
  EXPECT_EQ(jobs, expected);
  // The keeper wears his own tile; the others a generated look.
  for (const auto& b : hamlet->objects->objectList->items())
    if (auto n = rt::as<NPC>(b); n && n->info && n->info->id.std() == "keeper") {
      EXPECT_EQ(n->getTileIcon().as<tiles::Tile>().get(), tiles::Tile::_get(rt::String("npc_keeper")).get());
    }
  EXPECT_TRUE(hamlet->getMainStorehouse(true));
  ASSERT_TRUE(hamlet->spawner) << "beetles for the hunter";
  hamlet->destroy();
}

TEST_F(NpcWorldEndToEndTest, TwoThousandFramesOfPlayAreKeptByTheQuarrysRecord) {
  quarry = generate();
  ASSERT_TRUE(quarry);
  const auto start = census(quarry);
  ASSERT_EQ(start.size(), 3u);
  show(quarry, -4);
  ASSERT_FALSE(HasFailure());
  play(quarry, 2000);
  // The villagers went about their work: someone moved.
  const auto before = census(quarry);
  ASSERT_EQ(before.size(), 3u);
  bool moved = false;
  for (size_t i = 0; i < before.size(); ++i) moved = moved || std::get<2>(before[i]) != std::get<2>(start[i]);
  EXPECT_TRUE(moved) << "no villager left its place in 2,000 frames";

  // Written and read back: the same villagers, nothing logged as an error.
  quarry->removeObject(me);
  const auto stored = depot(quarry);
  auto out = rt::make<rt::io::BytesOutput>();
  quarry->write(out);
  mining::Main::error = false;
  rt::Ref<Area> back = Area::readArea(rt::String("quarry"), rt::make<rt::io::BytesInput>(out->getBytes()),
                                      Area::RECORD_VERSION, nullptr);
  ASSERT_TRUE(back);
  EXPECT_FALSE(mining::Main::error);
  EXPECT_EQ(census(back), before);
  EXPECT_EQ(depot(back), stored);
  back->destroy();
  quarry->destroy();
}

TEST_F(NpcWorldEndToEndTest, TheMinerWorksOnWhileNobodyIsInTheQuarry) {
  quarry = generate();
  ASSERT_TRUE(quarry);
  ASSERT_FALSE(quarry->renderer);
  EXPECT_TRUE(depot(quarry).empty());
  // About an hour and a half of game time, on the quarry's clock alone.
  for (int i = 0; i < 6000; ++i) quarry->enter_frame(50.0);
  const auto stored = depot(quarry);
  int32_t dug = 0;
  for (const char* id : {"stone", "copper"})
    if (auto it = stored.find(id); it != stored.end()) dug += it->second;
  EXPECT_GT(dug, 0) << "nothing dug came to the depot";
  quarry->destroy();
}

TEST_F(NpcWorldEndToEndTest, ADestroyedQuarryLeavesNoVillagerOrJobAlive) {
  testsupport::expectNoLiveGrowth(
      [&] {
        rt::Ref<Area> a = generate();
        ASSERT_TRUE(a);
        EXPECT_EQ(villagers(a).size(), 3u);
        for (int i = 0; i < 20; ++i) a->enter_frame(50.0);
        a->destroy();
      },
      1, 2, [&] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
