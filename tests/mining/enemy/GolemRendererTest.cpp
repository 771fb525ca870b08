// Golems: hidden while their cell holds a block (from the first stage entry
// on), forming when it is dug out, the cells the path search may enter, the
// turn towards a target beside them, the roar after a blow, and golems that
// cannot walk.

#include "mining/enemy/DeepEnemyFixture.hpp"
#include "mining/enemy/Golem.hpp"
#include "mining/enemy/GolemRenderer.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "support/LiveCensus.hpp"

using namespace deep_test;
using mining::enemy::Golem;
using mining::enemy::GolemRenderer;
using orvex::common::Node;

namespace {

class GolemTest : public DeepFixture {
 protected:
  // A golem at tile (tx, ty) with its sprite on stage; `target` makes the
  // dummy a target of its one melee attack.
  rt::Ref<GolemRenderer> golemAt(const rt::Ref<Area>& area, int tx, int ty, const std::string& attrs = "") {
    golem = place<Golem>(define("<enemy id='stone_golem' type='golem' health='30' " + attrs +
                                "><attack type='melee' damage='4'/><target id='dummy'/></enemy>"),
                         area, tx, ty);
    rt::Ref<GolemRenderer> r = sprite<GolemRenderer>(golem);
    // The attack and the target come from the definition.
    EXPECT_TRUE(r->attacks && r->attacks->length() == 1 && r->getMeleeAttack());
    EXPECT_TRUE(r->attack_ids && r->attack_ids->exists(rt::String("dummy")));
    r->init(nullptr);
    return r;
  }
  rt::Ref<Golem> golem;
};

TEST_F(GolemTest, HiddenInItsBlockFormingWhenDugOut) {
  rt::Ref<Area> area = cave({"....", ".#..", "####"}).build();
  rt::Ref<GolemRenderer> r = golemAt(area, 1, 1);
  rt::Ref<Dummy> d = dummyAt(area, 2, 1);
  const rt::String idle = r->getAnim(rt::String("idle"));

  // frame 0: embedded from the stage entry on, it decides nothing
  EXPECT_EQ(r->get_alpha(), 0);
  EXPECT_EQ(r->animation, idle);
  EXPECT_FALSE(golem->isHostile());
  EXPECT_EQ(golem->attackPower(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()), 0);
  EXPECT_FALSE(golem->isBlocking(d->info));
  r->playIdle(rt::Dynamic(true));
  EXPECT_EQ(r->animation, idle);

  // frames 1-3: still embedded, still hidden
  for (int i = 0; i < 3; ++i) r->advanceFrame(1);
  EXPECT_EQ(r->get_alpha(), 0);

  // the block is dug out: the next frame forms it
  area->tiles::TileMap::setTile(1, 1, 0, -1);
  r->advanceFrame(1);
  EXPECT_EQ(r->get_alpha(), 1);
  EXPECT_EQ(r->animation, r->getAnim(rt::String("form")));
  EXPECT_EQ(golem->isHostile(), golem->Enemy::isHostile());
  EXPECT_EQ(golem->isBlocking(d->info), golem->Enemy::isBlocking(d->info));
  EXPECT_EQ(golem->attackPower(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()),
            golem->Enemy::attackPower(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()));

  // a block put back hides it again
  area->tiles::TileMap::setTile(1, 1, 0, area->addTileIndex(rt::String("dirt")));
  r->resetAlpha();
  EXPECT_EQ(r->get_alpha(), 0);
  EXPECT_EQ(r->animation, idle);
}

TEST_F(GolemTest, OutOfAnyAreaItIsHarmless) {
  rt::Ref<Golem> g = place<Golem>(define("<enemy id='stone_golem' type='golem' health='30'/>"), nullptr, 0, 0);
  EXPECT_FALSE(g->isHostile());
  EXPECT_EQ(g->attackPower(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()), 0);
  EXPECT_FALSE(g->isBlocking(nullptr));
}

TEST_F(GolemTest, TheSearchEntersOnlyFreeCellsInFrontOfABackWall) {
  // Row 1: a back-wall cell, open sky, a block, a blocked cell.
  rt::Ref<Area> area = cave({"     ", "G. #.", "#####"}).build();
  rt::Ref<GolemRenderer> r = golemAt(area, 0, 1);
  dummyAt(area, 4, 1);
  struct Case {
    int x;
    bool offered;
    bool visited;
  };
  const Case cases[] = {{1, true, true}, {2, false, false}, {3, false, true}, {4, false, false}};
  GolemRenderer::Queue queue;
  GolemRenderer::Visited visited;
  auto start = rt::make<Node>(0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const size_t before = queue.size();
    r->insertNode(queue, c.x, 1, start, visited);
    EXPECT_EQ(queue.size() - before, c.offered ? 1u : 0u);
    EXPECT_EQ(visited.count((int64_t{1} + 16384) * 32768 + (c.x + 16384)), c.visited ? 1u : 0u);
  }
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue.front()->depth, 1);
}

