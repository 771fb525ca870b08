// The surface enemy in a running game, stepped by hand over ASCII areas:
// what it reads from its definition, its runs frame by frame (partial
// pixels, rests, walls, edges, forbidden tiles), noticing, fleeing,
// approaching and attacking players, bombs on what lies below, the "inRange"
// script, hits, hit and run, vertical moves, and the run keyframes a copy
// receives and the area watcher sends.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "support/LiveCensus.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::enemy::EnemyInfo;
using mining::enemy::Surface;
using mining::enemy::SurfaceRenderer;
using mining::world::Area;
using mining::world::HealthEvent;

// Builds a small ASCII area for each case, stands a surface enemy with its renderer in it, starts
// a run or an attack by direct calls, and advances the renderer one time unit at a time. Results
// are read from the enemy's pixel position and from the renderer's remaining run, facing and
// animation. A positive x scale faces left, a negative one right. Scripts report through the
// shared notes list, and one local player moves from case to case, so cases clear the notes they
// count and take the player out of an area before the next one. Random sources replaced on classes
// are set back to null at a test's end.
constexpr int32_t T = 16;
// Filled by the trace function of ConstructionReadsTheDefinition. That lambda captures nothing, so
// it needs a place at namespace level to write to; the test clears the list before it installs the
// function.
std::vector<std::string> traces;

// Ground under row 4: an enemy stands at pixel row 4 * 16.
const std::vector<std::string> kFlat = {
    "                              ",  // row 0
    "                              ",
    "                              ",
    "                              ",
    "                              ",  // row 4: the walkers' row
    "##############################",
};

// Each renderer built here is also kept in shown, which holds the sprites until TearDown, since
// most of them have no parent to hold them.
class SurfaceRendererTest : public playertest::LocalPlayerFixture {
 protected:
  // The base set-up comes first because it provides the local player. The tile and its six
  // animations must be registered before a walker is made: definitions name the tile, and state()
  // recognises an animation by comparing it with these. At 2 frames of 4 units, a hit or attack
  // animation lasts 8 single steps, which is why loops of 40 steps are ample.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    tiles::Tile::setTile(rt::String("bug_t"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='bug_t'/>")));
    // Two frames of 4 time units each.
    for (const char* s : {"idle", "walk", "hover", "fly", "hit", "attack"})
      tiles::TileAnimation::setAnimation(rt::String(std::string("bug_t.") + s),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
    player = local();
    player->paused->set(rt::Dynamic(false));  // the shell unpauses a running game
  }
  // Takes sprites off whatever parent a test gave them, for example the stage, then drops the
  // references, all before the base class tears its own world down. A sprite left on the stage
  // would outlive its test.
  void TearDown() override {
    for (const auto& r : shown)
      if (r->get_parent()) r->get_parent()->removeChild(r);
    shown.clear();
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // The definition "bug": a 16 x 16 surface enemy of health 20 unless the
  // attributes say otherwise.
  static rt::Ref<EnemyInfo> def(const std::string& attrs, const std::string& inner = "") {
    // The defaults for type, width and height are added only when attrs does not name them,
    // because XML forbids the same attribute twice in one element. With attrs "height='32'" the
    // search finds "height=" and leaves out height='16', while type and width are still added. The
    // id, tile and health are written unconditionally, so attrs must not repeat them. The inner
    // text is not searched: an attack's own type there leaves the enemy's default in place.
    std::string head = "<enemy id='bug' tile='bug_t' health='20' ";
    for (const char* a : {"type='surface' ", "width='16' ", "height='16' "})
      if (attrs.find(std::string(a).substr(0, std::string(a).find('=') + 1)) == std::string::npos) head += a;
    return rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(head + attrs + ">" + inner + "</enemy>")), rt::String(""))));
  }
  // A positive loop is the length of the looping area in tiles, so 30 makes the world 480 pixels
  // around; the default -1 builds an area that does not loop. The area is initialised here, before
  // a test adds objects to it.
  static rt::Ref<Area> area(const std::vector<std::string>& rows, int32_t loop = -1,
                            std::vector<ascii_area::Link> links = {}) {
    ascii_area::AsciiArea a{rows};
    a.named(loop > 0 ? "surface_loop" : "surface_test");
    if (loop > 0) a.looping(loop);
    for (auto& l : links) a.link(l);
    rt::Ref<Area> built = a.build();
    built->init();
    return built;
  }
  // A surface enemy at tile column `column` of the walkers' row, facing left,
  // with its sprite (not on the stage: nothing but the test steps it).
  rt::Ref<SurfaceRenderer> walker(const rt::Ref<Area>& in, int32_t column, const std::string& attrs = "",
                                  const std::string& inner = "", int32_t row = 4) {
    // Column and row are tiles, but the enemy takes pixels: column 10 gives x = 160 and row 4
    // gives y = 64. The note callback goes into the enemy's variables so that its scripts can call
    // note('...') and count() can find the text. Enemy and renderer are linked both ways, as tests
    // reach either from the other.
    auto e = rt::make<Surface>(def(attrs, inner), column * T, row * T);
    if (!e->vars) e->vars = rt::make<rt::DynStringMap>();
    e->vars->set(rt::String("note"), noteVars()->get(rt::String("note")));
    in->addObject(e);
    rt::Ref<SurfaceRenderer> r = rt::create<SurfaceRenderer>(rt::Ref<mining::enemy::Enemy>(e));
    e->renderer = r;
    shown.push_back(r);
    return r;
  }
  // Coordinates are pixels. Callers that want a gap ahead of a left-facing enemy pass enemy x -
  // gap - player width, which puts the player's right edge exactly gap pixels from the enemy's
  // left edge. The same player serves all cases, so it has to leave this area before it is placed
  // in the next.
  void placePlayer(const rt::Ref<Area>& in, int32_t x, int32_t y) {
    player->setPosition(x, y);
    in->addObject(player);
  }
  // Advances by separate calls of one time unit rather than one call of many, so that each frame
  // makes its own decisions about walls, players and the run's end.
  static void step(const rt::Ref<SurfaceRenderer>& r, int frames = 1) {
    for (int i = 0; i < frames; ++i) r->advanceFrame(1);
  }
  // Turns the current animation back into its short name by comparing it with what getAnim gives
  // for each state. An animation outside the list comes back under its own name, and none at all
  // as an empty string, so a failed comparison still shows what was playing.
  static std::string state(const rt::Ref<SurfaceRenderer>& r) {
    for (const char* s : {"idle", "walk", "hover", "fly", "hit", "attack"})
      if (r->animation == r->getAnim(rt::String(s))) return s;
    return r->animation.isNull() ? "" : r->animation.std();
  }
  int count(const std::string& note) const {
    int n = 0;
    for (const auto& s : notes) n += s == note;
    return n;
  }

  rt::Ref<mining::Player> player;
  // The tests' hold on their renderers. A test that removes its enemies itself must clear this
  // list too, or the sprites stay alive until TearDown.
  std::vector<rt::Ref<SurfaceRenderer>> shown;
};

