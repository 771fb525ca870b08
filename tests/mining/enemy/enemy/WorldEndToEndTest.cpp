// The enemies of the core data in the generated meadow, with the game's own
// player: the meadow's clock brings every kind to its spawner's region (on
// the ground, in the air, in the water, in the appended caves and the
// lair); shown by its area renderer and stepped on the frame hub, a field
// beetle finds the player, walks up and bites, the player strikes it down
// with a sword and its loot is drawn for the player; the dragon sleeps in
// its lair until a blow wakes it and then breathes at the player in front
// of it. The meadow's record read back holds the same enemies and the same
// countdowns, and a meadow destroyed with all its enemies and spawners
// leaves nothing alive.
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
#include "mining/enemy/Dragon.hpp"
#include "mining/enemy/DragonRenderer.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/enemy/EnemySpawner.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "runtime/Math.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::enemy::Enemy;
using mining::world::Area;

// The kinds the meadow's spawners place (an arm enemy brings its arm pieces
// along; they are rebuilt from it and are not counted here).
const std::set<std::string> kinds = {"field_beetle", "bomb_runner", "cave_bat",  "pond_pike",
                                     "lily_toad",    "drift_jelly", "snap_vine", "spine_mound",
                                     "rock_wyrm",    "grasp_root",  "stone_golem", "ember_dragon"};

class EnemyWorldEndToEndTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"world_items.xml", "skies.xml"}) minetest::loadCoreDefs(loaders, f);
    for (const char* f : {"attack_effects.xml", "enemies_surface.xml", "enemies_water.xml", "enemies_deep.xml",
                          "enemies_dragon.xml"})
      minetest::loadCoreDefsWithSounds(loaders, f);
    minetest::loadCoreDefs(loaders, "areas.xml");
    playertest::loadCoreArt("surface_enemy_tiles.png", 16, 16, "surface_enemy_tiles.xml");
    playertest::loadCoreArt("dragon_tiles.png", 48, 32, "dragon_tiles.xml");
    for (const char* id : {"iron", "crystal", "torch", "glow"}) ascii_area::ensureTile(id);
    mining::enemy::EnemySpawnerHandler::map = nullptr;
    mining::renderer::CollectLoot::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    // The start world's own seed, so the meadow is the same in every run.
    seed = 20201;
    mining::world::Generate::randomSource = [this] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
    // The enemies' own draws (where a spawner places, which way a beetle
    // first turns) from a fixed seed too: a beetle that happens to wander
    // off the other way never meets the player.
    rt::Math::seed(1);
    // Morning: the countdowns run at their plain speed.
    mining::Main::__setGameTime(8);
  }
  void TearDown() override {
    if (meadow && meadow->renderer) meadow->renderer = nullptr;
    meadow = nullptr;
    mining::renderer::CollectLoot::kills = nullptr;
    mining::world::Generate::randomSource = nullptr;
    PlayerControlFixture::TearDown();
  }

  rt::Ref<Area> generate() {
    rt::Ref<Area> a = mining::world::Generate::create(rt::String("meadow"), rt::Dynamic(), nullptr);
    EXPECT_TRUE(a);
    return a;
  }
  // Runs the meadow's clock, every countdown brought near its end first (the
  // longest would take twenty minutes of play), until each spawner id has
  // placed an enemy.
  void runClock(const rt::Ref<Area>& a) {
    auto handler = a->spawner;
    for (int32_t i = 0; i < handler->counts->length(); ++i) handler->counts->set(i, 3);
    for (int i = 0; i < 10; ++i) a->enter_frame(1.0);
  }
  static std::vector<rt::Ref<Enemy>> enemies(const rt::Ref<Area>& a, const char* id = nullptr) {
    std::vector<rt::Ref<Enemy>> out;
    for (const auto& b : a->objects->objectList->items())
      if (auto e = rt::as<Enemy>(b); e && e->info && kinds.count(e->info->id.std()) && (!id || e->info->id.std() == id))
        out.push_back(e);
    return out;
  }
  // (definition, class, x, y, health, object number) of every enemy, sorted.
  using Row = std::tuple<std::string, std::string, double, int32_t, int32_t, int32_t>;
  static std::vector<Row> census(const rt::Ref<Area>& a) {
    std::vector<Row> out;
    for (const auto& e : enemies(a))
      out.emplace_back(e->info->id.std(), e->__class()->shortName().std(), e->xPos, e->yTile, e->health, e->__id);
    std::sort(out.begin(), out.end());
    return out;
  }
  // The countdowns of the spawners whose definition no other spawner of the
  // area shares (the record addresses a spawner by its definition's id).
  static std::vector<double> countdowns(const rt::Ref<Area>& a) {
    std::vector<double> out;
    std::map<std::string, int> uses;
    auto list = a->spawner->spawners;
    for (int32_t i = 0; i < list->length(); ++i) ++uses[list->get(i)->info->id.std()];
    for (int32_t i = 0; i < a->spawner->counts->length(); ++i)
      if (uses[list->get(i)->info->id.std()] == 1) out.push_back(a->spawner->counts->get(i));
    return out;
  }

  // Shows the meadow with the core miner standing at pixel (x, y).
  void show(const rt::Ref<Area>& a, double x, int32_t y) {
    area = a;
    camera = rt::make<mining::renderer::AreaRenderer>(a);
    a->renderer = camera;
    mining::Main::currentAreaRenderer = camera;
    platform::Lib::current()->addChild(camera);
    auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
    ASSERT_TRUE(miner);
    me = rt::as<mining::Player>(miner->create(rt::Dynamic(x), rt::Dynamic(y)));
    ASSERT_TRUE(me);
    app->player = me;
    me->areas = rt::make<mining::world::Areas>();
    a->addObject(me);
    me->paused->set(rt::Dynamic(false));
    sprite = rt::as<mining::renderer::PlayerRenderer>(me->getRenderer());
    ASSERT_TRUE(sprite);
    if (!sprite->get_parent()) platform::Lib::current()->addChild(sprite);
  }
  // One frame of the frame hub: every listener stepped by a delta of 1.
  static void hub(int frames = 1) {
    for (int f = 0; f < frames; ++f) {
      if (!orvexfl::OrvexFL::listeners) return;
      std::vector<orvexfl::FrameListener> now(orvexfl::OrvexFL::listeners->begin(),
                                               orvexfl::OrvexFL::listeners->end());
      for (const auto& l : now) l.call(1);
    }
  }
  static bool until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      hub();
    }
    return done();
  }

  uint32_t seed = 0;
  rt::Ref<Area> meadow;
};

