// Trap enemies: what they answer to others, their range, the facing of a wall
// trap, and the frame step of a wall trap whose wall is dug away, stepped by
// hand on the owning machine and on a copy.

#include <string>
#include <vector>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/enemy/Trap.hpp"
#include "mining/enemy/TrapRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "tiles/TileAnimation.hpp"

using ascii_area::AsciiArea;
using mining::enemy::Enemy;
using mining::enemy::EnemyInfo;
using mining::enemy::Trap;
using mining::enemy::TrapRenderer;
using model_test::ModelFixture;
using orvexfl::TouchAdapter;

namespace {

// A trap's behaviour whose ownership the test decides.
class HeldTrap : public TrapRenderer {
 public:
  bool owner = true;
  bool isOwner() override { return owner; }
  // The distances of the attacks the frame step started.
  std::vector<double> attacked;
  bool doAttack(const rt::Ref<mining::world::Object>& target, double dist, const rt::String& type) override {
    attacked.push_back(dist);
    return TrapRenderer::doAttack(target, dist, type);
  }
};

class TrapTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The vine's picture and its idle and attack animations.
    ascii_area::ensureTile("vine");
    for (const char* a : {"vine.idle", "vine.snap"})
      tiles::TileAnimation::setAnimation(
          rt::String(a), rt::Xml::parseElement(rt::String(std::string("<animation id='") + a +
                                                          "' x='0' count='1' length='20'/>")));
  }
  static rt::Ref<EnemyInfo> definition(const std::string& xml) {
    return rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String(""))));
  }
  static rt::Ref<Trap> trap(const std::string& attrs, double x = 0, double y = 0, const std::string& children = "") {
    return rt::make<Trap>(definition("<enemy id=\"vine\" health=\"5\" " + attrs + ">" + children + "</enemy>"), x, y);
  }
  static rt::Ref<HeldTrap> behaviour(const rt::Ref<Trap>& t, bool owner = true) {
    auto r = rt::create<HeldTrap>(rt::Ref<Enemy>(t));
    r->owner = owner;
    t->renderer = r;
    return r;
  }
};

TEST_F(TrapTest, BlocksNobodyAndCannotBeAttacked) {
  auto t = trap("damage='5'");
  auto other = trap("");
  EXPECT_FALSE(t->isBlocking(other->info));
  EXPECT_FALSE(t->isBlocking(nullptr));
  EXPECT_EQ(t->attackPower(rt::Dynamic(1), rt::Dynamic(true), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()), 0);
  EXPECT_FALSE(t->canBeAttacked(rt::Dynamic(rt::Ref<rt::Object>(other)), true));
  EXPECT_FALSE(t->canBeAttacked(rt::Dynamic(), false));
  EXPECT_NE(rt::as<TrapRenderer>(t->createRenderer()), nullptr);
  // A walker goes through a trap, not through another enemy.
  auto walker = rt::make<mining::enemy::Surface>(definition("<enemy id='beetle' health='5'/>"), 0, 0);
  auto sr = rt::as<mining::enemy::SurfaceRenderer>(walker->getRenderer());
  ASSERT_TRUE(sr);
  EXPECT_FALSE(sr->objectBlocking(1, 0, t, rt::Dynamic()));
  auto plain = definition("<enemy id='boulder' health='5'/>")->create(rt::Dynamic(0), rt::Dynamic(0));
  EXPECT_TRUE(sr->objectBlocking(1, 0, plain, rt::Dynamic()));
}

TEST_F(TrapTest, AttacksWhatComesWithinTheEnginesRange) {
  // A vine 8 pixels wide at x 64 facing left, with one bite reaching 1.5
  // tiles (24 pixels); its search looks 16 pixels further. The vole stands
  // on the same row; gap = the pixels between the vine and the vole.
  struct Case {
    std::string what;
    double voleX;  // -1: no vole
    bool attacks;
    double gap;
    bool baseStep;  // the engine's step ran (its timers counted down)
  };
  const std::vector<Case> cases = {
      {"within reach", 46, true, 2, false},
      {"exactly at the reach", 24, true, 24, false},
      {"found but just out of reach: the frame stops", 22, false, 0, false},
      {"beyond the search", 0, false, 0, true},
      {"nobody", -1, false, 0, true},
  };
  for (const Case& c : cases) {
    auto area = AsciiArea{{"      ", "      ", "######"}}.build();
    auto t = trap("tile='vine' friendlyFire='false'", 64, 16,
                  "<attack type='melee' damage='3' range='1.5' animation='snap'/><target id='vole'/>");
    t->_width = 8;
    t->_height = 16;  // the test's picture has no size of its own
    area->addObject(t);
    if (c.voleX >= 0) area->addObject(definition("<enemy id='vole' health='4'/>")->create(rt::Dynamic(c.voleX),
                                                                                           rt::Dynamic(16)));
    auto r = behaviour(t);
    if (!r->cooldowns) r->cooldowns = rt::make<rt::IntMap<double>>();
    r->cooldowns->set(-1, 5);
    r->advanceFrame(1);
    ASSERT_EQ(r->attacked.size(), c.attacks ? 1u : 0u) << c.what;
    if (c.attacks) { EXPECT_DOUBLE_EQ(r->attacked[0], c.gap) << c.what; }
    EXPECT_EQ(*r->cooldowns->find(-1), c.baseStep ? 4 : 5) << c.what;
  }
}

