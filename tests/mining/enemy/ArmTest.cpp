// Arms: the chain an "arm" element builds, the swing announced frame by
// frame, the mirror with the enemy's facing, cuts and regrowth, received
// angles, the replication of both, and an area with arms that leaves
// nothing alive once destroyed.

#include <cmath>

#include "mining/enemy/Arm.hpp"
#include "mining/enemy/ArmEvent.hpp"
#include "mining/enemy/ArmSegment.hpp"
#include "mining/enemy/DeepEnemyFixture.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/event/ArmMoveEvent.hpp"
#include "mining/network/event/RegrowArm.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "support/LiveCensus.hpp"

using namespace deep_test;
using mining::enemy::Arm;
using mining::enemy::ArmEvent;
using mining::enemy::ArmSegment;
using mining::enemy::Enemy;
using mining::world::Object;

namespace {

// Hangs arms on enemies and mostly steps them by hand with enter_frame, so that a test can name
// the exact frame on which something happens. SetUp registers the definitions that an arm element
// refers to by id, which must precede placing a carrier. The helpers lead from an attribute string
// to the enemy, its arm and the objects of the chain, and the tests then cut, swing or regrow
// those objects.
class ArmTest : public DeepFixture {
 protected:
  void SetUp() override {
    DeepFixture::SetUp();
    mining::world::ObjectInfo::loadInfo(define("<enemy id='root_arm' health='6'/>"));
    mining::world::ObjectInfo::loadInfo(define("<enemy id='root_tip' health='3'/>"));
    // A definition that makes no world object (the base definition's create fails).
    mining::world::ObjectInfo::loadInfo(rt::make<mining::world::ObjectInfo>(
        rt::String("no_body"), 10, rt::Ref<orvexfl::IXml>(model_test::view("<object id='no_body'/>"))));
  }
  // An enemy with one arm described by the attributes of its "arm" element.
  rt::Ref<Enemy> carrier(const std::string& arm, const rt::Ref<Area>& area = nullptr) {
    // The parameter hides the fixture's member of the same name, so a test that leaves it out
    // passes null and not the cave.
    return place<Enemy>(define("<enemy id='grasp_root' health='40'><arm id='root_arm' " + arm + "/></enemy>"), area,
                        2, 2);
  }
  static rt::Ref<Arm> armOf(const rt::Ref<Enemy>& e) {
    // An enemy may have no list of arms at all, so null here stands for "no arm", which the table
    // of chain lengths relies on.
    return e->arms && e->arms->length() > 0 ? rt::as<Arm>(e->arms->get(0)) : nullptr;
  }
  // The arm's objects from the root outwards.
  static std::vector<rt::Ref<Object>> links(const rt::Ref<Arm>& a) {
    // The first object belongs to the arm itself and the later ones to its segments. An arm of
    // length 3 therefore gives three objects but has two segments, and links(a)[1] is
    // a->child->root.
    std::vector<rt::Ref<Object>> out{a->root};
    for (rt::Ref<ArmSegment> s = a->child; s; s = s->child) out.push_back(s->root);
    return out;
  }
  rt::Ref<Area> area = cave({"......", "......", "......", "######"}).build();
};

TEST_F(ArmTest, AnArmElementBuildsAChainHungFromTheEnemy) {
  struct Case {
    const char* arm;
    int links;  // 0: no arm
    const char* tip;
  };
  // The length counts the root, and an end adds one more link: length 3 with a tip makes 4. A
  // length of 0 gives no arm even when an end is named, since the tip would have nothing to hang
  // from.
  const Case cases[] = {
      {"length='1'", 1, "root_arm"},
      {"length='3'", 3, "root_arm"},
      {"length='3' end='root_tip'", 4, "root_tip"},
      {"length='0' end='root_tip'", 0, nullptr},
      {"length='-2'", 0, nullptr},
      // broken data: the chain ends before the link that cannot be made
      {"length='2' end='no_body'", 2, "root_arm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arm);
    rt::Ref<Enemy> e = carrier(c.arm);
    rt::Ref<Arm> a = armOf(e);
    if (c.links == 0) {
      EXPECT_FALSE(a);
      continue;
    }
    ASSERT_TRUE(a);
    std::vector<rt::Ref<Object>> chain = links(a);
    ASSERT_EQ(chain.size(), static_cast<size_t>(c.links));
    EXPECT_EQ(chain.front()->parent.get(), e.get());
    // The chain is linked both ways: a link's parent is the one before it, and that one lists it
    // as its first subobject. The link before must be an Enemy to have such a list, but the last
    // link need not be one.
    for (size_t i = 1; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i]->parent.get(), chain[i - 1].get());
      auto before = rt::as<Enemy>(chain[i - 1]);
      ASSERT_TRUE(before && before->subobjects);
      EXPECT_EQ(before->subobjects->get(0).get(), chain[i].get());
    }
    EXPECT_EQ(chain.back()->info->id.std(), c.tip);
  }
  EXPECT_TRUE(traced("Negative arm length -2 in grasp_root"));
  EXPECT_TRUE(traced("Arm link no_body of grasp_root makes no world object"));
}

