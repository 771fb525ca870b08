// The fired shot's event: its body (area number, spawner id, the shot's
// record), what makes it invalid, and that only a game showing the area adds
// the shot.
#include <gtest/gtest.h>

#include <string>

#include "mining/network/event/SpawnProjectile.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using areatest::AreaFixture;
using mining::network::event::SpawnProjectile;
using mining::world::Area;
using mining::world::Projectile;

// Builds a shot in a numbered area, writes its event to bytes, reads those bytes into a blank
// event and looks at what came back. Writer and reader live in one process, so the ids in the body
// resolve against the same area and spawner the test created. That lets a test change the world
// between writing and reading to play a receiving game that differs from the sender.
class SpawnProjectileTest : public AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    AreaFixture::defineArea(R"(<area id="range"/>)");
    area = AreaFixture::makeArea("range");
    area->__assignId();
    spawner = objects_test::thing(nullptr, 32, 48);
    area->addObject(spawner);
    // Numbers the spawner only if adding it to the area left it without an id, as the body refers
    // to it by that id.
    if (spawner->__id < 0) spawner->__assignId();
  }
  rt::Ref<Projectile> shot(const rt::Ref<mining::world::Object>& from) {
    return rt::make<Projectile>(from, areatest::xml(R"(<projectile tile="shot_pebble" speed="3" range="40"/>)"), 4, 0,
                                0, 48, nullptr, 1, 0, 1, nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(),
                                nullptr);
  }
  rt::Ref<rt::io::Bytes> bodyOf(const rt::Ref<SpawnProjectile>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    return out->getBytes();
  }
  static rt::Ref<SpawnProjectile> readBack(const rt::Ref<rt::io::Bytes>& body) {
    auto e = rt::make<SpawnProjectile>();
    e->read(rt::make<rt::io::BytesInput>(body), {});
    return e;
  }
  rt::Ref<Area> area;
  rt::Ref<objects_test::Thing> spawner;
};

TEST_F(SpawnProjectileTest, TheShotIsRebuiltForItsSpawnerInItsArea) {
  auto body = bodyOf(rt::make<SpawnProjectile>(area, shot(spawner)));
  auto back = readBack(body);
  EXPECT_EQ(back->area, area);
  ASSERT_TRUE(back->projectile);
  EXPECT_EQ(back->projectile->get_spawner(), spawner);
  EXPECT_TRUE(back->isValid());
}

TEST_F(SpawnProjectileTest, AShotWithoutSpawnerTravelsWithTheEmptyId) {
  auto body = bodyOf(rt::make<SpawnProjectile>(area, shot(nullptr)));
  // Stops before the byte checks if the body is too short to index up to byte 4.
  ASSERT_GE(body->length(), 5);
  // The spawner id takes three bytes after the two before it; all 0xFF stands for no spawner.
  EXPECT_EQ(body->get(2), 0xFF);
  EXPECT_EQ(body->get(3), 0xFF);
  EXPECT_EQ(body->get(4), 0xFF);
  auto back = readBack(body);
  ASSERT_TRUE(back->projectile);
  EXPECT_FALSE(back->projectile->get_spawner());
}

TEST_F(SpawnProjectileTest, ASpawnerThatIsGoneHereDropsTheEvent) {
  auto body = bodyOf(rt::make<SpawnProjectile>(area, shot(spawner)));
  // Recycling must follow the writing, so that the body still carries an id that no longer
  // resolves.
  spawner->__recycleId();
  auto back = readBack(body);
  EXPECT_FALSE(back->projectile);
  EXPECT_FALSE(back->run());
}

TEST_F(SpawnProjectileTest, OnlyAGameShowingTheAreaAddsTheShot) {
  auto e = rt::make<SpawnProjectile>(area, shot(spawner));
  EXPECT_TRUE(e->run());
  // The run succeeds even though no shot was added.
  EXPECT_EQ(area->projectiles->length(), 0);  // loaded, not shown
  areatest::AreaFixture::giveView(area);
  EXPECT_TRUE(e->run());
  EXPECT_EQ(area->projectiles->length(), 1);
}

}  // namespace
