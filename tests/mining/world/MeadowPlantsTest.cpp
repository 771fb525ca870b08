// The start world's plants: generating the meadow from the core data the
// running game loaded puts its two berry bushes, its oak and its pine on the
// flat ground east of the pen, ripe and standing on soil, ticking with the
// area and adding the trees' oxygen to it.

#include <map>
#include <string>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Tree.hpp"
#include "orvexfl/events/FloatEvent.hpp"

namespace {

class MeadowPlantsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Generate::randomSource = [this] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
  }
  void TearDown() override {
    Generate::randomSource = nullptr;
    LocalPlayerFixture::TearDown();
  }
  using Generate = mining::world::Generate;
  uint32_t seed = 20201;
};

TEST_F(MeadowPlantsTest, TheMeadowGrowsItsBushesAndTreesOnTheFlatGround) {
  auto areas = rt::make<mining::world::Areas>();
  rt::Ref<mining::world::Area> meadow = areas->get(rt::String("meadow"));
  ASSERT_TRUE(meadow);
  std::map<int32_t, std::string> plants;  // column -> definition id
  std::vector<rt::Ref<mining::world::Bush>> found;
  for (int32_t i = 0; i < meadow->objects->objectList->length(); ++i) {
    auto b = rt::as<mining::world::Bush>(meadow->objects->objectList->get(i));
    if (!b) continue;
    found.push_back(b);
    plants[b->xPos / 16] = b->infoId().std();
    EXPECT_EQ(b->yTile, 0) << b->infoId().std();
    EXPECT_TRUE(meadow->getTile(b->xPos / 16, 1, mining::world::Area::BASE_LAYER)) << "ground under " << b->xPos;
    EXPECT_TRUE(b->canCollect(nullptr) || rt::as<mining::world::Tree>(b));  // new plants are ripe
  }
  EXPECT_EQ(plants, (std::map<int32_t, std::string>{{58, "berry_bush"}, {59, "berry_bush"}, {61, "oak"}, {62, "pine"}}));
  // The trees' oxygen is the area's; the area's ticks reach the plants.
  EXPECT_DOUBLE_EQ(meadow->generateO2, 0.9);
  found[0]->setGrowth(0);
  meadow->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 10.0));
  EXPECT_GT(found[0]->growth, 0);
}

}  // namespace
