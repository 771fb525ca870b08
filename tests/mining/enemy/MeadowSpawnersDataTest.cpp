// The meadow's spawners as the core data gives them: every form (ground,
// ceiling, air, water, appended areas), each enemy kind placed, nothing
// near the start or the homestead, and, in the meadow as generated, room in
// every region for a one-tile enemy.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "mining/Main.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::enemy::EnemySpawnerHandler;

// The enemy kinds of the core data.
constexpr const char* kinds[12] = {"field_beetle", "bomb_runner", "cave_bat",    "pond_pike",
                                   "lily_toad",    "drift_jelly", "snap_vine",   "spine_mound",
                                   "rock_wyrm",    "grasp_root",  "stone_golem", "ember_dragon"};

class MeadowSpawnersDataTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/";
    std::ifstream in(folder + "areas.xml");
    std::stringstream text;
    text << in.rdbuf();
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String(text.str()));
    const rt::Dynamic it(root->elementsNamed(rt::String("area")));
    while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
      mining::world::Generate::set(rt::make<orvexfl::XmlPath>(
          rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>(), rt::String("data/core/defs/")));
    // Stand-ins for the enemy kinds, so that every spawner loads.
    for (const char* id : kinds) objects_test::thingInfo(std::string("<object id=\"") + id + "\"/>");
  }
};

TEST_F(MeadowSpawnersDataTest, EveryKindHasItsPlaceAwayFromTheStart) {
  auto list = EnemySpawnerHandler::get(rt::String("meadow"));
  ASSERT_TRUE(list);
  std::set<std::string> placed;
  bool ground = false, ceiling = false, air = false, water = false;
  for (int32_t i = 0; i < list->length(); ++i) {
    const auto s = list->get(i);
    const std::string id = s->info->id.std();
    SCOPED_TRACE(id);
    placed.insert(id);
    EXPECT_GT(s->count, 0);
    EXPECT_GT(s->time, 0);
    EXPECT_LT(s->fromX, s->toX);
    EXPECT_LT(s->fromY, s->toY);
    // Inside the meadow's walls of bedrock (columns -128 and 127, row 95).
    EXPECT_GT(s->fromX, -128);
    EXPECT_LE(s->toX, 127);
    EXPECT_LE(s->toY, 95);
    // Near the surface, the flat ground of the start and the homestead
    // (columns -12 to 86) stays free.
    if (s->fromY < 16) { EXPECT_TRUE(s->toX <= -12 || s->fromX > 86) << s->fromX << ".." << s->toX; }
    ground |= s->bottom < 0;
    ceiling |= s->bottom > 0;
    air |= s->flying && !s->underwater;
    water |= s->underwater;
  }
  EXPECT_EQ(placed, std::set<std::string>(std::begin(kinds), std::end(kinds)));
  EXPECT_TRUE(ground && ceiling && air && water);
  EXPECT_TRUE(areatest::logLines().empty()) << areatest::logLines().front();
}

// The same spawners in the generated meadow (the start world's own seed):
// each finds a place in its region.
class MeadowSpawnPlacesTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"world_items.xml", "skies.xml", "areas.xml"}) minetest::loadCoreDefs(loaders, f);
    for (const char* id : {"iron", "crystal", "torch", "glow"}) ascii_area::ensureTile(id);
    for (const char* id : kinds)
      if (!mining::world::ObjectInfo::_get(rt::String(id))) objects_test::thingInfo(std::string("<object id=\"") + id + "\"/>");
    EnemySpawnerHandler::map = nullptr;
    seed = 20201;
    mining::world::Generate::randomSource = [this] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
  }
  void TearDown() override {
    mining::world::Generate::randomSource = nullptr;
    PlayerControlFixture::TearDown();
  }
  uint32_t seed = 0;
};

TEST_F(MeadowSpawnPlacesTest, EverySpawnerOfTheGeneratedMeadowFindsAPlace) {
  rt::Ref<mining::world::Area> meadow = mining::world::Generate::create(rt::String("meadow"), rt::Dynamic(), nullptr);
  ASSERT_TRUE(meadow);
  auto list = meadow->spawner->spawners;
  // Four of the meadow, two in each of its seven caves, four in the lake, two in the wyrms' cave, the dragon.
  ASSERT_EQ(list->length(), 25);
  for (int32_t i = 0; i < list->length(); ++i) {
    const auto s = list->get(i);
    SCOPED_TRACE(s->info->id.std() + " from column " + std::to_string(s->fromX));
    EXPECT_EQ(s->spawn(meadow, true, 1), 1);
  }
}

}  // namespace
