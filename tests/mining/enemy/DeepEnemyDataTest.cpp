// The core data's enemies of the deep rock load whole: each picks its kind,
// the wyrm reads what it eats and its pace, the grasp root grows both its
// arms, and nothing is logged as missing.

#include "mining/Main.hpp"
#include "mining/enemy/Arm.hpp"
#include "mining/enemy/ArmSegment.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Golem.hpp"
#include "mining/enemy/GolemRenderer.hpp"
#include "mining/enemy/Wyrm.hpp"
#include "mining/enemy/WyrmRenderer.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/ObjectInfo.hpp"

namespace {

using mining::enemy::Arm;
using mining::enemy::ArmSegment;

class DeepEnemyDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    structuretest::loadTiles("deep_enemy_tiles.png", "deep_enemy_tiles.xml", 16, 16);
    loadFile("enemies_deep.xml");
  }
  // An unknown id fails the expectation and yields null instead of stopping, so callers must
  // assert on the result before using it.
  static rt::Ref<mining::world::Object> make(const char* id) {
    rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String(id));
    EXPECT_TRUE(rt::as<mining::enemy::EnemyInfo>(info)) << id;
    return info ? info->create(rt::Dynamic(0), rt::Dynamic(0)) : nullptr;
  }
  // Counts the arm itself as 1 and then each segment down the child chain until null, so an arm
  // without segments gives 1.
  static int links(const rt::Ref<Arm>& a) {
    int n = 1;
    for (rt::Ref<ArmSegment> s = a->child; s; s = s->child) ++n;
    return n;
  }
};

TEST_F(DeepEnemyDataTest, EachEnemyPicksItsKindAndReadsItsRules) {
  // The cast gives null for an object of another class, so the assertion below it is what proves
  // that the definition picked the right kind.
  rt::Ref<mining::enemy::Wyrm> wyrm = rt::as<mining::enemy::Wyrm>(make("rock_wyrm"));
  ASSERT_TRUE(wyrm);
  rt::Ref<mining::enemy::WyrmRenderer> w = rt::as<mining::enemy::WyrmRenderer>(wyrm->createRenderer());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->eatTile.std(), "stone");
  EXPECT_DOUBLE_EQ(w->speed, 0.8);

  rt::Ref<mining::enemy::Golem> golem = rt::as<mining::enemy::Golem>(make("stone_golem"));
  ASSERT_TRUE(golem);
  rt::Ref<mining::enemy::GolemRenderer> g = rt::as<mining::enemy::GolemRenderer>(golem->createRenderer());
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->speed, 0.5);

  rt::Ref<mining::enemy::Enemy> root = rt::as<mining::enemy::Enemy>(make("grasp_root"));
  // The root is tested first, so a failed cast never reaches the arms field.
  ASSERT_TRUE(root && root->arms);
  ASSERT_EQ(root->arms->length(), 2);
  rt::Ref<Arm> first = rt::as<Arm>(root->arms->get(0));
  rt::Ref<Arm> second = rt::as<Arm>(root->arms->get(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(links(first), 5);  // root, three links, the tip
  // The arm itself and two segments below it.
  EXPECT_EQ(links(second), 3);
  // The expected values work out to 75 for speed and 480 for regrow.
  EXPECT_DOUBLE_EQ(first->speed, 60 / 0.8);
  EXPECT_DOUBLE_EQ(first->regrow, 8 * 60);

  for (const char* item : {"wyrm_scale", "root_fibre", "golem_heart"}) EXPECT_TRUE(def(item));
  // This scan stays last so that it also covers what making the enemies and their renderers
  // logged. It matches case and the space after "No", anywhere in a line.
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("No "), std::string::npos) << l;
    EXPECT_EQ(l.find("Negative"), std::string::npos) << l;
  }
}

}  // namespace