TEST_F(EnemyWorldEndToEndTest, TheMeadowsClockBringsEveryKindToItsPlaceAndItsRecordKeepsThem) {
  meadow = generate();
  ASSERT_TRUE(meadow);
  ASSERT_TRUE(meadow->spawner);
  runClock(meadow);

  // Every kind placed, inside the region of a spawner of its id.
  auto list = meadow->spawner->spawners;
  std::set<std::string> placed;
  for (const auto& e : enemies(meadow)) {
    const std::string id = e->info->id.std();
    SCOPED_TRACE(id + " at " + std::to_string(e->xPos) + "," + std::to_string(e->yTile));
    placed.insert(id);
    const int32_t tx = static_cast<int32_t>(std::floor(e->xPos / 16 + 0.5));
    const int32_t ty = static_cast<int32_t>(std::floor(e->yTile / 16.0 + 0.5));
    bool inside = false;
    for (int32_t i = 0; i < list->length(); ++i) {
      const auto s = list->get(i);
      if (s->info->id.std() == id && tx >= s->fromX && tx <= s->toX && ty >= s->fromY && ty <= s->toY) inside = true;
    }
    EXPECT_TRUE(inside);
    // Each form where it belongs: walkers on solid ground, swimmers in water,
    // flyers in open air.
    if (id == "field_beetle" || id == "bomb_runner") {
      EXPECT_TRUE(meadow->getTile(tx, ty + 1, 0)) << "ground below";
      EXPECT_FALSE(meadow->getTile(tx, ty, 0)) << "nothing in its cell";
    }
    if (id == "pond_pike" || id == "drift_jelly") { EXPECT_TRUE(meadow->isWater(tx, ty)); }
    if (id == "cave_bat") { EXPECT_FALSE(meadow->getTile(tx, ty, 0)); }
  }
  EXPECT_EQ(placed, kinds);
  // The kinds made by their definitions' classes.
  for (const auto& d : enemies(meadow, "ember_dragon")) EXPECT_TRUE(rt::as<mining::enemy::Dragon>(d));

  // Written and read back: the same enemies (numbers, kinds, places,
  // health) and countdowns, nothing logged as an error.
  const int32_t bat = meadow->spawner->getSpawner(rt::String("cave_bat"));
  ASSERT_GE(bat, 0);
  meadow->spawner->counts->set(bat, 17.5);
  enemies(meadow, "field_beetle")[0]->health -= 3;
  const auto before = census(meadow);
  const auto counts = countdowns(meadow);
  auto out = rt::make<rt::io::BytesOutput>();
  meadow->write(out);
  mining::Main::error = false;
  rt::Ref<Area> back = Area::readArea(rt::String("meadow"), rt::make<rt::io::BytesInput>(out->getBytes()),
                                      Area::RECORD_VERSION, nullptr);
  ASSERT_TRUE(back);
  EXPECT_FALSE(mining::Main::error);
  EXPECT_EQ(census(back), before);
  EXPECT_EQ(countdowns(back), counts);
  EXPECT_EQ(back->spawner->counts->get(bat), 17.5);
  // Its clock goes on from where the save left it.
  back->enter_frame(1.0);
  EXPECT_EQ(back->spawner->counts->get(bat), 16.5);
  back->destroy();
}