TEST_F(TrapTest, RangeIsTilesInPixels) {
  struct Case {
    const char* attrs;
    int want;
  };
  const Case cases[] = {{"range='2.5'", 40}, {"", 0}, {"range='1'", 16}, {"range='0.03'", 0}, {"range='0.04'", 1}};
  for (const Case& c : cases) EXPECT_EQ(behaviour(trap(c.attrs))->range, c.want) << c.attrs;
}

TEST_F(TrapTest, AWallTrapFacesAwayFromItsWall) {
  // Row 1: a wall at column 0, the trap cells 1 (wall on its left) and 3
  // (open on its left, a wall on its right).
  auto area = AsciiArea{{"     ",
                         "#F F#",
                         "#####"}}.build();
  struct Case {
    const char* attrs;
    double x;
    double want;  // scaleX after stage entry, from scaleX -1 before
  };
  const Case cases[] = {
      {"onWall='true'", 16, -1},   // wall on the left: faces right
      {"onWall='true'", 48, 1},    // faces left
      {"onWall='True'", 16, -1},   // not a wall trap: left as it was
      {"", 48, -1},
  };
  for (const Case& c : cases) {
    auto t = trap(c.attrs, c.x, 16);
    area->addObject(t);
    auto r = behaviour(t);
    r->set_scaleX(-1);
    r->init(rt::make<rt::Event>(rt::Atom("addedToStage")));
    EXPECT_DOUBLE_EQ(r->get_scaleX(), c.want) << c.attrs << " at " << c.x;
    r->destroy(rt::make<rt::Event>(rt::Atom("removedFromStage")));
    area->objects->destroyObject(t, nullptr, nullptr);
  }
}

TEST_F(TrapTest, AWallTrapLeavesWithItsWall) {
  // Frame by frame: whether the cell is dug before the frame, and whether
  // the trap is still in its area after it.
  struct Case {
    std::string what;
    const char* attrs;
    char cell;  // what the trap's cell holds at first
    bool owner;
    std::vector<std::pair<bool, bool>> frames;  // (dig before, still there after)
  };
  const std::vector<Case> cases = {
      {"wall mined", "onWall='true'", 'F', true, {{false, true}, {false, true}, {true, false}}},
      {"placed without a wall", "onWall='true'", ' ', true, {{false, false}}},
      {"not a wall trap", "", ' ', true, {{false, true}, {false, true}}},
      {"a copy waits for the owner's removal", "onWall='true'", 'F', false, {{true, true}, {false, true}}},
  };
  for (const Case& c : cases) {
    auto area = AsciiArea{{"   ", std::string(" ") + c.cell + " ", "###"}}.build();
    auto t = trap(c.attrs, 16, 16);
    area->addObject(t);
    auto r = behaviour(t, c.owner);
    std::vector<bool> flags;
    rt::Subscription sub(area->objects, mining::world::Object::REM_OBJECT,
                         rt::fn([&flags](rt::Ref<rt::Event>) { flags.push_back(TouchAdapter::__is_action_key); }));
    TouchAdapter::__is_action_key = false;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      if (c.frames[i].first) area->tiles::TileMap::setTile(1, 1, -1, 0);
      r->advanceFrame(1);
      EXPECT_EQ(t->getArea() == area, c.frames[i].second) << c.what << ", frame " << i;
    }
    if (t->getArea() != area) {
      EXPECT_EQ(flags, std::vector<bool>{true}) << c.what << ": the removal is this machine's action";
      EXPECT_FALSE(TouchAdapter::__is_action_key) << c.what << ": the flag is put back";
    } else {
      EXPECT_TRUE(flags.empty()) << c.what;
    }
  }
}

}  // namespace

