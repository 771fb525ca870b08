// Wyrms: the path plan through tunnels, back walls and edible tiles, the
// turns at area edges, eating a tile frame by frame, the area entry that
// clears the wyrm's own cell, and wyrms that cannot move.

#include <limits>

#include "mining/enemy/DeepEnemyFixture.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/enemy/Wyrm.hpp"
#include "mining/enemy/WyrmRenderer.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/MineEvent.hpp"
#include "support/LiveCensus.hpp"

using namespace deep_test;
using mining::enemy::SetTileEvent;
using mining::enemy::Wyrm;
using mining::enemy::WyrmRenderer;

namespace {

// Builds small caves from text pictures, places a wyrm in them and drives its renderer directly
// through search, tryMove, playIdle and advanceFrame. What the wyrm did is read from its fields
// and from events: eset_tile and dig_tile on the wyrm, mine on the area. Coordinates are in tiles,
// with 16 pixels to a tile. A dig makes progress only while the area has a renderer, so tests that
// count digging frames assign one first. The wyrm placed last stays in a fixture member, which the
// next placement overwrites.
class WyrmTest : public DeepFixture {
 protected:
  // The attributes are pasted unquoted into the XML text, so callers put single quotes around the
  // values. Passing an empty string drops the default eatTile and gives a wyrm that can eat
  // nothing.
  rt::Ref<mining::enemy::EnemyInfo> wyrmDef(const std::string& attrs = "eatTile='soft_rock'",
                                            const std::string& children = "") {
    return define("<enemy id='rock_wyrm' type='wyrm' health='12' " + attrs + ">" + children + "</enemy>");
  }
  // A wyrm at tile (tx, ty) of `area` with its sprite, heading right (+1) or left (-1).
  rt::Ref<WyrmRenderer> wyrmAt(const rt::Ref<Area>& area, int tx, int ty, int heading,
                               const std::string& attrs = "eatTile='soft_rock'", const std::string& children = "") {
    wyrm = place<Wyrm>(wyrmDef(attrs, children), area, tx, ty);
    // Leaves before asking for a sprite when no wyrm could be placed; callers then get a null
    // renderer.
    if (!wyrm) return nullptr;
    rt::Ref<WyrmRenderer> r = sprite<WyrmRenderer>(wyrm);
    // A negative scaleX means facing right, so heading +1 becomes scale -1 and heading -1 becomes
    // scale 1.
    r->set_scaleX(heading > 0 ? -1 : 1);
    return r;
  }
  // Set by wyrmAt so that tests can listen to the wyrm and read its position. It holds a reference
  // beyond the test's own locals, which matters when checking that everything is released.
  rt::Ref<Wyrm> wyrm;
};

TEST_F(WyrmTest, ThePlanTakesTheCheapestCellOffItsColumn) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int heading;
    const char* attrs;
    bool step;
    int x, y;
  };
  // The wyrm stands in cell (1, 1) of each picture.
  const Case cases[] = {
      {"open cell ahead", {"####", "#..#", "####"}, 1, "eatTile='soft_rock'", true, 2, 1},
      {"a detour up (1 + 1) beats eating (6)", {"#..#", "#.E#", "####"}, 1, "eatTile='soft_rock'", true, 1, 0},
      {"eats when there is no detour", {"    ", "#.E.", "####"}, 1, "eatTile='soft_rock'", true, 2, 1},
      {"no eatTile: every front tile blocks", {"    ", "#.E.", "####"}, 1, "", false, 0, 0},
      {"an edible tile with ore is not eaten", {"    ", "#.O.", "####"}, 1, "eatTile='soft_rock'", false, 0, 0},
      {"open air is never entered", {"    ", "#.  ", "####"}, 1, "eatTile='soft_rock'", false, 0, 0},
      {"never backwards", {"####", "..##", "####"}, 1, "eatTile='soft_rock'", false, 0, 0},
      {"heading left", {"####", "..##", "####"}, -1, "eatTile='soft_rock'", true, 0, 1},
      {"down when up is closed", {"####", "#.##", "#..#"}, 1, "eatTile='soft_rock'", true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new area, because a wyrm entering an area changes the tiles in it.
    rt::Ref<Area> area = cave(c.rows).build();
    rt::Ref<WyrmRenderer> r = wyrmAt(area, 1, 1, c.heading, c.attrs);
    WyrmRenderer::Search s = r->search(false);
    // Stops the case before the step is dereferenced below. Cases that expect no step carry 0, 0
    // as x and y, which are not compared.
    ASSERT_EQ(static_cast<bool>(s.step), c.step);
    if (c.step) {
      EXPECT_EQ(s.step->x, c.x);
      EXPECT_EQ(s.step->y, c.y);
    }
  }
}