TEST_F(EnemyWorldEndToEndTest, ABeetleBitesThePlayerWhoStrikesItDownForItsLoot) {
  meadow = generate();
  ASSERT_TRUE(meadow);
  runClock(meadow);
  const auto beetles = enemies(meadow, "field_beetle");
  ASSERT_FALSE(beetles.empty());
  rt::Ref<Enemy> beetle = beetles[0];
  // The player a tile and a half beside it, on its row, in view.
  show(meadow, beetle->xPos + 24, beetle->yTile);
  ASSERT_FALSE(HasFailure());
  auto behaviour = rt::as<mining::enemy::EnemyRenderer>(beetle->getRenderer());
  ASSERT_TRUE(behaviour);
  if (!behaviour->get_parent()) platform::Lib::current()->addChild(behaviour);

  // Stepped on the hub it finds the player, closes in and bites: the loss
  // comes from the engine's hit.
  const int32_t full = me->health;
  EXPECT_TRUE(until([&] { return me->health < full; }, 3000)) << "the beetle never bit";

  // The sword through the player's own combat: the beetle falls, leaves
  // the meadow, and its death draws its loot for the player.
  auto sword = item("longsword");
  for (int i = 0; i < 20 && beetle->health > 0; ++i) mining::Player::attackObject(me, me, sword, beetle);
  EXPECT_LE(beetle->health, 0);
  EXPECT_FALSE(beetle->getArea());
  hub(30);
  bool killed = false;
  for (int32_t i = 0; i < mining::renderer::CollectLoot::kills->length(); ++i) {
    auto rec = mining::renderer::CollectLoot::kills->get(i);
    if (rec->get("object").as<rt::Object>().get() == static_cast<rt::Object*>(beetle.get())) {
      killed = true;
      EXPECT_EQ(rec->get("killer").as<rt::Object>().get(), static_cast<rt::Object*>(me.get()));
    }
  }
  EXPECT_TRUE(killed) << "no death with loot for the beetle";
  hub(200);
  EXPECT_EQ(me->getItemCount(rt::String("beetle_shell")), 1);
  meadow->destroy();
}

TEST_F(EnemyWorldEndToEndTest, TheDragonSleepsUntilABlowWakesItThenBreathesAtThePlayer) {
  meadow = generate();
  ASSERT_TRUE(meadow);
  runClock(meadow);
  const auto found = enemies(meadow, "ember_dragon");
  ASSERT_EQ(found.size(), 1u);
  auto dragon = rt::as<mining::enemy::Dragon>(found[0]);
  ASSERT_TRUE(dragon);
  // The player stands in its lair, four tiles in front of it (it faces left).
  show(meadow, dragon->xPos - 4 * 16, dragon->yTile);
  ASSERT_FALSE(HasFailure());
  auto behaviour = rt::as<mining::enemy::DragonRenderer>(dragon->getRenderer());
  ASSERT_TRUE(behaviour);
  if (!behaviour->get_parent()) platform::Lib::current()->addChild(behaviour);
  hub(120);
  EXPECT_EQ(dragon->attacks, -1) << "asleep";
  EXPECT_EQ(behaviour->animation, behaviour->getAnim(rt::String("sleep")));
  const int32_t full = me->health;
  EXPECT_EQ(me->health, full);

  // A blow wakes it; the next idle is a breath at the player.
  auto sword = item("longsword");
  mining::Player::attackObject(me, me, sword, dragon);
  EXPECT_GE(dragon->attacks, 0) << "awake";
  EXPECT_TRUE(until([&] { return behaviour->currentAttack && behaviour->currentAttack->type.std() == "breath"; },
                    600))
      << "no breath";
  EXPECT_TRUE(until([&] { return me->health < full; }, 600)) << "the breath never reached the player";
  meadow->destroy();
}

TEST_F(EnemyWorldEndToEndTest, ADestroyedMeadowLeavesNoEnemyArmOrSpawnerAlive) {
  testsupport::expectNoLiveGrowth(
      [&] {
        rt::Ref<Area> a = generate();
        ASSERT_TRUE(a);
        runClock(a);
        EXPECT_FALSE(enemies(a).empty());
        a->destroy();
      },
      1, 2, [&] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