TEST_F(ArmTest, AnArmWhoseRootCannotBeMadeIsSkipped) {
  rt::Ref<Enemy> e = place<Enemy>(
      define("<enemy id='grasp_root' health='40'><arm id='root_arm' length='2'/></enemy>"), area, 2, 2);
  ASSERT_TRUE(e);
  // The arm is created directly with a definition that makes no object. Without a root there is
  // nothing to shorten the chain to, so the result is null, unlike an end that cannot be made.
  EXPECT_FALSE(Arm::create(e, mining::world::ObjectInfo::get(rt::String("no_body")), 0, 0, 2, 0, 0, 8, nullptr, 0,
                           60));
  EXPECT_TRUE(traced("Arm link no_body of grasp_root makes no world object"));
}

// Length 4 means a root and three segments, and an announcement carries one angle per segment
// still present. The swing takes 60 frames and the frame that starts it comes on top, so starts
// lie 61 frames apart: 1, 62, 123.
TEST_F(ArmTest, TheOwnerAnnouncesOneSwingPerPeriodForTheLinksPresent) {
  rt::Ref<Enemy> e = carrier("length='4' speed='1' diameter='10' angle='90' angleDelta='20'", area);
  rt::Ref<Arm> a = armOf(e);
  ASSERT_TRUE(a);
  Recorder moves(e, {"arm_move"});
  std::vector<size_t> counts;  // angles per announcement, by frame
  std::vector<int> frames;
  for (int f = 1; f <= 123; ++f) {
    const size_t before = moves.events.size();
    a->enter_frame(1);
    if (moves.events.size() > before) {
      frames.push_back(f);
      counts.push_back(static_cast<size_t>(rt::as<ArmEvent>(moves.events.back())->angles->length()));
    }
    if (f == 100) {
      // the second segment is cut: the third goes with it
      std::vector<rt::Ref<Object>> chain = links(a);
      // The cut falls between the second and the third announcement. It leaves one segment in the
      // area, so the swing of frame 123 carries a single angle where the earlier ones carried
      // three.
      area->objects->destroyObject(chain[2], nullptr, nullptr);
      EXPECT_FALSE(chain[3]->getArea());
    }
  }
  // each swing lasts `speed` frames after the frame that starts it
  EXPECT_EQ(frames, (std::vector<int>{1, 62, 123}));
  EXPECT_EQ(counts, (std::vector<size_t>{3, 3, 1}));
  auto first = rt::as<ArmEvent>(moves.events[0]);
  EXPECT_EQ(first->arm.get(), a.get());
  // The deviation adds up along the chain: around 90 degrees the first segment may be off by 20,
  // the second by 40 and the third by 60. The small term allows for rounding in the conversion to
  // radians.
  for (int i = 0; i < first->angles->length(); ++i)
    EXPECT_LE(std::abs(first->angles->get(i) - M_PI / 2), (i + 1) * 20 * M_PI / 180 + 1e-9);
}