TEST_F(WyrmTest, TheSearchCrossesTheSeamOfALoopingArea) {
  // Four columns that wrap: from column 3 heading right the next cell is
  // column 0 of the picture, reached as column 4.
  rt::Ref<Area> area = cave({"####", ".##.", "####"}).named("wyrm_loop").looping(4).build();
  rt::Ref<WyrmRenderer> r = wyrmAt(area, 3, 1, 1);
  WyrmRenderer::Search s = r->search(false);
  ASSERT_TRUE(s.step);
  EXPECT_EQ(s.step->x, 4);
  EXPECT_EQ(s.step->y, 1);
}

TEST_F(WyrmTest, ItTurnsBackTenTilesBeforeAnExitUnlessTheAreaLoops) {
  struct Case {
    const char* what;
    int column;
    bool looping;
    bool turns;
  };
  const Case cases[] = {
      {"41 + 10 passes the exit at 50", 41, false, true},
      {"40 + 10 does not", 40, false, false},
      {"a looping area has no edges", 41, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AsciiArea a = cave({"."});
    ascii_area::Link exit;
    exit.dir = "right";
    exit.from = 50;
    exit.area = "elsewhere";
    a.at(c.column, 1).link(exit);
    // The loop is 64 columns wide, so column 41 and the exit at 50 both lie inside it. The looping
    // is then the only difference from the first case, which turns.
    if (c.looping) a.named("wyrm_ring").looping(64);
    rt::Ref<Area> area = a.build();
    rt::Ref<WyrmRenderer> r = wyrmAt(area, c.column, 1, 1);
    r->playIdle();
    EXPECT_EQ(r->heading(), c.turns ? -1 : 1);
  }
}

TEST_F(WyrmTest, EatingATileFrameByFrame) {
  struct Case {
    double speed;
    int frames;  // frames of crack until the tile is mined
  };
  // Speed acts as the share of the tile cracked per frame: 0.5 needs two frames, 1 needs one, and
  // 2 still needs one because a frame cannot be split.
  for (const Case c : {Case{1, 1}, Case{0.5, 2}, Case{2, 1}}) {
    SCOPED_TRACE(c.speed);
    rt::Ref<Area> area = cave({"    ", "#.E ", "####"}).build();
    rt::Ref<WyrmRenderer> r =
        wyrmAt(area, 1, 1, 1, "eatTile='soft_rock' speed='" + std::to_string(c.speed) + "'");
    Recorder digs(wyrm, {"dig_tile"});
    Recorder mined(area, {"mine"});
    bool minedAsOwnAction = false;
    // The flag is sampled inside the listener because it is raised only while the mine event is
    // sent; by the time advanceFrame returns it is false again, as the last check of this case
    // shows.
    rt::Subscription flag(area, rt::Atom("mine"), rt::fn([&](rt::Ref<rt::Event>) {
                            minedAsOwnAction = orvexfl::TouchAdapter::__is_action_key;
                          }));

    // Moving into an edible tile succeeds by starting a dig: the target is stored in dig_x and
    // dig_y and a single dig_tile event is sent, while the wyrm stays where it is.
    ASSERT_TRUE(r->tryMove(area, 2, 1));
    EXPECT_EQ(r->dig_x, 2);
    EXPECT_EQ(r->dig_y, 1);
    EXPECT_TRUE(r->loop);
    ASSERT_EQ(digs.events.size(), 1u);
    auto dig = rt::as<SetTileEvent>(digs.events[0]);
    ASSERT_TRUE(dig);
    EXPECT_EQ(dig->x, 2);
    EXPECT_EQ(dig->y, 1);
    EXPECT_DOUBLE_EQ(dig->speed, c.speed);

    // Not displayed here: the dig waits.
    for (int i = 0; i < 5; ++i) r->advanceFrame(1);
    // An id of 0 or more means that the cell still holds a tile in that layer, a negative one that
    // it is empty. The five frames above left the block whole.
    EXPECT_GE(area->getTileId(2, 1, 0), 0);
    EXPECT_EQ(r->dig_x, 2);

    // From here on the area counts as displayed and the dig advances. The frames that waited add
    // nothing, so the count starts from zero.
    area->renderer = rt::make<mining::renderer::AreaRenderer>();
    // Runs one time fewer than the frames needed: once at speed 0.5, not at all at speeds 1 and 2.
    // The frame after the loop is the one that must mine the tile.
    for (int i = 1; i < c.frames; ++i) {
      r->advanceFrame(1);
      EXPECT_GE(area->getTileId(2, 1, 0), 0) << "frame " << i;
    }
    r->advanceFrame(1);
    EXPECT_LT(area->getTileId(2, 1, 0), 0);
    EXPECT_EQ(r->dig_x, WyrmRenderer::NO_DIG);
    ASSERT_EQ(mined.events.size(), 1u);
    EXPECT_EQ(rt::as<mining::world::MineEvent>(mined.events[0])->object.get(), wyrm.get());
    EXPECT_TRUE(minedAsOwnAction);
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  }
}

TEST_F(WyrmTest, ADigWhoseCellWasEmptiedEndsWithoutMining) {
  rt::Ref<Area> area = cave({"    ", "#.E ", "####"}).build();
  area->renderer = rt::make<mining::renderer::AreaRenderer>();
  // At speed 0.1 a single frame cannot crack the block through, so the dig that ends below ends
  // because the cell is empty, not because the wyrm finished eating.
  rt::Ref<WyrmRenderer> r = wyrmAt(area, 1, 1, 1, "eatTile='soft_rock' speed='0.1'");
  ASSERT_TRUE(r->tryMove(area, 2, 1));
  Recorder mined(area, {"mine"});
  area->tiles::TileMap::setTile(2, 1, 0, -1);
  r->advanceFrame(1);
  EXPECT_EQ(r->dig_x, WyrmRenderer::NO_DIG);
  EXPECT_TRUE(mined.events.empty());
}

// Plain rock is not what this wyrm eats, yet its cell is opened on entry. Only layer 0 of that one
// cell is emptied: layer 3 behind it and the neighbouring rock stay.
TEST_F(WyrmTest, EnteringAnAreaClearsItsOwnCellWhateverTheTile) {
  rt::Ref<Area> area = cave({"###", "###", "###"}).build();
  place<Wyrm>(wyrmDef(), area, 1, 1);
  EXPECT_LT(area->getTileId(1, 1, 0), 0);
  EXPECT_GE(area->getTileId(1, 1, 3), 0);
  EXPECT_GE(area->getTileId(0, 1, 0), 0);
}

TEST_F(WyrmTest, AWyrmThatCannotMoveNeverSteps) {
  // Zero, negative and non-numeric speeds must all behave alike: no step, no dig and no events.
  for (const char* speed : {"0", "-1", "fast"}) {
    SCOPED_TRACE(speed);
    rt::Ref<Area> area = cave({"####", "#..E", "####"}).build();
    rt::Ref<WyrmRenderer> r = wyrmAt(area, 1, 1, 1, std::string("eatTile='soft_rock' speed='") + speed + "'");
    Recorder moves(wyrm, {"eset_tile", "dig_tile"});
    EXPECT_FALSE(r->tryMove(area, 2, 1));
    // Puts the field in a known state, so that the check after the second tryMove shows whether
    // that call started a dig.
    r->dig_x = WyrmRenderer::NO_DIG;
    // Moves the wyrm by hand to column 2, next to the edible block in column 3. The first tryMove
    // aimed at an open cell, the next one aims at a block to eat.
    wyrm->setPosition(2 * 16, 16);
    EXPECT_FALSE(r->tryMove(area, 3, 1));
    EXPECT_EQ(r->dig_x, WyrmRenderer::NO_DIG);
    r->playIdle(rt::Dynamic(true));
    EXPECT_TRUE(moves.events.empty());
    EXPECT_EQ(wyrm->xPos, 2 * 16);
  }
}

TEST_F(WyrmTest, ItShootsAtMostEveryOtherPlanAndNeverWithinATile) {
  rt::Ref<Area> area = cave({"#######", "#.....#", "#######"}).build();
  // friendlyFire "false": targets are what the wyrm may attack (the dummy).
  rt::Ref<WyrmRenderer> r = wyrmAt(area, 1, 1, 1, "eatTile='soft_rock' friendlyFire='false'",
                                   "<attack damage='2'/><attack type='projectile' damage='1' range='3' cooldown='0'/>"
                                   "<target id='dummy'/>");
  // The attacks keep the order of the XML, so index 1 is the projectile; the size is asserted
  // before it is indexed.
  ASSERT_TRUE(r->attacks && r->attacks->length() == 2);
  rt::Ref<mining::enemy::Attack> spit = r->attacks->get(1);
  dummyAt(area, 4, 1);  // 32 pixels ahead of the wyrm's bounds

  struct Plan {
    bool shoots;
  };
  int plan = 0;
  // The cooldown is 0, so it cannot be what stops the second plan. hasAttacked does: a shot sets
  // it, and the next plan clears it instead of shooting.
  for (const Plan p : {Plan{true}, Plan{false}, Plan{true}}) {
    SCOPED_TRACE(++plan);
    // Clears the running attack by hand so that the next plan can start. Going through afterAttack
    // would make an extra plan and upset the alternation.
    r->__own_attack = nullptr;
    r->playIdle(rt::Dynamic(true));
    EXPECT_EQ(r->__own_attack.get() == spit.get(), p.shoots);
    EXPECT_EQ(r->hasAttacked, p.shoots);
  }

  // The end of a shot returns to idle, which is the next plan: a step
  // towards the target instead of a second shot.
  Recorder steps(wyrm, {"eset_tile"});
  // The third plan above shot, so hasAttacked is still set. The plan made from here therefore
  // skips shooting, clears the flag and steps from column 1 to column 2.
  r->afterAttack(spit, rt::Dynamic(rt::Ref<rt::Object>(r)));
  EXPECT_FALSE(r->__own_attack);
  EXPECT_FALSE(r->hasAttacked);
  ASSERT_EQ(steps.events.size(), 1u);
  EXPECT_EQ(rt::as<SetTileEvent>(steps.events[0])->x, 2);

  // One tile away (16 pixels) is melee ground: never shot.
  rt::Ref<Area> near = cave({"#######", "#.....#", "#######"}).build();
  rt::Ref<WyrmRenderer> n = wyrmAt(near, 1, 1, 1, "eatTile='soft_rock' friendlyFire='false'",
                                   "<attack damage='2'/><attack type='projectile' damage='1' range='3' cooldown='0'/>"
                                   "<target id='dummy'/>");
  dummyAt(near, 3, 1);
  n->playIdle(rt::Dynamic(true));
  // Compares with the projectile instead of expecting null, since the melee attack is allowed at
  // this distance.
  EXPECT_NE(n->__own_attack.get(), n->attacks->get(1).get());
  EXPECT_FALSE(n->hasAttacked);
}

TEST_F(WyrmTest, SixContactsWithABlockerAheadTurnItBack) {
  rt::Ref<Area> area = cave({"#####", "#...#", "#####"}).build();
  rt::Ref<WyrmRenderer> r = wyrmAt(area, 1, 1, 1, "eatTile='soft_rock'", "<attack damage='2'/><target id='dummy'/>");
  dummyAt(area, 2, 1);  // directly ahead
  for (int contact = 1; contact <= 5; ++contact) {
    r->playIdle(rt::Dynamic(true));
    // The counter starts at 6 and loses one per blocked plan: 5 after the first contact, 1 after
    // the fifth. The sixth resets it to 6 and turns the wyrm round.
    EXPECT_EQ(r->attack_ct, 6 - contact);
    EXPECT_EQ(r->heading(), 1);
  }
  r->playIdle(rt::Dynamic(true));
  EXPECT_EQ(r->attack_ct, 6);
  EXPECT_EQ(r->heading(), -1);
}

TEST_F(WyrmTest, CrawlingEatingAndTurningFrameByFrame) {
  // A tunnel with one edible block and a wall at its end.
  rt::Ref<Area> area = cave({"######", "#.E..#", "######"}).build();
  area->renderer = rt::make<mining::renderer::AreaRenderer>();
  rt::Ref<WyrmRenderer> r = wyrmAt(area, 1, 1, 1);
  std::vector<std::string> log;
  auto note = [&log](const char* what, int x, int y) {
    log.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  rt::Subscription steps(wyrm, rt::Atom("eset_tile"), rt::fn([&](rt::Ref<rt::Event> e) {
                           auto t = rt::as<SetTileEvent>(e);
                           note("step", t->x, t->y);
                         }));
  rt::Subscription digs(wyrm, rt::Atom("dig_tile"), rt::fn([&](rt::Ref<rt::Event> e) {
                          auto t = rt::as<SetTileEvent>(e);
                          note("dig", t->x, t->y);
                        }));
  rt::Subscription mines(area, rt::Atom("mine"), rt::fn([&](rt::Ref<rt::Event> e) {
                           auto m = rt::as<mining::world::MineEvent>(e);
                           note("mine", m->x, m->y);
                         }));
  // The listeners have to be in place before this call, because the first plan already sends the
  // dig event for the block at 2,1.
  r->playIdle(rt::Dynamic(true));
  // Stops at the seventh entry, so later steps cannot lengthen the log. The limit of 600 frames
  // ends the loop if the wyrm gets stuck, and the comparison then shows how far it came.
  for (int f = 0; f < 600 && log.size() < 7; ++f) r->advanceFrame(1);
  // Mining opens the cell but does not move the wyrm, hence a separate step into 2,1. Column 5 is
  // wall, so after 4,1 the steps run back.
  const std::vector<std::string> want = {"dig 2,1", "mine 2,1", "step 2,1", "step 3,1",
                                         "step 4,1", "step 3,1", "step 2,1"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(r->heading(), -1);  // turned back at the wall
}

TEST_F(WyrmTest, AnAreaLeftMidDigLeavesNothingAlive) {
  const auto round = [this]() {
    // Edible blocks on both sides: whichever way it faces, it digs.
    rt::Ref<Area> area = cave({"####", "E.E#", "####"}).build();
    area->renderer = rt::make<mining::renderer::AreaRenderer>();
    rt::Ref<WyrmRenderer> r = wyrmAt(area, 1, 1, 1);
    r->init(nullptr);  // its first plan starts the dig of the block ahead
    // Makes sure that a dig is really under way; otherwise the teardown below would not test the
    // case.
    EXPECT_NE(r->dig_x, WyrmRenderer::NO_DIG);
    r->destroy(nullptr);  // the area's view lets go of the sprite
    // Wyrm, sprite and area refer to one another, so the links are cut one by one. The fixture's
    // wyrm member must be cleared as well, because it outlives the round, unlike the local
    // references.
    wyrm->renderer = nullptr;
    area->objects->destroyObject(wyrm, nullptr, nullptr);
    area->renderer = nullptr;
    wyrm = nullptr;
  };
  testsupport::expectNoLiveGrowth(round, 1, 3, [] { model_test::traces().clear(); });
}

}  // namespace
