// Enemies from start to save: a generated glade whose spawners bring wolves
// and a boar as its clock runs, the player killing a wolf for its loot and
// hurt by the boar, and the glade written and read back with the same
// enemies and the same countdowns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::enemy::Enemy;
using mining::world::Area;

class EnemyEndToEndTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // Two small enemies of this test's own, the wolf with loot.
    for (const char* def : {R"(<enemy id="e2e_wolf" health="6"><loot id="dirt" count="2"/></enemy>)",
                            R"(<enemy id="e2e_boar" health="20"/>)"})
      mining::world::ObjectInfo::loadInfo(rt::make<mining::enemy::EnemyInfo>(
          rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(def)), rt::String("data/core/"))));
    // A glade of open air over eight rows of soil, wolves in the west, a
    // boar in the east, both on the ground.
    areatest::AreaFixture::defineArea(R"(<area id="e2e_glade" x="-32" y="-16" width="64" height="32">
        <tile x="-32" y="1" w="64" h="8" tile="dirt"/>
        <spawner id="e2e_wolf" time="50" count="2" fromX="-20" toX="-5" fromY="-4" toY="0" bottom="true"/>
        <spawner id="e2e_boar" time="80" count="1" fromX="5" toX="20" fromY="-4" toY="0" bottom="true"/>
      </area>)");
    mining::Main::__setGameTime(8);
  }
  static std::vector<rt::Ref<Enemy>> enemies(const rt::Ref<Area>& a, const char* id) {
    std::vector<rt::Ref<Enemy>> out;
    for (const auto& b : a->objects->objectList->items())
      if (auto e = rt::as<Enemy>(b); e && e->info && e->info->id.std() == id) out.push_back(e);
    return out;
  }
  // (definition, x, y, health, number) of every enemy, sorted.
  static std::vector<std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>> census(const rt::Ref<Area>& a) {
    std::vector<std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>> out;
    for (const auto& b : a->objects->objectList->items())
      if (auto e = rt::as<Enemy>(b)) out.emplace_back(e->info->id.std(), e->xPos, e->yTile, e->health, e->__id);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(EnemyEndToEndTest, AGeneratedGladeSpawnsFightsAndComesBackFromItsSave) {
  rt::Ref<mining::Player> player = local();
  rt::Ref<Area> glade = player->areas->get(rt::String("e2e_glade"));
  ASSERT_TRUE(glade);
  ASSERT_EQ(glade->spawner->spawners->length(), 2);

  // The clock: a wolf at frames 51 and 101, the boar at 81; the count
  // holds them there.
  for (int i = 0; i < 300; ++i) glade->enter_frame(1.0);
  const auto wolves = enemies(glade, "e2e_wolf");
  const auto boars = enemies(glade, "e2e_boar");
  ASSERT_EQ(wolves.size(), 2u);
  ASSERT_EQ(boars.size(), 1u);
  for (const auto& e : wolves) {
    EXPECT_GE(e->xPos, -20 * 16);
    EXPECT_LE(e->xPos, -5 * 16);
    EXPECT_EQ(e->yTile, 0);  // on the ground row, above the soil
  }
  EXPECT_GE(boars[0]->xPos, 5 * 16);
  EXPECT_EQ(boars[0]->yTile, 0);
  // Both at their count, the countdowns stand where the last spawn left them.
  EXPECT_EQ(glade->spawner->counts->get(0), 49);
  EXPECT_EQ(glade->spawner->counts->get(1), 79);

  // The player strikes a wolf down with a longsword; the wolf leaves the
  // glade, and its loot lies where it stood.
  rt::Ref<Enemy> wolf = wolves[0];
  auto sword = rt::make<mining::item::Item>(mining::item::ItemInfo::get(rt::String("longsword")), 0, rt::String());
  for (int i = 0; i < 5 && wolf->health > 0; ++i) mining::Player::attackObject(player, player, sword, wolf);
  EXPECT_LE(wolf->health, 0);
  EXPECT_EQ(glade->objects->getLiveCount(rt::String("e2e_wolf")), 1);
  mining::world::Projectile::spawnLoot(glade, wolf, rt::Dynamic(player), nullptr);
  EXPECT_EQ(glade->objects->getLiveCount(rt::String("dirt")), 1);

  // The boar hurts the player (out of the pause a new player starts in).
  player->paused->set(rt::Dynamic(false));
  const int32_t before = player->health;
  const int32_t lost = player->loseHealth(5, mining::world::Object::IGNORE_ARMOR, rt::Dynamic(boars[0]));
  EXPECT_EQ(lost, 5);
  EXPECT_EQ(player->health, before - 5);

  // Saved and read back: the same enemies and countdowns; nothing logged
  // as an error.
  glade->spawner->counts->set(1, 42.5);
  const auto enemiesBefore = census(glade);
  std::vector<double> countsBefore;
  for (int32_t i = 0; i < glade->spawner->counts->length(); ++i) countsBefore.push_back(glade->spawner->counts->get(i));
  auto out = rt::make<rt::io::BytesOutput>();
  glade->write(out);
  mining::Main::error = false;
  rt::Ref<Area> back = Area::readArea(rt::String("e2e_glade"), rt::make<rt::io::BytesInput>(out->getBytes()),
                                      mining::Main::SAVE_VERSION, nullptr);
  ASSERT_TRUE(back);
  EXPECT_FALSE(mining::Main::error);
  auto withoutNumbers = [](auto list) {
    for (auto& e : list) std::get<4>(e) = 0;
    return list;
  };
  EXPECT_EQ(withoutNumbers(census(back)), withoutNumbers(enemiesBefore));
  ASSERT_EQ(back->spawner->counts->length(), 2);
  EXPECT_EQ(back->spawner->counts->get(0), countsBefore[0]);
  EXPECT_EQ(back->spawner->counts->get(1), 42.5);
  // The reloaded glade's clock goes on from there.
  for (int i = 0; i < 10; ++i) back->enter_frame(1.0);
  EXPECT_EQ(back->spawner->counts->get(0), countsBefore[0] - 10);
}

}  // namespace