TEST_F(ArmTest, ADataSpeedOfZeroHoldsTheArmStill) {
  rt::Ref<Enemy> e = carrier("length='3' speed='0' diameter='10'", area);
  rt::Ref<Arm> a = armOf(e);
  ASSERT_TRUE(a);
  Recorder moves(e, {"arm_move"});
  for (int f = 0; f < 200; ++f) a->enter_frame(1);
  EXPECT_TRUE(moves.events.empty());
  // A swing time of zero must not turn the swing's progress into NaN, for instance through 0 / 0,
  // because NaN would spread into the positions.
  EXPECT_FALSE(std::isnan(a->angleP));
  for (const rt::Ref<Object>& o : links(a)) {
    EXPECT_EQ(o->getArea().get(), area.get());
    // Comparisons with NaN are false, so this check also fails for a position that is no longer a
    // number.
    EXPECT_GE(o->xPos, 0);
  }
}

TEST_F(ArmTest, TheChainMirrorsWithTheEnemysFacing) {
  for (double scale : {1.0, -1.0}) {
    SCOPED_TRACE(scale);
    rt::Ref<Enemy> e = carrier("length='2' speed='1' diameter='12' angle='0'", area);
    // The facing is taken from the sign of the renderer's scaleX, so the enemy needs its renderer
    // before the arm takes its first step.
    e->renderer = e->createRenderer();
    e->renderer->set_scaleX(scale);
    rt::Ref<Arm> a = armOf(e);
    ASSERT_TRUE(a && a->child);
    a->enter_frame(1);
    // At angle 0 the segment lies one diameter, 12, straight out to the side. Mirroring changes
    // the sign of x alone and leaves y at 0.
    EXPECT_EQ(a->child->root->offsetX, scale > 0 ? 12 : -12);
    EXPECT_EQ(a->child->root->offsetY, 0);
    area->objects->destroyObject(e, nullptr, nullptr);
  }
}

TEST_F(ArmTest, CutPiecesGrowBackOneAtATimeHealed) {
  rt::Ref<Enemy> e = carrier("length='3' speed='1' regrow='5' diameter='10'", area);
  rt::Ref<Arm> a = armOf(e);
  ASSERT_TRUE(a);
  std::vector<rt::Ref<Object>> chain = links(a);
  // Regrowth is announced on the piece that returns, whereas swings are announced on the enemy, so
  // the recorder listens to the link.
  Recorder regrown(chain[1], {"regrow"});
  // Lowered first, so that the later comparison with the maximum shows that the piece was healed
  // and did not just keep its old health.
  chain[1]->health = 1;
  area->objects->destroyObject(chain[1], nullptr, nullptr);
  ASSERT_FALSE(chain[1]->getArea());
  ASSERT_FALSE(chain[2]->getArea());

  struct Step {
    int frames;
    bool first, second;
  };
  // regrow 5 s = 300 frames: the first piece comes back once more than 300
  // frames have passed since the cut, the next one as long after that
  const Step steps[] = {{300, false, false}, {1, true, false}, {300, true, false}, {1, true, true}};
  // The frames run on from row to row, so the checks come 300, 301, 601 and 602 frames after the
  // cut. The row before each return pins the exact frame.
  for (const Step& s : steps) {
    for (int f = 0; f < s.frames; ++f) a->enter_frame(1);
    EXPECT_EQ(static_cast<bool>(chain[1]->getArea()), s.first);
    EXPECT_EQ(static_cast<bool>(chain[2]->getArea()), s.second);
  }
  EXPECT_EQ(chain[1]->health, chain[1]->getMaxHealth());
  EXPECT_EQ(regrown.events.size(), 1u);

  // a new cut restarts the wait
  area->objects->destroyObject(chain[2], nullptr, nullptr);
  for (int f = 0; f < 300; ++f) a->enter_frame(1);
  EXPECT_FALSE(chain[2]->getArea());
  a->enter_frame(1);
  EXPECT_TRUE(chain[2]->getArea());
}

