// The hunter's job: its attacks and weight limit, its patrol, the attack
// check of each frame against real enemies through the sprite's attack
// engine, the loot of kills, its trips to the storehouse, and the away hunt
// over the spawners around it, with and without a session.

#include "mining/npc/Hunt.hpp"

#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemySpawner.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/WorkFixture.hpp"

using job_test::Recorder;
using mining::enemy::EnemyInfo;
using mining::enemy::EnemySpawner;
using mining::npc::Hunt;
using work_test::Draws;

namespace {

// A training dummy: a plain world object (no enemy) in the way.
class Dummy : public mining::world::Object {
 public:
  RT_CLASS(Dummy)
  Dummy(const rt::Ref<mining::world::ObjectInfo>& i, int32_t x, int32_t y) : Object(i, x, y) {
    // One tile square, like the 16 pixels to a tile used for positions throughout these tests.
    _width = 16;
    _height = 16;
  }
  explicit Dummy(rt::EmptyTag) : Object(rt::EmptyTag{}) {}
  int32_t getLayer() override { return 0; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return true; }
};

// A hunter's sprite that also strikes training dummies, not only enemies.
class DummyHunterRenderer : public mining::npc::NPCRenderer {
 public:
  RT_CLASS(DummyHunterRenderer)
  DummyHunterRenderer() = default;
  explicit DummyHunterRenderer(rt::EmptyTag) {}
  // Widens the base rule rather than replacing it: a Dummy is accepted at once, and everything
  // else is still decided by NPCRenderer, so rats remain targets.
  bool shouldAttack(const rt::Ref<mining::world::Object>& target) override {
    return rt::as<Dummy>(target) || NPCRenderer::shouldAttack(target);
  }
};

// The first attack leaves out type, animation and cooldown so that the defaults can be checked.
// Ranges are written in tiles and read back in pixels: 2 becomes 32 and 6 becomes 96.
constexpr const char* kHunter =
    "<idle class='hunt'><attack damage='10' range='2'/><attack damage='4' type='ranged' animation='shoot' "
    "range='6' cost='1.5' cooldown='30'/></idle>";

class HuntTest : public work_test::WorkFixture {
 protected:
  void SetUp() override {
    WorkFixture::SetUp();
    area = ground(120);
    shown(area);
    // The job draws its random numbers through this static hook, so a test can fix the outcome by
    // filling pick.left.
    Hunt::random = pick.fn();
  }
  void TearDown() override {
    // The references held by the fixture are dropped before the base tears down the game they
    // belong to.
    hunter = nullptr;
    job = nullptr;
    r = nullptr;
    area = nullptr;
    WorkFixture::TearDown();
  }
  // Puts a hunter on row 3 and keeps its job. Calling it again replaces both members but does not
  // take the former hunter out of its area, so looping tests remove it themselves. A failed ASSERT
  // here returns from this helper and not from the calling test.
  void hire(const std::string& idle = kHunter, const std::string& attrs = "speed='1'", int32_t tx = 50,
            const rt::Ref<job_test::Area>& where = nullptr) {
    hunter = place(define(attrs, idle), where ? where : area, tx, 3);
    ASSERT_TRUE(hunter);
    job = rt::as<Hunt>(hunter->idle);
    ASSERT_TRUE(job);
  }
  // Needs hire() first, since it uses both hunter and job. The init call joins the job to the
  // sprite; the loot test relies on r->lootHandler being set after it.
  void show() {
    r = sprite(hunter);
    job->init(r);
  }
  // Every rat has 10 health, so a hit of 30 kills it and a hit of 3 does not. The id and health
  // are already written, so attrs must not repeat them: XML forbids an attribute twice on one
  // element.
  static rt::Ref<EnemyInfo> kind(const std::string& attrs, const std::string& inner = "") {
    return rt::make<EnemyInfo>(
        rt::Ref<orvexfl::IXml>(model_test::view("<enemy id='rat' health='10' " + attrs + ">" + inner + "</enemy>")));
  }
  // A spawner of `info` every `time` frames over columns 0..119, rows 0..9.
  static rt::Ref<EnemySpawner> spawner(const rt::Ref<job_test::Area>& a, const rt::Ref<EnemyInfo>& info,
                                       double time) {
    auto s = rt::make<EnemySpawner>();
    s->info = info;
    s->time = time;
    s->count = 5;
    s->fromX = 0;
    s->toX = 120;
    s->fromY = 0;
    s->toY = 10;
    // The list may still be null in a new area, so the first spawner creates it.
    if (!a->spawner->spawners) a->spawner->spawners = rt::make<mining::enemy::EnemySpawnerHandler::SpawnerList>();
    a->spawner->spawners->push(s);
    // The counts run parallel to the spawners by index, so each push to one list needs a push to
    // the other. Zero means nothing of this kind is alive yet.
    a->spawner->counts->push(0);
    return s;
  }