TEST_F(SurfaceRendererTest, ConstructionReadsTheDefinition) {
  traces.clear();
  // The previous trace function is kept and put back after the loop, so that later tests do not
  // write into this list.
  rt::TraceFn previous = rt::Trace::setFunction(
      [](const rt::Dynamic& v, const rt::PosInfos&) { traces.push_back(v.toString().std()); });
  struct Case {
    const char* attrs;
    const char* inner;
    double speed;
    int32_t range, vrange;
    bool alignCenter, hasBomb, vertical;
    double centerY;
    bool fleesPlayer;
  };
  // Ranges are given in tiles and read as pixels: 2.5 * 16 = 40 and a vrange of 3 gives 48.
  // Without a vrange the result is twice the height, 32 for a height of 16 and 64 for 32. The
  // vertical centre is half the height unless an attack's box moves it. Flying and underwater
  // enemies are centred by default, and alignCenter='false' overrides that. Both bomb and vertical
  // attacks set hasBomb. A speed that is no number falls back to 1 and leaves a trace.
  const Case cases[] = {
      {"", "", 1, 0, 32, false, false, false, 8, false},
      {"speed='0' range='2.5' height='32'", "", 0, 40, 64, false, false, false, 16, false},
      {"flying='true' vrange='3' vertical='true'", "<flee id='player'/>", 1, 0, 48, true, false, true, 8, true},
      {"flying='true' alignCenter='false'", "", 1, 0, 32, false, false, false, 8, false},
      {"type='underwater'", "<attack type='bomb' range='2'/>", 1, 0, 32, true, true, false, 8, false},
      {"", "<attack height='20' boundsY='4'/><attack type='vertical'/>", 1, 0, 32, false, true, false, 6, false},
      {"speed='fast'", "", 1, 0, 32, false, false, false, 8, false},
  };
  auto a = area(kFlat);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<SurfaceRenderer> r = walker(a, 3, c.attrs, c.inner);
    EXPECT_DOUBLE_EQ(r->speed, c.speed);
    EXPECT_EQ(r->range, c.range);
    EXPECT_EQ(r->vrange, c.vrange);
    EXPECT_EQ(r->alignCenter, c.alignCenter);
    EXPECT_EQ(r->hasBomb, c.hasBomb);
    EXPECT_EQ(r->vertical, c.vertical);
    EXPECT_DOUBLE_EQ(r->center_y, c.centerY);
    EXPECT_EQ(r->run_ids->exists(rt::String("player")), c.fleesPlayer);
    EXPECT_EQ(r->runDist, 0);
    EXPECT_TRUE(r->canFlip);
  }
  rt::Trace::setFunction(previous);
  // The message is looked for after the loop because just one case, speed='fast', produces it. Any
  // other lines traced along the way do not matter.
  bool traced = false;
  for (const std::string& l : traces) traced = traced || l.find("Bad speed of enemy bug: fast") != std::string::npos;
  EXPECT_TRUE(traced);
}

TEST_F(SurfaceRendererTest, TileBoundsAreWallsAndWasteTheEnemyThatStandsInThem) {
  // Bounds are tile numbers and include their own tile: with minX 10 and maxY 6, column 10 and row
  // 6 are still inside, column 9 and row 7 are not.
  auto a = area(kFlat);
  rt::Ref<SurfaceRenderer> r = walker(a, 8, "minX='10' maxY='6'");
  auto s = rt::cast<Surface>(r->enemy);
  struct Cell {
    int32_t tx, ty;
    bool outside;
  };
  for (const Cell& c : {Cell{9, 4, true}, Cell{10, 4, false}, Cell{12, 6, false}, Cell{12, 7, true}}) {
    SCOPED_TRACE(std::to_string(c.tx) + "," + std::to_string(c.ty));
    EXPECT_EQ(s->checkMinMaxBounds(c.tx, c.ty), c.outside);
    if (c.outside) { EXPECT_FALSE(s->canEnterTile(c.tx, c.ty)); }
  }
  // A bound missing from the definition stays null instead of becoming 0, since 0 is a real tile
  // number and would cut the area off there.
  EXPECT_TRUE(s->minY.isNull());
  EXPECT_TRUE(s->maxX.isNull());
  // Column 8 lies outside: every owned frame costs 1 health.
  step(r, 3);
  EXPECT_EQ(s->health, 17);
}