TEST_F(ArmTest, ReceivedAnglesSetTheLinksTheyReach) {
  rt::Ref<Enemy> e = carrier("length='4' speed='1' diameter='10'", area);
  rt::Ref<Arm> a = armOf(e);
  ASSERT_TRUE(a);
  auto list = [](std::initializer_list<double> v) {
    auto l = rt::make<rt::Array<double>>();
    for (double d : v) l->push(d);
    return l;
  };
  // An arbitrary progress, there to show that received angles restart the swing from 0.
  a->angleP = 33;
  // Five angles meet three segments: the last two have no segment to go to and are dropped.
  a->setAngles(list({0.1, 0.2, 0.3, 0.4, 0.5}));
  EXPECT_EQ(a->angleP, 0);
  // A shorter list changes just the segments it reaches. The first takes 0.9 and the others keep
  // 0.2 and 0.3.
  a->setAngles(list({0.9}));
  std::vector<double> to;
  for (rt::Ref<ArmSegment> s = a->child; s; s = s->child) to.push_back(s->toAngle);
  EXPECT_EQ(to, (std::vector<double>{0.9, 0.2, 0.3}));
  // The former target becomes the starting angle of the new swing, so the segment moves on from
  // 0.1 rather than jumping.
  EXPECT_EQ(a->child->fromAngle, 0.1);
}

TEST_F(ArmTest, SwingsAndRegrowthTravelToTheOtherPlayers) {
  rt::Ref<Enemy> e = carrier("length='3' speed='1' regrow='1' diameter='10'", area);
  rt::Ref<Arm> a = armOf(e);
  ASSERT_TRUE(a);
  nettest::RecordingSend fromEnemy;
  nettest::RecordingSend fromLink;
  // Two watchers are needed because the enemy dispatches the swings and the link dispatches its
  // own regrowth.
  auto enemyWatch = rt::make<mining::network::WatchObject>(rt::Ref<Object>(e), fromEnemy.fn);
  std::vector<rt::Ref<Object>> chain = links(a);
  auto linkWatch = rt::make<mining::network::WatchObject>(chain[1], fromLink.fn);

  a->enter_frame(1);
  auto moves = fromEnemy.of<mining::network::event::ArmMoveEvent>();
  ASSERT_EQ(moves.size(), 1u);
  auto move = moves[0];
  EXPECT_EQ(move->arm, 0);
  ASSERT_EQ(move->angles->length(), 2);

  // the body: index, count and angles as f32, read back the same
  e->__assignId();
  auto out = rt::make<rt::io::BytesOutput>();
  move->write(out, {});
  auto copy = rt::make<mining::network::event::ArmMoveEvent>();
  copy->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
  EXPECT_EQ(copy->object.get(), e.get());
  EXPECT_EQ(copy->arm, 0);
  ASSERT_EQ(copy->angles->length(), 2);
  // The angles travel as 32-bit floats, so the original double is narrowed before the comparison.
  // The values set by hand below, 1.25 and 2.5, need no such care because both forms hold them
  // exactly.
  EXPECT_FLOAT_EQ(static_cast<float>(copy->angles->get(1)), static_cast<float>(move->angles->get(1)));

  // applying it on a copy sets the targets; an unknown arm index is ignored
  copy->angles->set(0, 1.25);
  copy->execute(nullptr);
  EXPECT_EQ(a->child->toAngle, 1.25);
  // The enemy has one arm, at index 0. The changed angle 2.5 would show if index 3 were mapped to
  // that arm anyway.
  copy->arm = 3;
  copy->angles->set(0, 2.5);
  copy->execute(nullptr);
  EXPECT_EQ(a->child->toAngle, 1.25);

  // a cut piece comes back and says so
  area->objects->destroyObject(chain[1], nullptr, nullptr);
  // Regrowing in 1 s means 60 frames, and the piece returns on the frame after them, so 61 steps
  // are the fewest that bring it back.
  for (int f = 0; f < 61; ++f) a->enter_frame(1);
  ASSERT_TRUE(chain[1]->getArea());
  EXPECT_FALSE(fromLink.of<mining::network::event::RegrowArm>().empty());

  // the receiving side puts a missing piece back through the event
  area->objects->destroyObject(chain[1], nullptr, nullptr);
  // The event alone restores the piece: no frame is stepped between the cut and the check, so the
  // arm's own timer cannot be the cause.
  rt::make<mining::network::event::RegrowArm>(chain[1])->execute(nullptr);
  EXPECT_TRUE(chain[1]->getArea());
  enemyWatch->stop();
  linkWatch->stop();
}

