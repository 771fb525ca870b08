// The shooting weapons of the core data (data/core/defs/projectile_items.xml):
// they load without a complaint next to the other items, and each one's shot
// reads from its element as the item's description says.

#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Projectile.hpp"

namespace {

using mining::world::Projectile;

// Loads four item lists into one fixture and turns an item's projectile element into a shot whose
// fields can be compared with fixed numbers. The test first searches the log lines for complaints
// and only then looks at the shots. Each shot is built anew from its item and has no spawner.
class ProjectileItemsDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    for (const char* f : {"items.xml", "equipment.xml", "combat_items.xml", "projectile_items.xml"}) loadFile(f);
  }
  // Gives null for an unknown id and for an item without projectile element, so a caller has to
  // check first. Damage 4 and a range of 96 pixels are passed in; a different value in the shot
  // comes from its element.
  rt::Ref<Projectile> shotOf(const char* id) {
    rt::Ref<mining::item::ItemInfo> d = def(id);
    if (!d) return nullptr;
    rt::Ref<rt::Xml> e = d->getProjectile();
    if (!e) return nullptr;
    return rt::make<Projectile>(nullptr, e, 4, 0, 0, 16 * 6, nullptr, 1, 0, 1, nullptr, rt::Dynamic(), rt::Dynamic(),
                                rt::Dynamic(), nullptr);
  }
};

TEST_F(ProjectileItemsDataTest, TheWeaponsLoadAndTheirShotsAreWhatTheySay) {
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("Failed to load item"), std::string::npos) << l;
    EXPECT_EQ(l.find("Overwrite"), std::string::npos) << l;
  }
  EXPECT_FALSE(mining::Main::error);
  EXPECT_EQ(def("longbow")->xml->get(rt::String("projectile")).std(), "flint_arrow");
  struct Case {
    const char* id;
    const char* tile;
    int32_t flags;
  } cases[] = {
      {"slingshot", "shot_pebble", Projectile::HIT_TILES},
      {"flint_arrow", "shot_arrow", Projectile::HIT_TILES | Projectile::CRITICAL},
      {"glow_wand", "shot_glow", Projectile::GLOW | Projectile::HOMING | Projectile::UNDERWATER},
      {"spark_rod", "shot_spark", Projectile::HIT_TILES | Projectile::PIERCE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rt::Ref<Projectile> p = shotOf(c.id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tile.std(), c.tile);
    EXPECT_EQ(p->flags, c.flags);
    EXPECT_GT(p->dx, 0);
  }
  // The asserts in the loop end the test when one of the four shots is missing, so the calls from
  // here on need no check.
  EXPECT_DOUBLE_EQ(shotOf("slingshot")->breakPower, 0.5);
  EXPECT_EQ(shotOf("slingshot")->delay, 2);
  // 128 pixels instead of the 96 that shotOf passes: the element's own range wins.
  EXPECT_DOUBLE_EQ(shotOf("flint_arrow")->range, 16 * 8);
  EXPECT_EQ(shotOf("flint_arrow")->knockback, 4);
  rt::Ref<Projectile> wand = shotOf("glow_wand");
  ASSERT_TRUE(wand->light);
  EXPECT_EQ(wand->color, 0x80C0FF);
  EXPECT_DOUBLE_EQ(wand->scaleTo, 0.5);
  EXPECT_EQ(wand->spirit, 4);
  rt::Ref<Projectile> spark = shotOf("spark_rod");
  EXPECT_EQ(spark->animation.std(), "shot_spark");
  EXPECT_EQ(spark->cut, 4);
  EXPECT_EQ(spark->steal, 0);  // no spawner here
}

}  // namespace
