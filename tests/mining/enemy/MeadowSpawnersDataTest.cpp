// The meadow's spawners as the core data gives them: every form (ground,
// ceiling, air, water, appended areas), each enemy kind placed, and nothing
// near the start or the homestead.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::enemy::EnemySpawnerHandler;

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
  static constexpr const char* kinds[] = {"field_beetle", "bomb_runner", "cave_bat",    "pond_pike",
                                          "lily_toad",    "drift_jelly", "snap_vine",   "spine_mound",
                                          "rock_wyrm",    "grasp_root",  "stone_golem", "ember_dragon"};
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
    if (s->fromY < 16) EXPECT_TRUE(s->toX <= -12 || s->fromX > 86) << s->fromX << ".." << s->toX;
    ground |= s->bottom < 0;
    ceiling |= s->bottom > 0;
    air |= s->flying && !s->underwater;
    water |= s->underwater;
  }
  EXPECT_EQ(placed, std::set<std::string>(std::begin(kinds), std::end(kinds)));
  EXPECT_TRUE(ground && ceiling && air && water);
  EXPECT_TRUE(areatest::logLines().empty()) << areatest::logLines().front();
}

}  // namespace
