// The core data's bushes and trees: the berry bush, the oak and the pine
// read from data/core/defs/plants.xml over the plant art, each grow
// animation as long as its plant's grown value (the ripe frame shown only
// once the plant is ripe), the trees' felling sound and kill loot, and the
// element and sounds the file registers.

#include <string>

#include "mining/LootHandler.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/BushRenderer.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Tree.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Std.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/TileAnimation.hpp"

using mining::world::Bush;
using mining::world::BushInfo;
using mining::world::ObjectInfo;
using mining::world::Tree;
using mining::world::TreeInfo;

namespace {

class PlantDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    structuretest::loadTiles("plant_tiles.png", "plant_tiles.xml", 32, 48);
    loadFile("player_items.xml");
    loadFile("action_items.xml");
    loadFileWithSounds("plants.xml");
  }
};

TEST_F(PlantDataTest, EveryPlantReadsWithItsArtAndRipensOnItsLastFrame) {
  struct Case {
    const char* id;
    bool tree;
    double grown, speed;
    const char* loot;
  } cases[] = {{"berry_bush", false, 480, 0.08, "berries"}, {"oak", true, 1200, 0.1, "plank"},
               {"pine", true, 960, 0.12, "plank"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rt::Ref<BushInfo> info = rt::as<BushInfo>(ObjectInfo::get(rt::String(c.id)));
    ASSERT_TRUE(info);
    EXPECT_EQ(static_cast<bool>(rt::as<TreeInfo>(info)), c.tree);
    EXPECT_DOUBLE_EQ(info->grown, c.grown);
    EXPECT_DOUBLE_EQ(info->speed, c.speed);
    EXPECT_EQ(info->loot.std(), c.loot);
    EXPECT_TRUE(mining::item::ItemInfo::_get(info->loot));
    ASSERT_TRUE(info->tile);
    const rt::String grow = info->getAnim(rt::String("grow"));
    EXPECT_EQ(grow.std(), std::string(c.id) + ".grow");
    ASSERT_TRUE(tiles::TileAnimation::find(grow));
    // The sprite shows the unripe plant up to grown and the ripe one past it.
    rt::Ref<Bush> b = rt::cast<Bush>(info->create(rt::Dynamic(0), rt::Dynamic(0)));
    auto r = rt::cast<tiles::render::TileAnimationRenderer>(b->getRenderer());
    EXPECT_EQ(r->current, 4);
    r->setFrame(info->grown);
    EXPECT_EQ(r->current, 3);
    r->setFrame(info->grown + info->speed);
    EXPECT_EQ(r->current, 4);
    if (c.tree) {
      auto t = rt::cast<Tree>(b);
      EXPECT_EQ(t->getHealth(), info->health);
      EXPECT_EQ(t->_height, 48);
      EXPECT_GT(t->generateO2, 0);
      EXPECT_EQ(rt::as<rt::StringMap<rt::String>>(info->sounds)->get(rt::String("death")).std(), "tree_felled");
      rt::Ref<TreeInfo> tree = rt::cast<TreeInfo>(info);
      EXPECT_LT(tree->collect, tree->grown);
      rt::Ref<mining::item::ItemXmlCt> drawn = tree->getLoot(nullptr);
      ASSERT_TRUE(drawn);
      EXPECT_EQ(drawn->item->id.std(), "plank");
      EXPECT_GE(drawn->count, 1);
    } else {
      EXPECT_FALSE(info->getAnim(rt::String("harvest")).isNull());
      EXPECT_TRUE(tiles::TileAnimation::find(info->getAnim(rt::String("harvest"))));
    }
  }
  EXPECT_TRUE(mining::world::Element::get(rt::String("plant")));
  for (const char* s : {"tree_felled", "hit_tree"})
    EXPECT_FALSE(orvexfl::adv::sound::Sound::getFile(rt::String(s)).isNull()) << s;
  for (const std::string& l : lines) EXPECT_EQ(l.find("No "), std::string::npos) << l;
}

TEST_F(PlantDataTest, ABerryBushRipensInTwoMinutesOfFrames) {
  rt::Ref<Bush> b = rt::cast<Bush>(ObjectInfo::get(rt::String("berry_bush"))->create(rt::Dynamic(0), rt::Dynamic(0)));
  b->growth = 0;
  int frames = 0;
  while (!b->canCollect(nullptr) && frames < 10000) {
    b->handleTick(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1.0));
    ++frames;
  }
  EXPECT_NEAR(frames, 6001, 1);  // 480 units at 0.08 a frame, then the step past ripe
}

TEST_F(PlantDataTest, TheMeadowsPlantsAreCoreDefinitionsOnItsFlatGround) {
  int plants = 0;
  structuretest::forEachElement(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/areas.xml",
                                [&plants](const rt::Ref<rt::Xml>& area) {
                                  if (area->get(rt::String("id")) != rt::String("meadow")) return;
                                  auto it = rt::make<rt::XmlIterator>(area, rt::XmlIterator::Filter::Named,
                                                                      rt::String("object"));
                                  while (it->hasNext()) {
                                    rt::Ref<rt::Xml> o = it->next();
                                    const rt::String id = o->get(rt::String("id"));
                                    // The speaking stone and the pedlar's camp west of the
                                    // start and the guide east of it are no plants.
                                    if (id == rt::String("whisper_stone") || id == rt::String("pedlar_camp") ||
                                        id == rt::String("meadow_guide"))
                                      continue;
                                    SCOPED_TRACE(id.std());
                                    EXPECT_TRUE(rt::as<BushInfo>(ObjectInfo::_get(id)));
                                    // The flat ground east of the pond: columns 31 to 62, standing on row 1.
                                    const int x = rt::Std::parseInt(o->get(rt::String("x"))).toInt();
                                    EXPECT_GE(x, 31);
                                    EXPECT_LE(x, 62);
                                    EXPECT_EQ(o->get(rt::String("y")).std(), "0");
                                    ++plants;
                                  }
                                });
  EXPECT_EQ(plants, 4);
}

}  // namespace