TEST_F(GolemTest, ATargetBesideItIsStruckWhenFacedElseTheGolemTurns) {
  struct Case {
    const char* what;
    double scale;   // the sprite's horizontal scale
    int targetX;    // the golem stands in column 1
    bool turns;
  };
  const Case cases[] = {
      {"facing right, target right", -1, 2, false},
      {"facing left, target right", 1, 2, true},
      {"facing left, target left", 1, 0, false},
      {"a scale of 2 still faces left", 2, 0, false},
      {"a scale of -0.5 still faces right", -0.5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<Area> area = cave({"...", "...", "###"}).build();
    rt::Ref<GolemRenderer> r = golemAt(area, 1, 1);
    rt::Ref<Dummy> d = dummyAt(area, c.targetX, 1);
    r->set_scaleX(c.scale);
    auto start = rt::make<Node>(1, 1);
    EXPECT_TRUE(r->tryAttack(start, d, start));
    r->finish();  // the end of whatever animation the decision started
    // Facing is the sign of the scale: a turn changes it, a strike keeps it.
    EXPECT_EQ(r->get_scaleX() > 0, c.turns ? c.scale < 0 : c.scale > 0);
  }
}

TEST_F(GolemTest, AfterABlowTheNextIdleIsARoar) {
  rt::Ref<Area> area = cave({"...", "...", "###"}).build();
  rt::Ref<GolemRenderer> r = golemAt(area, 1, 1);
  r->recharge = true;
  r->playIdle(rt::Dynamic(true));
  EXPECT_FALSE(r->recharge);
  EXPECT_EQ(r->animation, r->getAnim(rt::String("roar")));
  r->finish();
  EXPECT_EQ(r->animation, r->getAnim(rt::String("idle")));
}

TEST_F(GolemTest, AGolemThatCannotWalkNeverSteps) {
  for (const char* speed : {"0", "-2", "slow"}) {
    SCOPED_TRACE(speed);
    rt::Ref<Area> area = cave({"....", "....", "####"}).build();
    rt::Ref<GolemRenderer> r = golemAt(area, 0, 1, std::string("speed='") + speed + "'");
    rt::Ref<Dummy> d = dummyAt(area, 3, 1);
    Recorder moves(golem, {"eset_tile", "emove_to"});
    auto start = rt::make<Node>(0, 1);
    auto step = rt::make<Node>(1, 1, start);
    auto next = rt::make<Node>(2, 1, step);
    EXPECT_TRUE(r->tryAttack(next, d, start));
    EXPECT_TRUE(moves.events.empty());
    EXPECT_EQ(golem->xPos, 0);
    EXPECT_EQ(r->animation, r->getAnim(rt::String("idle")));
  }
}

TEST_F(GolemTest, DugOutItFormsWalksToItsTargetStrikesAndRoars) {
  rt::Ref<Area> area = cave({"......", "#.....", "######"}).build();
  rt::Ref<GolemRenderer> r = golemAt(area, 0, 1);
  rt::Ref<Dummy> d = dummyAt(area, 3, 1);
  r->set_scaleX(-1);
  std::vector<std::string> log;
  rt::Subscription steps(golem, rt::Atom("eset_tile"), rt::fn([&](rt::Ref<rt::Event> e) {
                           log.push_back("step " + std::to_string(rt::as<mining::enemy::SetTileEvent>(e)->x));
                         }));
  auto state = [&]() {
    const rt::String a = r->animation;
    for (const char* s : {"form", "roar"})
      if (a == r->getAnim(rt::String(s))) return std::string(s);
    return std::string();
  };
  for (int f = 0; f < 10; ++f) r->advanceFrame(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(r->get_alpha(), 0);
  area->tiles::TileMap::setTile(0, 1, 0, -1);
  bool struck = false;
  for (int f = 0; f < 800 && log.size() < 6; ++f) {
    r->advanceFrame(1);
    if (r->__own_attack && !struck) {
      struck = true;
      log.push_back("strike");
      // the approach ends one pixel into the target's reach; the blow asks for a roar next
      EXPECT_EQ(golem->xPos, 2 * 16 + 1);
      EXPECT_TRUE(r->recharge);
      // The blow's own animation ends in the engine's end of an attack.
      r->afterAttack(r->__own_attack, rt::Dynamic(rt::Ref<rt::Object>(r)));
    }
    const std::string s = state();
    if (!s.empty() && (log.empty() || log.back() != s)) log.push_back(s);
    if (s == "roar") break;
  }
  // The attack plays out and returns to idle; that idle is the roar.
  const std::vector<std::string> want = {"form", "step 1", "step 2", "strike", "roar"};
  EXPECT_EQ(log, want);
  EXPECT_FALSE(r->recharge);
  EXPECT_FALSE(r->__own_attack);
}

TEST_F(GolemTest, AnAreaLeftMidApproachLeavesNothingAlive) {
  const auto round = [this]() {
    rt::Ref<Area> area = cave({"......", "......", "######"}).build();
    rt::Ref<GolemRenderer> r = golemAt(area, 1, 1);
    dummyAt(area, 2, 1);
    r->set_scaleX(-1);
    r->playIdle(rt::Dynamic(true));  // the approach to the blow starts
    for (int f = 0; f < 3; ++f) r->advanceFrame(1);
    EXPECT_TRUE(golem->xPos > 16 || r->__own_attack);
    r->destroy(nullptr);  // the area's view lets go of the sprite
    golem->renderer = nullptr;
    area->objects->destroyObject(golem, nullptr, nullptr);
    golem = nullptr;
  };
  testsupport::expectNoLiveGrowth(round, 1, 3, [] { model_test::traces().clear(); });
}

}  // namespace