namespace {

TEST_F(TrapTest, TheRemovalPutsTheActionFlagBackAsItFoundIt) {
  auto area = AsciiArea{{"   ", "   ", "###"}}.build();
  auto t = trap("onWall='true'", 16, 16);
  area->addObject(t);
  auto r = behaviour(t);
  TouchAdapter::__is_action_key = true;  // stepped inside a local action
  r->advanceFrame(1);
  EXPECT_EQ(t->getArea(), nullptr);
  EXPECT_TRUE(TouchAdapter::__is_action_key);
  TouchAdapter::__is_action_key = false;
}

}  // namespace

#include "orvexfl/DeveloperConsole.hpp"
#include "support/LiveCensus.hpp"

namespace {

TEST_F(TrapTest, AnAreaOfTrapsLeavesNothingAlive) {
  auto once = [] {
    auto area = AsciiArea{{"   ", " F ", "###"}}.build();
    for (const char* attrs : {"onWall='true'", ""}) {
      auto t = trap(attrs, 16, 16);
      area->addObject(t);
      auto r = behaviour(t);
      for (int i = 0; i < 5; ++i) r->advanceFrame(1);
    }
    area->tiles::TileMap::setTile(1, 1, -1, 0);
  };
  testsupport::expectNoLiveGrowth(once, 2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace

namespace {

TEST_F(TrapTest, AfterAnAttackItRestsWhileTheEngineSteps) {
  auto area = AsciiArea{{"      ", "      ", "######"}}.build();
  auto t = trap("tile='vine' friendlyFire='false'", 64, 16,
                "<attack type='melee' damage='3' range='1.5' cooldown='10' animation='snap'/><target id='vole'/>");
  t->_width = 8;
  t->_height = 16;
  area->addObject(t);
  area->addObject(definition("<enemy id='vole' health='4'/>")->create(rt::Dynamic(46), rt::Dynamic(16)));
  auto r = behaviour(t);
  // Frame by frame: the attacks started so far and the bite's rest left.
  const std::pair<size_t, double> frames[] = {{1, 10}, {1, 9}, {1, 8}, {1, 7}, {1, 6}};
  for (size_t i = 0; i < std::size(frames); ++i) {
    r->advanceFrame(1);
    EXPECT_EQ(r->attacked.size(), frames[i].first) << "frame " << i;
    EXPECT_DOUBLE_EQ(r->getCooldown(0), frames[i].second) << "frame " << i;
  }
}

}  // namespace

namespace {

TEST_F(TrapTest, ABiteShowsItsAnimationHurtsWhatCameIntoReachAndGoesBackToIdle) {
  auto area = AsciiArea{{"      ", "      ", "######"}}.build();
  auto t = trap("tile='vine' friendlyFire='false'", 64, 16,
                "<attack type='melee' damage='3' range='1.5' cooldown='1000' animation='snap' critical='false'/>"
                "<target id='vole'/>");
  t->_width = 8;
  t->_height = 16;
  area->addObject(t);
  rt::Ref<mining::world::Object> vole =
      definition("<enemy id='vole' health='4'/>")->create(rt::Dynamic(46), rt::Dynamic(16));
  area->addObject(vole);
  auto r = behaviour(t);
  const rt::String idle = r->getAnim(rt::String("idle")), snap = r->getAnim(rt::String("snap"));
  ASSERT_EQ(r->animation, idle);
  // No dodge: the bite lands with its plain damage.
  mining::enemy::AttackRenderer::hitRandom = rt::fn([]() { return 0.5; });
  // Frame by frame: the animation shown, collapsed to its changes.
  std::vector<std::string> shown;
  for (int i = 0; i < 200 && !(shown.size() >= 2 && shown.back() == "idle"); ++i) {
    r->advanceFrame(1);
    const std::string now = r->animation == idle ? "idle" : r->animation == snap ? "snap" : r->animation.std();
    if (shown.empty() || shown.back() != now) shown.push_back(now);
    if (i == 0) { EXPECT_EQ(vole->health, 1) << "the bite lands as it starts"; }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"snap", "idle"}));
  EXPECT_EQ(r->attacked.size(), 1u);
  EXPECT_EQ(r->__own_attack, nullptr) << "the attack ended with its animation";
  EXPECT_EQ(vole->health, 1);
  // Back at rest and still resting from the bite: the vole in reach is left alone.
  for (int i = 0; i < 5; ++i) r->advanceFrame(1);
  EXPECT_EQ(r->__own_attack, nullptr);
  EXPECT_EQ(r->animation, idle);
  EXPECT_EQ(vole->health, 1);
  mining::enemy::AttackRenderer::hitRandom = nullptr;
}

}  // namespace