TEST_F(ArmTest, ATipThatIsNoEnemyGrowsBackOnTheOtherPlayersToo) {
  // This kind of definition makes a plain world object, which the test confirms by the failed cast
  // of the last link to Enemy.
  mining::world::ObjectInfo::loadInfo(
      rt::make<mining::world::BasicObjectInfo>(rt::Ref<orvexfl::IXml>(model_test::view("<object id='root_knob'/>"))));
  rt::Ref<Enemy> e = carrier("length='2' end='root_knob' regrow='1' diameter='10'", area);
  rt::Ref<Arm> a = armOf(e);
  ASSERT_TRUE(a);
  std::vector<rt::Ref<Object>> chain = links(a);
  ASSERT_EQ(chain.size(), 3u);
  ASSERT_FALSE(rt::as<Enemy>(chain[2]));
  nettest::RecordingSend fromTip;
  auto tipWatch = rt::make<mining::network::WatchObject>(chain[2], fromTip.fn);
  area->objects->destroyObject(chain[2], nullptr, nullptr);
  // Stops as soon as the tip is back, so the arm takes no further steps after the regrowth.
  for (int f = 0; f < 61 && !chain[2]->getArea(); ++f) a->enter_frame(1);
  ASSERT_TRUE(chain[2]->getArea());
  EXPECT_FALSE(fromTip.of<mining::network::event::RegrowArm>().empty());
  // The receiving side takes the tip for a piece of the enemy and puts it back.
  area->objects->destroyObject(chain[2], nullptr, nullptr);
  auto regrow = rt::make<mining::network::event::RegrowArm>(chain[2]);
  ASSERT_TRUE(regrow->isValid());
  regrow->execute(nullptr);
  EXPECT_TRUE(chain[2]->getArea());
  tipWatch->stop();
}

TEST_F(ArmTest, TheArmSwingsWhileTheEnemysSpriteIsOnTheStage) {
  platform::Lib::reset();
  platform::Lib::createStage(256, 128);
  platform::Lib::useManualTime(1000);
  rt::Ref<Enemy> e = carrier("length='3' speed='1' diameter='10'", area);
  e->renderer = e->createRenderer();
  rt::Ref<Arm> a = armOf(e);
  ASSERT_TRUE(a);
  Recorder moves(e, {"arm_move"});
  // Drives the library's shared frame handler with 20 ms of manual time per call instead of
  // stepping the arm directly, so the arm runs only if it is hooked up to its enemy's sprite.
  auto hubFrames = [](int n) {
    for (int i = 0; i < n; ++i) {
      platform::Lib::advanceTime(20);
      orvexfl::OrvexFL::enter_frame(nullptr);
    }
  };
  hubFrames(3);
  EXPECT_TRUE(moves.events.empty());  // not shown: the arm does not run
  platform::Lib::current()->addChild(e->renderer);
  // 130 calls make 2.6 s, enough for two swings of about one second each. The check is a lower
  // bound, so it does not depend on how the time is divided into frames.
  hubFrames(130);
  const size_t shown = moves.events.size();
  EXPECT_GE(shown, 2u);
  orvexfl::OrvexFL::remove(e->renderer);
  hubFrames(130);
  // Taking the sprite off the stage stops the arm: as many frames again add no announcement.
  EXPECT_EQ(moves.events.size(), shown);
  // The clock is shared by the whole process, so later tests need the system time back.
  platform::Lib::useSystemTime();
}

TEST_F(ArmTest, AnAreaWithArmsLeavesNothingAliveOnceDestroyed) {
  // Everything a round makes is held by locals, so it should be gone on return. What stays alive
  // is held by a reference cycle or by something global.
  const auto round = [this]() {
    rt::Ref<Area> a = cave({"......", "......", "......", "######"}).build();
    rt::Ref<Enemy> e = carrier("length='3' end='root_tip' speed='1' regrow='1' diameter='10'", a);
    e->renderer = e->createRenderer();
    rt::Ref<Arm> arm = armOf(e);
    arm->init(nullptr);
    for (int f = 0; f < 5; ++f) arm->enter_frame(1);
    // No frame follows this cut, so the arm is taken down with a piece still waiting to grow back.
    a->objects->destroyObject(links(arm)[1], nullptr, nullptr);
    arm->destroy(nullptr);
    a->objects->destroyObject(e, nullptr, nullptr);
  };
  testsupport::expectNoLiveGrowth(round, 1, 3, [] { model_test::traces().clear(); });
}

}  // namespace