// One table of frame-by-frame runs: each case sets the enemy up, steps it
// frame by frame and checks its x offset, its run and its state after each
// listed frame.
TEST_F(SurfaceRendererTest, RunsFrameByFrame) {
  // The table uses -2 for "not checked" because 0 is an expected result here and -1 is a value the
  // run really takes after a blow. Offsets are negative to the left.
  struct Frame {
    int at;           // frame number after which to look
    int dx;           // x offset from the start
    int runDist;      // -2: not checked
    const char* state;
  };
  struct Case {
    const char* name;
    const char* attrs;
    const char* inner;
    std::vector<std::string> rows;
    int32_t column;
    std::function<void(SurfaceRenderer&)> start;
    std::vector<Frame> frames;
  };
  // The wall fills pixels 64 to 79, so a left-facing enemy starting at column 8, x = 128, can go
  // down to x = 80, which is 48 pixels.
  const std::vector<std::string> wall = {
      "                    ", "                    ", "                    ", "                    ",
      "    #               ",  // a wall at column 4
      "####################",
  };
  // Traces worth knowing: speed 0.4 adds up 0.4, 0.8, 1.2, so the first whole pixel comes on frame
  // 3 and the run drops from 50 to 49. In the wall case the run of 160 has 112 left after 48 free
  // pixels, and frame 49 meets the wall and ends it. In the last case a walking enemy whose run
  // was set to 0 gets a new one of 2 * 16 = 32 and spends one pixel at once, leaving 31.
  const Case cases[] = {
      {"one pixel a frame, then a rest at the run's end", "idleFlip='false'", "", kFlat, 10,
       [](SurfaceRenderer& r) { r.doRun(3, nullptr); },
       {{1, -1, 2, "walk"}, {2, -2, 1, "walk"}, {3, -3, 0, "idle"}, {6, -3, 0, "idle"}}},
      {"speed 0.4 moves on every third frame", "speed='0.4'", "", kFlat, 10,
       [](SurfaceRenderer& r) { r.doRun(50, nullptr); },
       {{1, 0, 50, "walk"}, {2, 0, 50, "walk"}, {3, -1, 49, "walk"}, {4, -1, 49, "walk"}}},
      {"facing right runs right", "", "", kFlat, 10,
       [](SurfaceRenderer& r) {
         r.set_scaleX(-1);
         r.doRun(2, nullptr);
       },
       {{2, 2, 0, "idle"}}},
      {"a stationary enemy never runs", "speed='0'", "", kFlat, 10,
       [](SurfaceRenderer& r) { r.doRun(20, nullptr); }, {{5, 0, 0, "idle"}}},
      {"a wall stops the run and runs hitWall once", "range='10'",
       "<hitWall><action>note('wall')</action></hitWall>", wall, 8,
       [](SurfaceRenderer& r) { r.doRun(160, nullptr); },
       {{1, -1, -2, "walk"}, {48, -48, 112, "walk"}, {49, -48, 0, "idle"}, {60, -48, 0, "idle"}}},
      {"a walking owner always has a run", "range='2'", "", kFlat, 10,
       [](SurfaceRenderer& r) {
         r.doRun(1, nullptr);
         r.runDist = 0;
       },
       {{1, -1, 31, "walk"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notes.clear();
    auto a = area(c.rows);
    rt::Ref<SurfaceRenderer> r = walker(a, c.column, c.attrs, c.inner);
    const int32_t x0 = r->enemy->xPos;
    // Runs after the start position is noted and before the first frame, so it may set the facing
    // or the run without upsetting the offsets.
    c.start(*r);
    int done = 0;
    for (const Frame& f : c.frames) {
      // Frame numbers in the table count from the start, so only the difference is stepped; they
      // must rise within a case. Frames 1, 48, 49 mean 1, then 47, then 1 step.
      step(r, f.at - done);
      done = f.at;
      SCOPED_TRACE("frame " + std::to_string(f.at));
      EXPECT_EQ(r->enemy->xPos - x0, f.dx);
      if (f.runDist != -2) { EXPECT_EQ(r->runDist, f.runDist); }
      EXPECT_EQ(state(r), f.state);
    }
    // The case is picked by its name: the word hitWall has to stay in it for this count to be
    // checked. Eleven more frames after the block must not run the script again.
    if (std::string(c.name).find("hitWall") != std::string::npos) { EXPECT_EQ(count("wall"), 1); }
  }
}

TEST_F(SurfaceRendererTest, AHitWallScriptThatWaitsRunsOncePerBlock) {
  const std::vector<std::string> wall = {"          ", "          ", "          ", "          ", "  #       ",
                                         "##########"};
  auto a = area(wall);
  // The wall at column 2 ends at pixel 47, so the enemy walks 16 pixels from x = 64 to x = 48 and
  // then stays blocked for the other 24 of the 40 frames. The wait of 500 frames outlasts the
  // test, which shows that a script still running is not started anew on each blocked frame.
  rt::Ref<SurfaceRenderer> r = walker(a, 4, "range='10'",
                                      "<hitWall><action>note('wall')</action><wait frames='500'/></hitWall>");
  r->doRun(100, nullptr);
  step(r, 40);
  EXPECT_EQ(r->enemy->xPos, 3 * T);
  EXPECT_EQ(count("wall"), 1);
  EXPECT_GT(r->runDist, 0);  // the run ends when the script does
  EXPECT_TRUE(r->hitWallRunning());
}

// An enemy near an exit must turn before it walks out, unless turning would only point it at the
// opposite exit.
TEST_F(SurfaceRendererTest, EdgesOfAClosedAreaTurnTheEnemyBack) {
  struct Case {
    const char* name;
    int32_t loop;
    std::vector<ascii_area::Link> links;
    int32_t column;
    bool turns;
  };
  // From column 8 the probe lands on 8 - 10 = -2, past the left exit at 0; from column 12 it lands
  // on 2, inside. From column 6, with exits at 0 and 12, the probes land on -4 and 16, both
  // outside, so the enemy keeps its way. With loop 30 the same probe past column 0 does not count
  // as outside.
  const Case cases[] = {
      {"the probe ten tiles ahead is past the left exit", -1, {{"left", 0, 0, "w"}}, 8, true},
      {"the probe is inside", -1, {{"left", 0, 0, "w"}}, 12, false},
      {"a looping area has no edge", 30, {{"left", 0, 0, "w"}}, 8, false},
      {"both probes outside: turning would face the other edge", -1,
       {{"left", 0, 0, "w"}, {"right", 12, 0, "e"}}, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(kFlat, c.loop, c.links);
    // With idleFlip off, the enemy does not turn by its own idle choice, so a change of facing
    // after the single step comes from the edge.
    rt::Ref<SurfaceRenderer> r = walker(a, c.column, "idleFlip='false'");
    r->doRun(30, nullptr);
    step(r);
    EXPECT_EQ(r->get_scaleX() < 0, c.turns);
  }
}

TEST_F(SurfaceRendererTest, HitsStopTheRunOnlyForABlowWithAnAttacker) {
  struct Case {
    const char* name;
    int32_t delta;
    bool attacker;
    const char* attrs;
    int32_t runDist;    // right after the health change
    bool canFlip;
    int32_t laterRun;   // after the hit animation: -2 not checked
  };
  // A run-away is the range in pixels, 3 * 16 = 48. The starting run of 7 and canFlip = false are
  // set so that an untouched enemy can be told from one whose run was replaced and whose turning
  // was allowed again. The value -1 marks a run stopped by a blow while the hit animation plays.
  const Case cases[] = {
      {"a gain changes nothing", 5, true, "range='3'", 7, false, -2},
      {"a loss without attacker changes nothing", -2, false, "range='3'", 7, false, -2},
      {"a blow stops the run; the hit animation ends in a run-away", -2, true, "range='3'", -1, true, 48},
      {"ignoreHit while walking runs away at once", -2, true, "range='3' ignoreHit='true'", 48, true, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 10, c.attrs);
    r->doRun(7, nullptr);
    r->canFlip = false;
    r->damage(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, c.attacker ? rt::Dynamic(player) : rt::Dynamic(),
                                    c.delta));
    EXPECT_EQ(r->runDist, c.runDist);
    EXPECT_EQ(r->canFlip, c.canFlip);
    if (c.laterRun != -2) {
      EXPECT_EQ(state(r), "hit");
      // The hit animation takes 8 units, so at one pixel a frame about 32 of the 48 pixels can be
      // used up by step 40. The enemy is therefore still walking, and the run is checked as a
      // span, above 0 and at most 48, not as an exact number.
      step(r, 40);
      EXPECT_EQ(state(r), "walk");
      EXPECT_GT(r->runDist, 0);
      EXPECT_LE(r->runDist, c.laterRun);
    }
  }
}

TEST_F(SurfaceRendererTest, AfterAHitTheOwnerRunsAwayInTheWayItFaces) {
  auto a = area(kFlat);
  rt::Ref<SurfaceRenderer> r = walker(a, 10, "range='3'");
  // Called directly, this skips the blow and its hit animation and goes straight to the run-away
  // of 3 * 16 = 48 pixels. It does not turn the enemy, which therefore goes on to the left.
  r->afterDamage(20, player, rt::Dynamic(r));
  EXPECT_EQ(r->runDist, 48);
  EXPECT_EQ(state(r), "walk");
  step(r, 2);
  EXPECT_EQ(r->enemy->xPos, 10 * T - 2);
}

TEST_F(SurfaceRendererTest, HitAndRunTurnsRunsAndPausesApproachAttacks) {
  struct Case {
    const char* attack;
    int32_t runDist;
    bool turned;
    double noAttack;
  };
  // A number in hitAndRun is a distance in tiles, 1.5 * 16 = 24; 'true' takes the enemy's range, 4
  // * 16 = 64. Both turn the enemy and hold back approach attacks for 20. With 'false' the enemy
  // runs the same 64 without turning, and an afterAnimation leaves it with no run at all.
  const Case cases[] = {
      {"<attack hitAndRun='1.5'/>", 24, true, 20},
      {"<attack hitAndRun='true'/>", 64, true, 20},
      {"<attack hitAndRun='false'/>", 64, false, 0},
      {"<attack hitAndRun='false' afterAnimation='idle'/>", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attack);
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 10, "range='4'", c.attack);
    ASSERT_GT(r->attacks->length(), 0);
    // The end of an attack is called by hand, with no attack shown before it, so the run can be
    // checked before a frame has spent any of it.
    EXPECT_TRUE(r->afterAttack(r->attacks->get(0), rt::Dynamic()));
    EXPECT_EQ(r->runDist, c.runDist);
    EXPECT_EQ(r->get_scaleX() < 0, c.turned);
    EXPECT_DOUBLE_EQ(r->noAttack, c.noAttack);
    if (c.turned) {
      // At the run's end the enemy turns back and may turn on its own again later.
      EXPECT_FALSE(r->canFlip);
      // At speed 1 each step spends one pixel, so exactly runDist steps bring the run to its end,
      // where the enemy turns back to its old facing.
      step(r, c.runDist);
      EXPECT_GT(r->get_scaleX(), 0);
    }
  }
}

TEST_F(SurfaceRendererTest, PlayersAheadAreNoticedFledFromAndApproached) {
  struct Case {
    const char* name;
    const char* attrs;
    const char* inner;
    int32_t gap;  // pixels between the enemy's left edge and the player's right edge
    bool turned;
    int32_t runDist;
    bool attacked;
  };
  // The range decides in pixels: 4 tiles are 64, so a player 20 away is fled from, while 1 tile is
  // 16 and a player 30 away is not. In the last case the attack reaches half a tile, 8 pixels, so
  // a target 40 away is seen within the 96 of the range but is still too far to strike.
  const Case cases[] = {
      {"a fleeing enemy turns and runs its range", "range='4'", "<flee id='player'/>", 20, true, 64, false},
      {"a player out of range is not fled from", "range='1'", "<flee id='player'/>", 30, false, 16, false},
      {"a target in view keeps the run going", "range='6' idleFlip='false'", "<attack range='0.5' cooldown='99'/>",
       40, false, 96, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 12, c.attrs, c.inner);
    placePlayer(a, 12 * T - c.gap - player->_width, 4 * T);
    r->doRun(r->range > 0 ? r->range : 16, nullptr);
    step(r);
    EXPECT_EQ(r->get_scaleX() < 0, c.turned);
    // Accepts the full distance or one pixel less, because the frame just stepped may already have
    // spent the first pixel of the run.
    EXPECT_EQ(r->runDist + 1 >= c.runDist && r->runDist <= c.runDist, true) << r->runDist;
    a->removeObject(player);
  }
}

TEST_F(SurfaceRendererTest, AnInRangeScriptRunsOncePerApproachAndHoldsTheEnemyWhileItRuns) {
  // 49 pixels: out of the script's 3 tiles; 48: within.
  for (int gap : {49, 48}) {
    SCOPED_TRACE(gap);
    notes.clear();
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 14, "range='6'",
                                        "<inRange range='3'><action>note('seen')</action>"
                                        "<wait frames='500'/></inRange>");
    r->enemy->vars->set(rt::String("note"), noteVars()->get(rt::String("note")));
    placePlayer(a, 14 * T - gap - player->_width, 4 * T);
    r->doRun(96, nullptr);
    const int32_t x = r->enemy->xPos;
    step(r);
    // Just one frame is stepped for the gap of 49. At one pixel a frame the enemy may then stand
    // 48 away, where the next frame would start the script.
    if (gap == 49) {
      EXPECT_EQ(count("seen"), 0);
      EXPECT_FALSE(r->fired_in_range);
    } else {
      step(r, 10);
      EXPECT_EQ(count("seen"), 1);
      EXPECT_TRUE(r->fired_in_range);
      EXPECT_TRUE(r->inRangeRunning());
      EXPECT_EQ(r->enemy->xPos, x);  // held while the script waits
    }
    a->removeObject(player);
  }
}

TEST_F(SurfaceRendererTest, AnInRangeScriptWithoutWaitsLetsTheEnemyWalkOnAndWaitsForTheNextApproach) {
  auto a = area(kFlat);
  rt::Ref<SurfaceRenderer> r =
      walker(a, 20, "range='6'", "<inRange><action>note('seen')</action></inRange>");
  // Needed for count(), which sees only what scripts report through this callback.
  r->enemy->vars->set(rt::String("note"), noteVars()->get(rt::String("note")));
  // Far enough ahead that the blocker leaves room to walk.
  placePlayer(a, 20 * T - 80 - player->_width, 4 * T);
  // The script has no range of its own and goes off at 80 pixels, within the enemy's 6 * 16 = 96.
  // With no wait in it, it finishes inside the frame that starts it, so that same frame still
  // moves the enemy one pixel.
  r->doRun(90, nullptr);
  step(r);
  EXPECT_EQ(count("seen"), 1);
  EXPECT_FALSE(r->inRangeRunning());
  EXPECT_EQ(r->enemy->xPos, 20 * T - 1);
  // While the player stays in view fired_in_range stays set, and further frames must not run the
  // script again. It takes a frame without a player in view to clear it, which is why a step
  // follows the removal below.
  step(r, 3);
  EXPECT_EQ(count("seen"), 1);
  // The player leaves the view: the next approach runs it again.
  a->removeObject(player);
  step(r);
  EXPECT_FALSE(r->fired_in_range);
  placePlayer(a, r->enemy->xPos - 60 - player->_width, 4 * T);
  step(r);
  EXPECT_EQ(count("seen"), 2);
}

TEST_F(SurfaceRendererTest, BombTargetsLieBelowWithinTheAttacksReach) {
  // The enemy on a ledge at row 2; the ground below at row 5.
  const std::vector<std::string> ledge = {"                    ", "                    ", "                    ",
                                          "     ##########     ", "                    ", "####################"};
  struct Case {
    const char* name;
    const char* attack;
    int32_t playerDx;  // the player's x minus the enemy's x
    double expected;   // +infinity: none
  };
  const double none = std::numeric_limits<double>::infinity();
  // The result is the distance to run in the way the enemy faces. Facing left, a player 7 pixels
  // to the left gives 7 and one 20 pixels to the right gives -20, so the sign tells whether to
  // turn. Infinity stands for no target, since 0 is a real answer: right below. A range of 0.25
  // tiles is 4 pixels, less than half a tile.
  const Case cases[] = {
      {"7 pixels ahead", "<attack type='bomb' range='4'/>", -7, 7},
      {"20 pixels behind", "<attack type='bomb' range='4'/>", 20, -20},
      {"out of the widened strip", "<attack type='bomb' range='4'/>", -60, none},
      {"a reach under half a tile finds nothing", "<attack type='bomb' range='0.25'/>", 0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(ledge);
    rt::Ref<SurfaceRenderer> r = walker(a, 10, "range='2'", c.attack, 2);
    placePlayer(a, r->enemy->xPos + c.playerDx, 4 * T);
    // No sprite is stepped or placed in this test, so the player gets a plain one and both
    // sprites' x are set by hand to agree with their objects.
    player->renderer = rt::make<lerps::LerpSpriteBase>();
    player->renderer->set_x(player->xPos);
    r->set_x(r->enemy->xPos);
    EXPECT_EQ(r->getBombTarget(r->attacks->get(0)), c.expected);
    player->renderer = nullptr;
    a->removeObject(player);
  }
}

TEST_F(SurfaceRendererTest, ABombTargetBehindTurnsTheEnemyAndRunsItThere) {
  const std::vector<std::string> ledge = {"                    ", "                    ", "                    ",
                                          "     ##########     ", "                    ", "####################"};
  auto a = area(ledge);
  rt::Ref<SurfaceRenderer> r = walker(a, 10, "range='2'", "<attack type='bomb' range='4'/>", 2);
  placePlayer(a, r->enemy->xPos + 20, 4 * T);
  player->renderer = rt::make<lerps::LerpSpriteBase>();
  player->renderer->set_x(player->xPos);
  r->set_x(r->enemy->xPos);
  // The target lies at -20, so it is handled by turning right and starting a run of 20. True is
  // returned even though the enemy is not yet above the player.
  EXPECT_TRUE(r->checkBombs());
  EXPECT_LT(r->get_scaleX(), 0);
  EXPECT_EQ(r->runDist, 20);
  player->renderer = nullptr;
}

// Which non-players stop a walker: whatever blocks its kind and stands in
// view on the enemy or object layers; nothing hidden, nothing fully
// transparent, nothing on the item layer (loot, disabled enemies).
TEST_F(SurfaceRendererTest, TheWayAheadIsBlockedOnlyByWhatStandsInIt) {
  struct Case {
    const char* name;
    std::function<void(Surface&)> prepare;
    bool localPlayer;
    int32_t dx;  // after 40 frames of a 64-pixel run, 32 pixels from the other one
  };
  // The other enemy stands at column 7 and ends at x = 128, while the walker starts at x = 160,
  // which leaves 32 free pixels. In 40 frames a blocked walker stops at -32 and a free one reaches
  // -40. The run of 64 is longer than both, so its end cannot be mistaken for a block.
  const Case cases[] = {
      {"a visible enemy blocks", [](Surface&) {}, true, -32},
      {"a hidden enemy does not, even with no local player", [](Surface& o) { o._hidden = true; }, false, -40},
      {"a disabled enemy lies on the item layer and does not", [](Surface& o) { o.enabled = false; }, true, -40},
      {"a fully transparent one does not",
       [](Surface& o) {
         o.renderer = rt::make<lerps::LerpSpriteBase>();
         o.renderer->set_alpha(0);
       },
       true, -40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.localPlayer) app->player = nullptr;
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 10, "range='4' idleFlip='false'");
    auto other = rt::make<Surface>(def("speed='0'"), 7 * T, 4 * T);
    // Done before the enemy is added, so that it enters the area already hidden, disabled or
    // transparent.
    c.prepare(*other);
    a->addObject(other);
    const int32_t x0 = r->enemy->xPos;
    r->doRun(64, nullptr);
    step(r, 40);
    EXPECT_EQ(r->enemy->xPos - x0, c.dx);
    other->renderer = nullptr;
    // Put back in each round, since a case may have taken the local player away and the following
    // cases need it.
    app->player = player;
  }
}

TEST_F(SurfaceRendererTest, ATargetWithinReachIsAttackedAndOneJustBeyondIsSteppedInto) {
  struct Case {
    const char* name;
    int32_t gap;
    bool attacked;
    int32_t dx;  // after the first frame
  };
  // A bite of 1 tile: the reach minus half the player's width and 1 is 7 pixels.
  const Case cases[] = {
      {"within reach: the attack starts and the enemy stands", 7, true, 0},
      {"two pixels beyond with three to move: steps its whole move", 9, false, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 12, "range='4' speed='3'", "<attack range='1'/>");
    placePlayer(a, 12 * T - c.gap - player->_width, 4 * T);
    r->doRun(64, nullptr);
    const int32_t x0 = r->enemy->xPos;
    // The reach is 16 - 8 - 1 = 7 pixels. At a gap of 7 the attack starts and no pixel is walked.
    // At 9 the enemy makes its full move of 3 and ends 6 away, rather than stopping exactly at 7.
    step(r);
    EXPECT_EQ(r->__own_attack.get() == r->attacks->get(0).get(), c.attacked);
    EXPECT_EQ(r->enemy->xPos - x0, c.dx);
    if (c.attacked) {
      EXPECT_EQ(r->runDist, 1);
    } else {
      // One pixel inside the reach now: the next frame attacks.
      step(r);
      EXPECT_EQ(r->__own_attack.get(), r->attacks->get(0).get());
      EXPECT_EQ(r->enemy->xPos - x0, -3);
    }
    a->removeObject(player);
  }
}

TEST_F(SurfaceRendererTest, AVerticalAttackReachesAboveOrBelowTheEnemy) {
  struct Case {
    const char* name;
    const char* range;  // tiles; negative: upwards
    int32_t playerRow;
    bool attacked;
  };
  // The enemy hovers at row 3, and rows 1 and 5 lie two tiles above and below it. The player
  // shares its column, so the sign and size of the range alone decide. checkBombs is called
  // directly: it serves vertical attacks as well as bombs.
  const Case cases[] = {
      {"two tiles up reaches a player above", "-2", 1, true},
      {"two tiles up misses a player below", "-2", 5, false},
      {"two tiles down reaches a player below", "2", 5, true},
  };
  const std::vector<std::string> rows = {"                    ", "                    ", "                    ",
                                         "                    ", "                    ", "                    ",
                                         "                    ", "####################"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(rows);
    rt::Ref<SurfaceRenderer> r =
        walker(a, 10, "flying='true'", std::string("<attack type='vertical' range='") + c.range + "'/>", 3);
    placePlayer(a, 10 * T, c.playerRow * T);
    EXPECT_EQ(r->checkBombs(), c.attacked);
    EXPECT_EQ(r->__own_attack.get() == r->attacks->get(0).get(), c.attacked);
    a->removeObject(player);
  }
}

TEST_F(SurfaceRendererTest, OrdinaryAttackChoicesLeaveOutBombsBreathAndVerticalAttacks) {
  auto a = area(kFlat);
  rt::Ref<SurfaceRenderer> r = walker(a, 10);
  // These three kinds are left out of the ordinary choice; bombs and vertical attacks are started
  // through checkBombs instead. An attack with no type counts as ordinary, as the last check
  // shows.
  for (const char* t : {"bomb", "breath", "vertical"}) EXPECT_FALSE(r->incType(rt::String(t))) << t;
  for (const char* t : {"melee", "projectile", "beam"}) EXPECT_TRUE(r->incType(rt::String(t))) << t;
  EXPECT_TRUE(r->incType(rt::String()));
}

TEST_F(SurfaceRendererTest, AVerticalEnemyStopsUnderACeilingAndPlayersNeverStopIt) {
  const std::vector<std::string> cave = {"####################", "                    ", "                    ",
                                         "                    ", "                    ", "####################"};
  auto a = area(cave);
  rt::Ref<SurfaceRenderer> r = walker(a, 10, "flying='true' vertical='true' speed='4' idleFlip='false'", "", 3);
  // The third argument is the vertical direction, -1 for up. From y = 48 to the ceiling are 32
  // pixels, 8 frames at speed 4, so 20 frames suffice, and the run of 100 is too long to end there
  // by itself.
  r->run(100, nullptr, -1);
  EXPECT_EQ(r->deltaY, -1);
  step(r, 20);
  // The ceiling's bottom is y = 16: the enemy's top meets it (its y is 16).
  EXPECT_EQ(r->enemy->yTile, 16);
  EXPECT_FALSE(r->objectBlocking(0, 0, player, rt::Dynamic()));
}

TEST_F(SurfaceRendererTest, RunKeyframesOnACopy) {
  struct Case {
    const char* name;
    int32_t copyDx;  // the copy's x minus the keyframe's x
    int32_t runDist, dist, dy, facing;
    double alpha;
    bool absorbed, paused;
    const char* state;
    double scaleX;
  };
  // Ahead is judged by the keyframe's facing. Running right (-1), a copy 3 pixels further right is
  // ahead and waits; running left (1), the same 3 pixels put it behind. The invisible copy would
  // count as ahead as well, yet it takes the position, and here keeps its own facing. In each case
  // the copy takes over the owner's remaining run and vertical direction.
  const Case cases[] = {
      {"dist 0 on a running copy rests it and places it", 0, 20, 0, 0, 1, 1, false, false, "idle", 1},
      {"ahead of the owner while running right: wait", 3, 20, 20, 0, -1, 1, true, true, "idle", -1},
      {"behind the owner: placed, the run goes on", -3, 20, 20, 0, -1, 1, false, false, "walk", -1},
      {"a resting copy behind the owner starts walking", 3, 0, 20, 0, 1, 1, false, false, "walk", 1},
      {"an invisible copy always takes the position", 3, 20, 20, 0, -1, 0, false, false, "walk", 1},
      {"a vertical run level with the owner is not ahead", 0, 20, 20, 1, 1, 1, false, false, "walk", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 10);
    if (c.runDist > 0) r->doRun(c.runDist, nullptr);
    r->set_alpha(c.alpha);
    const int32_t kx = r->enemy->xPos - c.copyDx;
    // True means that the copy deals with the keyframe by waiting where it is; false means that
    // the caller has to bring it to the given position.
    EXPECT_EQ(r->setKeyframe(kx, r->enemy->yTile, c.dist, c.dy, c.facing), c.absorbed);
    EXPECT_EQ(r->__paused, c.paused);
    EXPECT_EQ(r->runDist, c.dist);
    EXPECT_EQ(r->deltaY, c.dy);
    EXPECT_EQ(state(r), c.state);
    EXPECT_DOUBLE_EQ(r->get_scaleX(), c.scaleX);
  }
}

TEST_F(SurfaceRendererTest, FacingTakenFromAKeyframeKeepsTheSpritesSize) {
  auto a = area(kFlat);
  rt::Ref<SurfaceRenderer> r = walker(a, 10);
  r->set_scaleX(2);
  r->set_scaleY(2);
  // Only the sign comes from the facing. Writing -1 straight into the scale would shrink a sprite
  // of size 2.
  r->setKeyframe(r->enemy->xPos, r->enemy->yTile, 0, 0, -1);
  EXPECT_DOUBLE_EQ(r->get_scaleX(), -2);
}

TEST_F(SurfaceRendererTest, TheAheadTestCountsTheLoopSeam) {
  // A loop of 30 tiles: the owner at x = 2 and the copy at x = 478 (two
  // pixels left of the seam) running right: the copy is 4 pixels behind.
  auto a = area(kFlat, 30);
  rt::Ref<SurfaceRenderer> r = walker(a, 0);
  r->enemy->setPosition(478, 4 * T);
  r->doRun(20, nullptr);
  // The plain difference 478 - 2 = 476 would make the copy look far ahead. Across the seam of the
  // 480-pixel loop the owner's 2 equals 482, so the copy is 4 pixels behind and must not wait.
  EXPECT_FALSE(r->setKeyframe(2, 4 * T, 20, 0, -1));
  EXPECT_FALSE(r->__paused);
  // And the other way round: the copy just past the seam, the owner before it.
  r->enemy->setPosition(2, 4 * T);
  EXPECT_TRUE(r->setKeyframe(478, 4 * T, 20, 0, -1));
  EXPECT_TRUE(r->__paused);
}

TEST_F(SurfaceRendererTest, ARunTheCopyDoesNotAbsorbMovesItAndItsSpriteGlidesThere) {
  auto a = area(kFlat);
  rt::Ref<SurfaceRenderer> r = walker(a, 10);
  platform::Lib::stage()->addChild(r);
  // Puts the sprite where its enemy is before the shown x is noted; otherwise the comparison below
  // would start from a sprite that was never placed.
  r->enemy->updateRendererPos(r->enemy->xPos, r->enemy->yTile);
  const double shownX = r->get_x();
  // A resting copy told that the owner rests 20 pixels further left.
  mining::network::event::SurfaceRun run(r->enemy, 10 * T - 20, 4 * T, 0, 0);
  run.facing = 1;
  run.execute(nullptr);
  // The enemy jumps to x = 140 at once, for the game's logic, while the sprite keeps its x and
  // gets a position track to close the gap.
  EXPECT_EQ(r->enemy->xPos, 10 * T - 20);
  EXPECT_DOUBLE_EQ(r->get_x(), shownX);  // shown where it was, gliding to the new place
  ASSERT_TRUE(r->tracks);
  EXPECT_TRUE(r->tracks->tracks->exists(lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass())));
}

