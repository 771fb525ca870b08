// Up-and-down floaters: the cell test and its box, the frame step (swept
// rectangle, carried fractions, reversals) stepped by hand, and the keyframes
// a copy follows on a machine that does not own the floater.

#include <limits>
#include <string>
#include <vector>

#include "lerp/PositionKeyframe.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/FloatUpDown.hpp"
#include "mining/enemy/FloatUpDownRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using ascii_area::AsciiArea;
using mining::enemy::Enemy;
using mining::enemy::EnemyInfo;
using mining::enemy::FloatUpDown;
using mining::enemy::FloatUpDownRenderer;
using model_test::ModelFixture;
using model_test::traces;

namespace {

// A floater's behaviour whose ownership the test decides.
class HeldFloater : public FloatUpDownRenderer {
 public:
  bool owner = true;
  bool isOwner() override { return owner; }
};

class FloatUpDownTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    FloatUpDownRenderer::random = rt::fn([this]() { return draw; });
  }

  // A pond: air above four rows of water on a floor, columns 0 to 5.
  static rt::Ref<mining::world::Area> pond() {
    return AsciiArea{{"      ",    // 0
                      "wwwwww",    // 1
                      "wwwwww",    // 2
                      "wwwwww",    // 3
                      "wwwwwF",    // 4
                      "######"}}   // 5
        .build();
  }
  static rt::Ref<FloatUpDown> floater(const std::string& attrs, double x, double y) {
    auto def = rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<enemy id=\"jelly\" health=\"5\" " + attrs + "/>")), rt::String(""))));
    return rt::make<FloatUpDown>(def, x, y);
  }
  // The floater's behaviour, made as the floater makes it, owned or not.
  static rt::Ref<HeldFloater> behaviour(const rt::Ref<FloatUpDown>& f, bool owner = true) {
    auto r = rt::create<HeldFloater>(rt::Ref<Enemy>(f));
    r->owner = owner;
    f->renderer = r;
    return r;
  }
  double draw = 0.9;  // no negation of the starting speed
};

TEST_F(FloatUpDownTest, CellTestKeepsToWaterInsideTheBox) {
  auto area = AsciiArea{{"     ",     // row 0
                         "~ .F~",     // row 1: water byte, open, back tile, front tile, water byte
                         "     "}}    // row 2: open, below the water level
                  .water(2)
                  .build();
  struct Case {
    const char* attrs;
    int x, y;
    bool want;
  };
  const Case cases[] = {
      {"", 0, 1, true},                          // the water byte
      {"", 1, 1, false},                         // open, above the water level
      {"", 1, 2, true},                          // open, at the water level
      {"", 2, 1, false},                         // a back tile and no water byte
      {"", 3, 1, true},                          // a front tile answers true
      {"", 1, 90, true},                         // deepest row without vertical bounds
      {"", 1, 91, false},
      {"minY='0'", 1, 91, true},                 // one vertical bound: no default depth
      {"maxY='50'", 1, 51, false},
      {"minX='1' maxX='3'", 0, 1, false},        // the box comes first, even in water
      {"minX='1' maxX='3'", 4, 1, false},
      {"minX='x'", 0, 1, true},                  // a bound that is no number reads 0
      {"minX='x'", -1, 2, false},
  };
  for (const Case& c : cases) {
    auto f = floater(c.attrs, 0, 0);
    area->addObject(f);
    EXPECT_EQ(f->canEnterTile(c.x, c.y), c.want) << c.attrs << " (" << c.x << ", " << c.y << ")";
    area->objects->destroyObject(f, nullptr, nullptr);
  }
  EXPECT_FALSE(floater("", 0, 0)->canEnterTile(0, 1)) << "no area";
}

TEST_F(FloatUpDownTest, DefinitionGivesSpeedSignAndPad) {
  struct Case {
    const char* attrs;
    double draw;
    double dy;
    int bottom;
  };
  const Case cases[] = {
      {"", 0.9, 1.0, 0},
      {"", 0.2, -1.0, 0},                       // below one half: upwards
      {"speed='0.25' bottomPad='16'", 0.5, 0.25, 16},
      {"speed='-2' bottomPad='x'", 0.1, 2.0, 0},
      {"speed='0'", 0.9, 0.0, 0},
  };
  for (const Case& c : cases) {
    draw = c.draw;
    auto r = behaviour(floater(c.attrs, 0, 0));
    EXPECT_DOUBLE_EQ(r->dy, c.dy) << c.attrs;
    EXPECT_EQ(r->bottom, c.bottom) << c.attrs;
    EXPECT_DOUBLE_EQ(r->partial, 0) << c.attrs;
  }
  traces().clear();
  auto bad = behaviour(floater("speed='fast'", 0, 0));
  EXPECT_DOUBLE_EQ(bad->dy, 0);
  EXPECT_TRUE(traced("jelly")) << "a speed that is no number is logged with the definition";
}