  Draws pick;
  rt::Ref<job_test::Area> area;
  rt::Ref<job_test::NPC> hunter;
  rt::Ref<Hunt> job;
  rt::Ref<job_test::NPCRenderer> r;
};

TEST_F(HuntTest, TheElementGivesAttacksAndTheWeightLimit) {
  hire();
  ASSERT_EQ(job->attacks->length(), 2);
  auto a = job->attacks->get(0);
  EXPECT_EQ(a->damage, 10);
  EXPECT_EQ(a->type.std(), "melee");
  EXPECT_EQ(a->animation.std(), "attack");
  // 2 tiles x 16 pixels = 32.
  EXPECT_EQ(a->range, 32);
  EXPECT_EQ(a->cooldown, 0);
  ASSERT_TRUE(a->xml);
  auto b = job->attacks->get(1);
  EXPECT_EQ(b->type.std(), "ranged");
  EXPECT_EQ(b->animation.std(), "shoot");
  EXPECT_EQ(b->range, 96);
  EXPECT_EQ(b->cost, 1.5);
  EXPECT_EQ(b->cooldown, 30);
  // The limit used when the element has no maxWeight. The frame test below leans on it.
  EXPECT_EQ(job->maxWeight, 50);
  EXPECT_EQ(job->getAttacks().get(), job->attacks.get());

  // Text that is no number reads as 0, for the weight limit as well as for the damage.
  hire("<idle class='hunt' maxWeight='heavy'><attack damage='x'/></idle>");
  EXPECT_EQ(job->maxWeight, 0);
  EXPECT_EQ(job->attacks->get(0)->damage, 0);
  hire("<idle class='hunt' maxWeight='20'/>");
  EXPECT_EQ(job->maxWeight, 20);
  // Without attack elements the list is empty but not null, so callers can ask for its length.
  EXPECT_EQ(job->attacks->length(), 0);
}

TEST_F(HuntTest, ItPatrolsUntilBlockedThenTurns) {
  // The wall stands three tiles right of the hunter's start at column 50, which leaves columns 51
  // and 52 free. The qualified call runs TileMap's own setTile and skips any override in the
  // area's class.
  area->tiles::TileMap::setTile(53, 3, 0, area->addTileIndex(rt::String("dirt")));
  hire();
  show();
  Recorder moves(hunter, {"force_move_to"});
  size_t seen = 0;
  // Facing right (a negative scale).
  r->set_scaleX(-1);
  // False means that the step has started something, here a walk of one tile; true means that
  // nothing is under way. Two steps lead from 50 to 52, and the third finds column 53 blocked,
  // turns the hunter and returns true.
  EXPECT_FALSE(job->handleIdle(r));
  arrive(hunter, moves, seen);
  EXPECT_FALSE(job->handleIdle(r));
  arrive(hunter, moves, seen);
  EXPECT_EQ(hunter->xPos, 52 * 16);
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(r->get_scaleX(), 1);
  // Three idle steps but two moves: the step that turns does not walk as well.
  EXPECT_EQ(moves.size(), 2u);
  // A game that only shows the area turns the same, but never moves it.
  r->set_scaleX(-1);
  onlyShows();
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(r->get_scaleX(), 1);
  // Now it faces left with free ground ahead, where a hosting game would walk. The step still
  // returns true and the move count stays at 2.
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(moves.size(), 2u);
}

TEST_F(HuntTest, ACarryingHunterHeadsForTheStorehouseElsePatrolsWithItsLoad) {
  hire();
  show();
  hunter->inventory->addItems(item("hide"), 1);
  // No storehouse: it patrols on with its load.
  r->set_scaleX(1);
  // A load alone does not stop the patrol: a false result with no path is an ordinary step of one
  // tile.
  EXPECT_FALSE(job->handleIdle(r));
  EXPECT_FALSE(job->path);
  storehouse(area, 30, 3);
  job->handleIdle(r);
  ASSERT_TRUE(job->path);
  // The path is a chain linked through parent, with the next tile first, so its last node is the
  // destination: the storehouse's column 30.
  rt::Ref<orvex::common::Node> last = job->path;
  while (last->parent) last = last->parent;
  EXPECT_EQ(last->x, 30);
}

TEST_F(HuntTest, EachFrameItAttacksWhatIsAheadAndWithinReach) {
  // The gap is measured in pixels from the hunter's right edge to the rat's x. With a range of 2
  // tiles, 16 is refused, 17 and 32 are accepted and 64 is refused, so the near bound is exclusive
  // and the far one inclusive. The weight rows use the default limit of 50, which five hides reach
  // and four do not.
  struct Case {
    const char* name;
    int32_t gap;
    double hour;
    const char* attrs;
    int32_t hides;
    bool onlyShown;
    bool attacked;
  };
  const Case cases[] = {
      {"a gap of one tile is too close", 16, 12, "", 0, false, false},
      {"one pixel more is within reach", 17, 12, "", 0, false, true},
      {"at the edge of the reach", 32, 12, "", 0, false, true},
      {"two tiles beyond the reach", 64, 12, "", 0, false, false},
      {"by night", 20, 22, "", 0, false, false},
      {"by night for a night worker", 20, 22, "night='true'", 0, false, true},
      {"loaded to the limit", 20, 12, "", 5, false, false},
      {"just under the limit", 20, 12, "", 4, false, true},
      {"on a game that only shows the area", 20, 12, "", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts without a session, whatever the row before it set up.
    npctest::FakeSession::uninstall();
    app->game_time = c.hour;
    hire("<idle class='hunt'><attack damage='10' range='2'/></idle>", std::string("speed='1' ") + c.attrs);
    show();
    // Faces the hunter right, towards the rat. Facing the other way, the rat would not be ahead of
    // it.
    r->set_scaleX(-1);
    // Attacks that the sprite starts are noted in this array. A fresh one for each row makes a
    // length above 0 mean that this very frame started an attack.
    r->started = rt::make<rt::DynArray>();
    hunter->inventory->addItems(item("hide"), c.hides);
    auto bounds = hunter->getBounds()->clone();
    rt::Ref<mining::world::Object> rat =
        kind("")->create(rt::Dynamic(static_cast<int32_t>(bounds->get_right()) + c.gap), rt::Dynamic(3 * 16));
    ASSERT_TRUE(rat);
    area->addObject(rat);
    if (c.onlyShown) onlyShows();
    job->advanceFrame(r, 1);
    EXPECT_EQ(r->started->length() > 0, c.attacked);
    // Both leave the area, so the next row's hunter meets no rat or hunter from this one.
    area->removeObject(rat);
    area->removeObject(hunter);
  }
  // Back to midday, since the night rows changed the clock of the running game.
  app->game_time = 12;
}

TEST_F(HuntTest, ASpriteThatAttacksOtherKindsFindsThemAsWellAsEnemies) {
  struct Case {
    const char* name;
    bool dummies;  // the sprite strikes dummies too
    bool enemy;    // what stands ahead is a rat, else a dummy
    bool attacked;
  };
  const Case cases[] = {
      {"a plain hunter attacks a rat", false, true, true},
      {"a plain hunter leaves a dummy alone", false, false, false},
      {"a dummy striker attacks a rat", true, true, true},
      {"a dummy striker attacks a dummy", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hire("<idle class='hunt'><attack damage='10' range='2'/></idle>");
    if (c.dummies) {
      // Does by hand what show() does for the ordinary sprite. The hunter must point at the new
      // renderer and the job must be initialised with it, or the job would go on with a sprite
      // that ignores dummies.
      r = rt::create<DummyHunterRenderer>(hunter);
      hunter->renderer = r;
      job->init(r);
    } else {
      show();
    }
    r->set_scaleX(-1);
    r->started = rt::make<rt::DynArray>();
    // 20 pixels lies between the near bound of 16 and the reach of 32, so distance never decides a
    // row; the kind of target does.
    const int32_t ahead = static_cast<int32_t>(hunter->getBounds()->get_right()) + 20;
    rt::Ref<mining::world::Object> target;
    if (c.enemy) {
      target = kind("")->create(rt::Dynamic(ahead), rt::Dynamic(3 * 16));
    } else {
      auto info = rt::make<mining::world::ObjectInfo>(rt::String("dummy"), 10,
                                                      model_test::view("<object id='dummy'/>"));
      target = rt::make<Dummy>(info, ahead, 3 * 16);
    }
    ASSERT_TRUE(target);
    area->addObject(target);
    job->advanceFrame(r, 1);
    EXPECT_EQ(r->started->length() > 0, c.attacked);
    area->removeObject(target);
    area->removeObject(hunter);
  }
}

TEST_F(HuntTest, TheLootOfKillsIsKeptOnlyWhereTheAreaRuns) {
  hire();
  show();
  auto loot = rt::make<rt::DynArray>();
  loot->push(rt::Dynamic(rt::make<mining::item::ItemCt>(item("hide"), 2)));
  bool flag = false;
  // Samples the action flag at the moment the item is added. Reading it after the call would miss
  // it, because the flag is down again by then.
  rt::Subscription s(hunter->inventory, rt::Atom("item_added"),
                     rt::fn([&flag](rt::Ref<rt::Event>) { flag = orvexfl::TouchAdapter::__is_action_key; }));
  ASSERT_TRUE(r->lootHandler);
  rt::callFunction(rt::Dynamic(r->lootHandler), {rt::Dynamic(loot)});
  EXPECT_EQ(count(hunter->inventory, "hide"), 2);
  EXPECT_TRUE(flag);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  onlyShows();
  // The same loot handed over on a game that only shows the area: the count stays at 2 rather than
  // rising to 4.
  job->lootHandler(r, rt::Dynamic(loot));
  EXPECT_EQ(count(hunter->inventory, "hide"), 2);
}

// The lower of defense and front_defense must be strictly below the damage of 10. With 12 and 8
// the 8 decides and the rat is huntable; with 10 and 15 the lower is 10, which is not below 10.
// Spirits and night enemies are refused even at a defense of 2.
TEST_F(HuntTest, OnlyEnabledBodilyEnemiesWeakerThanTheBestDamageAreHuntable) {
  struct Case {
    const char* attrs;
    bool huntable;
  };
  const Case cases[] = {
      {"defense='12' front_defense='8'", true},
      {"defense='10' front_defense='15'", false},
      {"defense='9'", true},
      {"defense='2' spirit='true'", false},
      {"defense='2' night='true'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto s = rt::make<EnemySpawner>();
    s->info = kind(c.attrs);
    EXPECT_EQ(Hunt::maxAttack(10, s), c.huntable);
  }
  auto none = rt::make<EnemySpawner>();
  // A spawner without an info is refused instead of being read through null.
  EXPECT_FALSE(Hunt::maxAttack(10, none));
}

TEST_F(HuntTest, AwayItHuntsOneOfTheSpawnersAroundItNowAndThen) {
  struct Case {
    const char* name;
    std::vector<double> times;
    double speed;
    int session;  // 0 none, 1 hosting, 2 joined
    double frames;
    // Counts successful hunts, not hides: each kill's loot is two hides, so the final check
    // doubles it.
    int32_t hides;
  };
  const Case cases[] = {
      // 900 + 0.5 x 80 x 16.
      {"just under the period", {600, 900}, 0.5, 0, 1540, 0},
      {"over it", {600, 900}, 0.5, 0, 1541, 1},
      {"hosting", {600, 900}, 0.5, 1, 1541, 1},
      {"a joined game leaves it to the host", {600, 900}, 0.5, 2, 10000, 0},
      {"a spawner that never spawns stops it", {600, 0}, 0.5, 0, 1.0e6, 0},
      {"no spawner around", {}, 0.5, 0, 1.0e6, 0},
      {"a stationary hunter waits for the spawners", {600}, 0, 0, 601, 1},
  };
  int heath = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Areas of one id share their spawners: one id per case.
    auto yard = ground(120, "heath" + std::to_string(++heath));
    auto store = storehouse(yard, 60, 3);
    for (double t : c.times) spawner(yard, kind("defense='1'", "<loot id='hide' count='2'/>"), t);
    // Scoped to the loop body, so a session hosted or joined in one row is gone before the next.
    npctest::FakeSessionScope session;
    if (c.session == 1) session->host("ann", rt::Dynamic(me));
    if (c.session == 2) session->join("ann", rt::Dynamic(me));
    hire(kHunter, "speed='" + std::to_string(c.speed) + "'", 50, yard);
    pick.left = {0.99};
    // The time comes in slices of at most 500 frames, 1541 as 500, 500, 500 and 41. No slice
    // reaches the period of 1540 by itself, so the hunt happens only if the job adds the time up
    // between calls.
    for (double left = c.frames; left > 0; left -= 500) tick(yard, std::min(500.0, left));
    EXPECT_EQ(count(store->inventory, "hide"), c.hides * 2);
  }
}

TEST_F(HuntTest, AnIdleStepWorksTheAwayListOutAgain) {
  spawner(area, kind("defense='1'"), 600);
  hire();
  // An away turn leaves its list of enemies in the job for later turns. The idle step below must
  // drop it, or a hunter that has since worked in view would go on with the old list.
  job->_handleAway(hunter, 1);
  ASSERT_TRUE(job->enemies);
  show();
  job->handleIdle(r);
  EXPECT_FALSE(job->enemies);
}

TEST_F(HuntTest, AHunterLeavesNothingAliveWithItsArea) {
  expectNoJobLeft([&] {
    // (Spawners are left out: areas of one id share them for the run.)
    jobLife("speed='1'", kHunter, 3, [](const rt::Ref<job_test::NPC>& n, const rt::Ref<job_test::NPCRenderer>& r) {
      rt::Ref<mining::world::Object> rat = kind("")->create(rt::Dynamic(n->xPos + 40), rt::Dynamic(n->yTile));
      n->getArea()->addObject(rat);
      // A sprite without its loot handler would leave that link between sprite and job out of the
      // leak check.
      ASSERT_TRUE(r->lootHandler);
    });
  });
}

TEST_F(HuntTest, AHunterSleepsAtNightAndComesBackEmptyHandedAfterDeath) {
  hire();
  show();
  expectSleepAndRespawn(hunter, r);
}

TEST_F(HuntTest, TheAttackLandsOnTheEnemyThroughTheSpritesEngine) {
  hire("<idle class='hunt'><attack damage='3' range='2'/></idle>");
  show();
  r->set_scaleX(-1);
  auto bounds = hunter->getBounds()->clone();
  rt::Ref<mining::world::Object> rat =
      kind("")->create(rt::Dynamic(static_cast<int32_t>(bounds->get_right()) + 20), rt::Dynamic(3 * 16));
  area->addObject(rat);
  const int32_t before = rat->health;
  // The job is asked once, so a single attack starts. After that the sprite alone is advanced
  // until the blow lands, and the loss of exactly 3 shows that it landed once.
  job->advanceFrame(r, 1);
  for (int f = 0; f < 100 && rat->health == before; ++f) r->advanceFrame(1);
  EXPECT_EQ(rat->health, before - 3);
}

TEST_F(HuntTest, AMeleeKillsLootGoesIntoTheHuntersInventoryNotOntoTheGround) {
  // 30 damage against 10 health kills with the first blow, so one started attack is enough.
  hire("<idle class='hunt'><attack damage='30' range='2'/></idle>");
  show();
  r->set_scaleX(-1);
  auto bounds = hunter->getBounds()->clone();
  rt::Ref<mining::world::Object> rat = kind("", "<loot id='hide' count='2'/>")
                                           ->create(rt::Dynamic(static_cast<int32_t>(bounds->get_right()) + 20),
                                                    rt::Dynamic(3 * 16));
  area->addObject(rat);
  auto objects = [this] {
    int32_t n = 0;
    // Reaches a million pixels each way from the origin, far beyond an area 120 tiles (1920
    // pixels) wide.
    platform::geom::Rectangle all(-1e6, -1e6, 2e6, 2e6);
    area->objects->getObjects(all, [&n](const rt::Ref<orvex::pack::Boundable>&,
                                        const rt::Ref<platform::geom::Rectangle>&) {
      ++n;
      return false;
    });
    return n;
  };
  // Taken while the rat is still counted. Its removal may lower the number, which is why the last
  // check allows fewer objects but not more.
  const int32_t objectsBefore = objects();
  job->advanceFrame(r, 1);
  for (int f = 0; f < 100 && rat->health > 0; ++f) r->advanceFrame(1);
  // The loop also ends after 100 frames, so this makes sure that it ended by a kill before the
  // loot is judged.
  ASSERT_LE(rat->health, 0);
  EXPECT_EQ(count(hunter->inventory, "hide"), 2);
  // Nothing was spilled beside the carcass.
  EXPECT_LE(objects(), objectsBefore);
}

}  // namespace

// Registered outside the unnamed namespace, whose classes can still be named here. The empty
// __reflect bodies add no members of their own.
RT_REGISTER(Dummy, "tests.npc.Dummy", mining::world::Object)
void Dummy::__reflect(rt::ClassBuilder<Dummy>&) {}
RT_REGISTER(DummyHunterRenderer, "tests.npc.DummyHunterRenderer", mining::npc::NPCRenderer)
void DummyHunterRenderer::__reflect(rt::ClassBuilder<DummyHunterRenderer>&) {}