TEST_F(SurfaceRendererTest, SurfaceRunsTravelAndApply) {
  auto a = area(kFlat);
  rt::Ref<SurfaceRenderer> r = walker(a, 10);
  // The bytes cannot carry the enemy itself, so it needs an id before the write; read() then has
  // to come back with the very same object, not a copy.
  r->enemy->__assignId();
  auto runs = rt::make<mining::network::event::SurfaceRuns>();
  auto sent = rt::make<mining::network::event::SurfaceRun>(r->enemy, 150, 4 * T, 12, 0);
  sent->facing = -1;
  runs->events->push(sent);
  auto out = rt::make<rt::io::BytesOutput>();
  runs->write(out, {});
  auto in = rt::make<rt::io::BytesInput>(out->getBytes());
  auto back = rt::make<mining::network::event::SurfaceRuns>();
  back->read(in, {});
  ASSERT_EQ(back->events->length(), 1);
  auto run = back->run(0);
  EXPECT_EQ(run->object.get(), r->enemy.get());
  EXPECT_EQ(run->x, 150);
  EXPECT_EQ(run->runDist, 12);
  EXPECT_EQ(run->facing, -1);
  // Facing -1 is a run to the right, so the copy at 160 is 10 pixels ahead of 150.
  back->execute(nullptr);
  // The copy at 160 now runs right, ahead of the owner at 150: it waits there.
  EXPECT_EQ(r->runDist, 12);
  EXPECT_LT(r->get_scaleX(), 0);
  EXPECT_TRUE(r->__paused);
  EXPECT_EQ(r->enemy->xPos, 160);
}