// Frame by frame: (delta, yTile after the frame, dy after the frame).
struct Step {
  double delta;
  int y;
  double dy;
};

void expectSteps(FloatUpDownRenderer& r, const rt::Ref<FloatUpDown>& f, const std::vector<Step>& steps,
                 const std::string& what) {
  for (size_t i = 0; i < steps.size(); ++i) {
    r.advanceFrame(steps[i].delta);
    EXPECT_EQ(f->yTile, steps[i].y) << what << ", frame " << i;
    EXPECT_DOUBLE_EQ(r.dy, steps[i].dy) << what << ", frame " << i;
  }
}

TEST_F(FloatUpDownTest, FramesDriftAndReverseAtBlockingCells) {
  // The pond's floor is row 5 (top edge y 80), its surface row 1 (air above
  // y 16); the floater is 16 x 16, so it spans yTile .. yTile + 16.
  struct Case {
    std::string what;
    const char* attrs;
    double draw;  // below one half: it starts upwards
    double x, y;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"down to the floor and back", "", 0.9, 32, 62,
       {{1, 63, 1}, {1, 64, 1}, {1, 64, -1}, {1, 63, -1}, {2, 61, -1}}},
      {"two pixels in one swept rectangle", "", 0.9, 32, 62, {{2, 64, 1}, {2, 64, -1}, {2, 62, -1}}},
      {"up to the surface, never into the air", "", 0.1, 32, 17, {{1, 16, -1}, {1, 16, 1}, {1, 17, 1}}},
      {"a quarter pixel a frame", "speed='0.25'", 0.9, 32, 20,
       {{1, 20, 0.25}, {1, 20, 0.25}, {1, 20, 0.25}, {1, 21, 0.25}, {1, 21, 0.25}}},
      {"a negative quarter moves up on average", "speed='-0.25'", 0.9, 32, 40,
       {{1, 39, -0.25}, {1, 39, -0.25}, {1, 39, -0.25}, {1, 39, -0.25}, {1, 38, -0.25}}},
      {"the pad keeps 16 pixels above the floor", "bottomPad='16'", 0.9, 32, 46,
       {{1, 47, 1}, {1, 48, 1}, {1, 48, -1}}},
      {"a solid cell right of the centre never stops it", "", 0.9, 68, 62,
       {{1, 63, 1}, {1, 64, 1}, {1, 64, -1}}},
      {"a solid cell under the centre does", "", 0.9, 72, 46, {{1, 47, 1}, {1, 48, 1}, {1, 48, -1}}},
      {"speed 0 waits", "speed='0'", 0.9, 32, 30, {{1, 30, 0}, {1, 30, 0}}},
      {"placed in the air it reverses every frame", "", 0.9, 32, 0, {{1, 0, -1}, {1, 0, 1}, {1, 0, -1}}},
  };
  for (const Case& c : cases) {
    draw = c.draw;
    auto area = pond();
    auto f = floater(c.attrs, c.x, c.y);
    area->addObject(f);
    expectSteps(*behaviour(f), f, c.steps, c.what);
  }
}

TEST_F(FloatUpDownTest, OtherObjectsNeverStopIt) {
  auto area = pond();
  auto f = floater("", 32, 30);
  area->addObject(f);
  auto below = floater("", 32, 46);
  area->addObject(below);
  auto r = behaviour(f);
  expectSteps(*r, f, {{1, 31, 1}, {1, 32, 1}}, "another floater just below");
}

TEST_F(FloatUpDownTest, QuarterSpeedCarriesItsFraction) {
  auto area = pond();
  auto f = floater("speed='0.25'", 32, 20);
  area->addObject(f);
  auto r = behaviour(f);
  const double want[] = {0.25, 0.5, 0.75, 0, 0.25};
  for (double p : want) {
    r->advanceFrame(1);
    EXPECT_DOUBLE_EQ(r->partial, p);
  }
}

TEST_F(FloatUpDownTest, OwnerRestartsFromWaitingWithTheDefinitionsSign) {
  auto area = pond();
  draw = 0.1;  // started upwards
  auto f = floater("speed='1'", 32, 30);
  area->addObject(f);
  auto r = behaviour(f);
  ASSERT_DOUBLE_EQ(r->dy, -1);
  r->dy = 0;
  expectSteps(*r, f, {{1, 31, 1}, {1, 32, 1}}, "restart");
  auto copy = floater("", 32, 30);
  area->addObject(copy);
  auto cr = behaviour(copy, false);
  cr->dy = 0;
  expectSteps(*cr, copy, {{1, 30, 0}, {1, 30, 0}}, "a waiting copy");
}