TEST_F(SurfaceRendererTest, TheAreaWatcherSendsARunForEveryLivingShownSurfaceEnemy) {
  auto a = area(kFlat);
  rt::Ref<SurfaceRenderer> r1 = walker(a, 5);
  rt::Ref<SurfaceRenderer> r2 = walker(a, 9);
  r2->doRun(30, nullptr);
  rt::Ref<SurfaceRenderer> dead = walker(a, 13);
  dead->enemy->health = 0;
  auto hidden = rt::make<Surface>(def(""), 15 * T, 4 * T);  // no sprite
  a->addObject(hidden);
  std::vector<rt::Ref<mining::network::event::SurfaceRuns>> sent;
  // The watcher may hand over other events too; only the surface runs are collected.
  auto w = rt::make<mining::network::WatchArea>(a, rt::fn([&sent](rt::Ref<rt::Object> e) {
    if (auto runs = rt::as<mining::network::event::SurfaceRuns>(e)) sent.push_back(runs);
  }));
  // Makes each enter_frame count as one unit, so that 19 calls stay below the 20 of a pass and the
  // next call reaches it.
  orvexfl::OrvexFL::frameTime = 1;
  for (int i = 0; i < 19; ++i) w->enter_frame(nullptr);
  EXPECT_TRUE(sent.empty()) << "the first pass is due after 20 frame units";
  w->enter_frame(nullptr);
  ASSERT_EQ(sent.size(), 1u);
  auto runs = sent[0];
  // Four enemies stand in the area and two are sent: the dead one and the one without a sprite are
  // left out. The resting first enemy is included, so copies also learn where an idle owner
  // stands. The runs come in the order in which the enemies were added.
  ASSERT_EQ(runs->events->length(), 2);
  EXPECT_EQ(runs->run(0)->object.get(), r1->enemy.get());
  EXPECT_EQ(runs->run(1)->runDist, 30);
  EXPECT_EQ(runs->run(1)->facing, 1);
  // Twenty frame units later the next pass.
  for (int i = 0; i < 20; ++i) w->enter_frame(nullptr);
  EXPECT_EQ(sent.size(), 2u);
  // Stopped while sent still exists, because the watcher's callback holds that list by reference.
  w->stop();
}

TEST_F(SurfaceRendererTest, SurfaceEnemiesLeaveNothingAliveWhenTheyLeaveTheirArea) {
  auto a = area(kFlat);  // made once: the census looks at what the enemies leave behind
  // Run several times over the same area, so each pass must undo all it added: the watcher, the
  // player, the enemies and the list of renderers. Anything left in the area would be counted as
  // growth.
  auto once = [this, a] {
    notes.clear();
    // A walker held by a waiting "inRange" script, one fleeing with its
    // turn-back pending, one blocked with its wall script waiting, and the
    // watcher's keyframe passes over them.
    rt::Ref<SurfaceRenderer> held = walker(a, 14, "range='6'", "<inRange><wait frames='500'/></inRange>");
    rt::Ref<SurfaceRenderer> fleeing = walker(a, 24, "range='3'", "<flee id='player'/>");
    placePlayer(a, 18 * T, 4 * T);
    rt::Ref<SurfaceRenderer> walled = walker(a, 2, "range='10'", "<hitWall><wait frames='500'/></hitWall>");
    walled->set_scaleX(-1);
    auto w = rt::make<mining::network::WatchArea>(a, nullptr);
    for (auto& r : {held, fleeing, walled}) r->doRun(40, nullptr);
    for (int i = 0; i < 5; ++i) {
      for (auto& r : {held, fleeing, walled}) r->advanceFrame(1);
      w->enter_frame(nullptr);
    }
    w->stop();
    a->removeObject(player);
    for (auto& r : shown) {
      // Enemy and renderer refer to each other, so this link is cut before the enemy leaves the
      // area; together they could otherwise keep each other alive.
      r->enemy->renderer = nullptr;
      a->removeObject(r->enemy);
    }
    shown.clear();
  };
  testsupport::expectNoLiveGrowth(once, 2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace

namespace {

// The owner's idle decision, with its random numbers scripted: turn (r < 0.5,
// turning allowed, no target), run with a vertical direction drawn from two
// more numbers (r < 0.8), or rest again.
TEST_F(SurfaceRendererTest, TheIdleDecisionTurnsRunsOrRestsByItsRandomDraw) {
  // Each case lists the random numbers in the order in which doPlayIdle asks for them, so a change
  // in the order or number of draws breaks the table.
  struct Case {
    const char* name;
    const char* attrs;
    std::vector<double> draws;
    bool playerInReach;
    bool turned;
    int32_t runDist;
    int32_t deltaY;
    const char* state;
  };
  // With 0.3 a turn is due, but if idleFlip or a near target forbids it, the same number, being
  // below 0.8, leads to a run. The next draw decides whether a direction is drawn at all: 0.2
  // keeps the run level, 0.7 asks for a third number, where 0.1 means up, 0.5 level and 0.9 down.
  // Runs are 4 * 16 = 64 pixels. The stationary enemy uses one number and asks for no direction.
  const Case cases[] = {
      {"below one half: turns and rests", "", {0.3}, false, true, 0, 0, "idle"},
      {"turning refused by idleFlip: runs level", "idleFlip='false'", {0.3, 0.2}, false, false, 64, 0, "walk"},
      {"a target in reach keeps it from turning", "", {0.3, 0.2}, true, false, 64, 0, "walk"},
      {"a run upwards", "", {0.6, 0.7, 0.1}, false, false, 64, -1, "walk"},
      {"a level run from the third draw", "", {0.6, 0.7, 0.5}, false, false, 64, 0, "walk"},
      {"a run downwards", "", {0.6, 0.7, 0.9}, false, false, 64, 1, "walk"},
      {"from 0.8 up it rests again", "", {0.8}, false, false, 0, 0, "idle"},
      {"a stationary enemy never runs", "speed='0'", {0.6}, false, false, 0, 0, "idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t next = 0;
    std::vector<double> draws = c.draws;
    // Past the end of the list the source gives 0.99, which lies above 0.8 and so means rest. Such
    // extra draws do not raise next.
    SurfaceRenderer::random = rt::fn([&draws, &next]() { return next < draws.size() ? draws[next++] : 0.99; });
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 12, std::string("range='4' ") + c.attrs, "<attack range='1'/>");
    // A gap of 4 pixels lies well within the reach of a one-tile attack.
    if (c.playerInReach) placePlayer(a, 12 * T - 4 - player->_width, 4 * T);
    const double scale = r->get_scaleX();
    r->doPlayIdle();
    // Checks that the decision used up all the scripted numbers, and so went down the expected
    // branch.
    EXPECT_EQ(next, c.draws.size());
    EXPECT_EQ(r->get_scaleX() == -scale, c.turned);
    EXPECT_EQ(r->runDist, c.runDist);
    EXPECT_EQ(r->deltaY, c.deltaY);
    EXPECT_EQ(state(r), c.state);
    if (c.playerInReach) a->removeObject(player);
  }
  // The random source is shared by all renderers, and the function holds references to variables
  // of a finished case, so it must not stay set.
  SurfaceRenderer::random = nullptr;
}

// A bomb target right below: the bomb attack is shown and its hit drops the
// shot straight down, ending the current run.
class BombingWalker : public SurfaceRenderer {
 public:
  std::vector<std::pair<double, double>> fired;
  // Notes the direction, then lets the real method go on, so that the shot and what follows from
  // it happen as usual.
  void fireProjectile(double dx, double dy, const rt::Ref<mining::enemy::Attack>& attack,
                      const rt::Ref<rt::Xml>& xml) override {
    fired.emplace_back(dx, dy);
    SurfaceRenderer::fireProjectile(dx, dy, attack, xml);
  }
};

TEST_F(SurfaceRendererTest, ABombRightBelowIsDroppedStraightDown) {
  const std::vector<std::string> ledge = {"                    ", "                    ", "                    ",
                                          "     ##########     ", "                    ", "####################"};
  auto a = area(ledge);
  // Built by hand because walker() makes a plain SurfaceRenderer, while this test needs the
  // recording one. The linking and the entry in shown follow the same steps.
  auto e = rt::make<Surface>(def("range='2'", "<attack type='bomb' range='4' cooldown='99'/>"), 10 * T, 2 * T);
  a->addObject(e);
  auto r = rt::create<BombingWalker>(rt::Ref<mining::enemy::Enemy>(e));
  e->renderer = r;
  shown.push_back(r);
  placePlayer(a, e->xPos, 4 * T);
  player->renderer = rt::make<lerps::LerpSpriteBase>();
  player->renderer->set_x(player->xPos);
  r->set_x(e->xPos);
  r->doRun(32, nullptr);
  // Both sprites have the same x, so the distance is 0 and the attack starts at once instead of a
  // run towards the target.
  EXPECT_TRUE(r->checkBombs());
  // The shot falls during the attack animation, not on its first call, so the loop steps until it
  // is recorded; 40 is a limit that keeps a failing test from hanging.
  for (int i = 0; i < 40 && r->fired.empty(); ++i) step(r);
  ASSERT_EQ(r->fired.size(), 1u);
  // No sideways part and 1 downwards, as y grows towards the ground.
  EXPECT_EQ(r->fired[0], std::make_pair(0.0, 1.0));
  EXPECT_EQ(r->runDist, 0);
  player->renderer = nullptr;
}

}  // namespace

namespace {

TEST_F(SurfaceRendererTest, AnAttackShowsItsAnimationHurtsOnceAndTheWalkGoesOnAfterIt) {
  struct Case {
    const char* name;
    const char* attack;
    std::vector<std::string> states;  // the animations shown, collapsed to their changes
    bool turned;                      // facing right after it
  };
  // The long cooldown keeps a second attack out of the observed frames, and with critical hits off
  // and the hit number fixed, the loss is exactly the damage of 2.
  const Case cases[] = {
      {"the walk goes on toward the target", "<attack range='1' damage='2' cooldown='1000' critical='false'/>",
       {"attack", "walk"}, false},
      {"hit and run turns away first",
       "<attack range='1' damage='2' cooldown='1000' critical='false' hitAndRun='2'/>", {"attack", "walk"}, true},
      {"afterAnimation keeps it standing",
       "<attack range='1' damage='2' cooldown='1000' critical='false' afterAnimation='idle'/>", {"attack", "idle"},
       false},
  };
  // No dodge: every blow lands with its plain damage.
  mining::enemy::AttackRenderer::hitRandom = rt::fn([]() { return 0.5; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(kFlat);
    rt::Ref<SurfaceRenderer> r = walker(a, 12, "range='4' speed='1'", c.attack);
    // Seven pixels is the furthest gap that a one-tile attack still covers, so the attack begins
    // with the first frame.
    placePlayer(a, 12 * T - 7 - player->_width, 4 * T);
    const int32_t before = player->health;
    r->doRun(64, nullptr);
    // A local list of animation names that hides the fixture's shown inside this loop. An entry is
    // added only when the state changes, and the loop ends once as many states as expected have
    // been seen.
    std::vector<std::string> shown;
    for (int i = 0; i < 100 && shown.size() < c.states.size(); ++i) {
      step(r);
      if (shown.empty() || shown.back() != state(r)) shown.push_back(state(r));
    }
    EXPECT_EQ(shown, c.states);
    EXPECT_EQ(r->__own_attack, nullptr) << "the attack ended with its animation";
    EXPECT_EQ(r->get_scaleX() < 0, c.turned);
    EXPECT_EQ(player->health, before - 2);
    a->removeObject(player);
  }
  // This number source is shared by all attack renderers, so later tests get it back unset.
  mining::enemy::AttackRenderer::hitRandom = nullptr;
}

}  // namespace

namespace {

TEST_F(SurfaceRendererTest, ADroppedBombFallsAndHurtsWhatLiesBelow) {
  // The walker stands on a ledge over the player: the bomb must pass the
  // ledge it is dropped through to reach the player.
  struct Case {
    const char* name;
    const char* projectile;
    bool hurts;
  };
  // The two definitions differ in passTile alone, so a difference in the player's health comes
  // from whether the ledge stops the bomb.
  const Case cases[] = {
      {"a bomb that passes tiles falls through the ledge onto the player",
       "<projectile tile='bug_t' speed='2' passTile='true'/>", true},
      {"a bomb that stops at tiles ends in the ledge", "<projectile tile='bug_t' speed='2'/>", false},
  };
  const std::vector<std::string> ledge = {"                    ", "                    ", "                    ",
                                          "     ##########     ", "                    ", "####################"};
  // No dodge: every blow lands with its plain damage.
  mining::enemy::AttackRenderer::hitRandom = rt::fn([]() { return 0.5; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(ledge);
    auto e = rt::make<Surface>(
        def("range='2'", std::string("<attack type='bomb' damage='3' range='4' cooldown='99' critical='false'>") + c.projectile +
                             "</attack>"),
        10 * T, 2 * T);
    a->addObject(e);
    auto r = rt::create<SurfaceRenderer>(rt::Ref<mining::enemy::Enemy>(e));
    e->renderer = r;
    shown.push_back(r);
    placePlayer(a, e->xPos, 4 * T);
    player->renderer = rt::make<lerps::LerpSpriteBase>();
    // Moved by the same 8 pixels as the enemy's sprite, which keeps the distance between them at
    // 0, so the bomb is dropped instead of the enemy running first.
    player->renderer->set_x(player->xPos + 8);
    // Sprites stand at their body's centre.
    r->set_x(e->xPos + 8);
    r->set_y(e->yTile + 8);
    const int32_t before = player->health;
    r->doRun(32, nullptr);
    ASSERT_TRUE(r->checkBombs());
    // checkBombs only starts the attack; the projectile appears in the area some frames later.
    for (int i = 0; i < 40 && a->projectiles->length() == 0; ++i) step(r);
    ASSERT_EQ(a->projectiles->length(), 1);
    rt::Ref<mining::world::Projectile> bomb = a->projectiles->get(0);
    EXPECT_EQ(bomb->dx, 0);
    EXPECT_GT(bomb->dy, 0);
    // Its sprite in a container off the stage: it steps only when told.
    auto flight = rt::make<mining::world::ProjectileRenderer>(bomb, rt::Ref<rt::Object>(a));
    auto holder = rt::make<platform::display::Sprite>();
    holder->addChild(flight);
    // At speed 2, 60 steps allow 120 pixels, far more than the two rows between enemy and player,
    // so both flights have time to end, whether in the ledge or on the player.
    for (int i = 0; i < 60 && a->projectiles->length() > 0; ++i) flight->advanceFrame(1);
    EXPECT_EQ(a->projectiles->length(), 0) << "the bomb's flight ended";
    if (c.hurts)
      EXPECT_EQ(player->health, before - 3);
    else
      EXPECT_EQ(player->health, before);
    player->renderer = nullptr;
    a->removeObject(player);
  }
  mining::enemy::AttackRenderer::hitRandom = nullptr;
}

}  // namespace