TEST_F(FloatUpDownTest, KeyframesMakeACopyWaitOrFollow) {
  struct Case {
    int copyY, y;
    double dy;
    bool waits;
    double dyAfter;
  };
  const Case cases[] = {
      {100, 96, 0.5, true, 0},      // the sender moves down and is above: wait
      {100, 104, 0.5, false, 0.5},  // the sender is below: follow
      {100, 104, -0.5, true, 0},    // moving up, the copy is above it
      {100, 96, -0.5, false, -0.5},
      {100, 100, 0, true, 0},       // level and still
      {100, 100, 0.5, false, 0.5},
  };
  for (const Case& c : cases) {
    auto f = floater("", 32, c.copyY);
    auto r = behaviour(f, false);
    EXPECT_EQ(r->setKeyframe(0, c.y, c.dy), c.waits) << c.copyY << " / " << c.y << " / " << c.dy;
    EXPECT_DOUBLE_EQ(r->dy, c.dyAfter);
  }
}

TEST_F(FloatUpDownTest, ACopyHoldsStillWhileAReceivedMoveGlides) {
  auto area = pond();
  auto f = floater("", 32, 30);
  area->addObject(f);
  auto r = behaviour(f, false);
  r->lerp(rt::make<lerps::PositionKeyframe>(0, 0), 5);
  r->advanceFrame(1);
  EXPECT_EQ(f->yTile, 30) << "the glide moves the sprite; the floater waits for its end";
  EXPECT_DOUBLE_EQ(r->partial, 0);
  for (int i = 0; i < 6; ++i) r->advanceFrame(1);
  EXPECT_GT(f->yTile, 30) << "after the glide it drifts on";
}

TEST_F(FloatUpDownTest, ABrokenVelocityOrPadNeverSweepsPastAFewTilesInAFrame) {
  // Velocities and pads a script, a mod or a damaged keyframe may give. The
  // frame step ends at once and the floater stays in the pond (rows 1 to 4).
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string what;
    double dy;
    int32_t bottom;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"no number waits a frame, then the owner restarts", nan, 0, {{1, 30, 0}, {1, 31, 1}}},
      {"an infinite velocity likewise", -inf, 0, {{1, 30, 0}, {1, 31, 1}}},
      {"a huge velocity meets the floor and the surface", 1e9, 0, {{1, 30, -1e9}, {1, 30, 1e9}}},
      {"a huge time step", 1, 0, {{1e12, 30, -1}, {1, 29, -1}}},
      {"a huge pad holds it either way", 1, 2000000000, {{1, 30, -1}, {1, 30, 1}}},
  };
  for (const Case& c : cases) {
    auto area = pond();
    auto f = floater("", 32, 30);
    area->addObject(f);
    auto r = behaviour(f);
    r->dy = c.dy;
    r->bottom = c.bottom;
    expectSteps(*r, f, c.steps, c.what);
    EXPECT_GE(r->partial, 0) << c.what;
    EXPECT_LT(r->partial, 1) << c.what;
  }
  // Received: a velocity that is no number is a wait, level or not.
  struct Received {
    int32_t y;
    double dy;
    bool waits;
  };
  for (const Received& k : {Received{30, nan, true}, Received{34, inf, false}, Received{26, -inf, false}}) {
    auto f = floater("", 32, 30);
    auto r = behaviour(f, false);
    EXPECT_EQ(r->setKeyframe(0, k.y, k.dy), k.waits) << k.y;
    EXPECT_DOUBLE_EQ(r->dy, 0) << k.y;
  }
}

TEST_F(FloatUpDownTest, ReachedByNameAndCreatedByType) {
  auto f = floater("", 0, 0);
  const rt::Dynamic self{rt::Ref<rt::Object>(f)};
  EXPECT_EQ(rt::Reflect::field(self, rt::Atom("maxY")).toInt(), 90);
  EXPECT_TRUE(rt::Reflect::field(self, rt::Atom("minY")).isNull());
  EXPECT_NE(rt::as<FloatUpDownRenderer>(f->createRenderer()), nullptr);
  EXPECT_STREQ(rt::ClassInfo::byName(rt::String("com.tamsinvoll.mining.enemy.FloatUpDown"))->name().c_str(),
               "com.tamsinvoll.mining.enemy.FloatUpDown");
}

}  // namespace

#include "orvexfl/DeveloperConsole.hpp"
#include "support/LiveCensus.hpp"

namespace {

TEST_F(FloatUpDownTest, AnAreaOfDriftingFloatersLeavesNothingAlive) {
  auto once = [this] {
    auto area = pond();
    for (int x : {16, 32, 48}) {
      auto f = floater("speed='0.5'", x, 30);
      area->addObject(f);
      auto r = behaviour(f);
      for (int i = 0; i < 40; ++i) r->advanceFrame(1);
    }
  };
  testsupport::expectNoLiveGrowth(once, 2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
