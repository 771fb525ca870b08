// The scripted-move position keyframe: whole pixels while rounding is on,
// its own track beside a plain position animation, blending through any
// interpolator, copying without the frame, its text form and its names.
#include <gtest/gtest.h>

#include "lerp/LerpTestSupport.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/npc/FakePositionKeyframe.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lerps::PositionKeyframe;
using lerps::test::Manual;
using mining::npc::FakePositionKeyframe;

namespace {

using FakePositionKeyframeTest = lerps::test::LerpTest;

TEST_F(FakePositionKeyframeTest, PlacesWholePixelsOnlyWhileRoundingIsOn) {
  struct Case {
    bool round;
    double x, y;
  };
  // Both cases place the same point, (10.5, -3.5). With rounding on, halves go up rather than away
  // from zero: 10.5 becomes 11 and -3.5 becomes -3. With it off, the fractions reach the sprite
  // unchanged.
  for (const Case c : {Case{true, 11, -3}, Case{false, 10.5, -3.5}}) {
    SCOPED_TRACE(c.round);
    // The switch is a static of the plain position keyframe that this class obeys too, so a test
    // depending on rounding sets it first.
    PositionKeyframe::ROUND = c.round;
    auto sprite = rt::make<Manual>();
    rt::make<FakePositionKeyframe>(10.5, -3.5)->apply(sprite);
    EXPECT_EQ(sprite->get_x(), c.x);
    EXPECT_EQ(sprite->get_y(), c.y);
  }
}

TEST_F(FakePositionKeyframeTest, RunsOnATrackOfItsOwnBesideAPositionAnimation) {
  PositionKeyframe::ROUND = false;
  auto sprite = rt::make<Manual>();
  lerps::test::Counter plainDone, fakeDone;
  // The two runs have different lengths, 4 and 8 frames, so that each callback can be told apart
  // by the frame on which it fires.
  sprite->lerp(rt::make<PositionKeyframe>(40, 0), 4, plainDone.fn());
  sprite->lerp(rt::make<FakePositionKeyframe>(0, 80), 8, fakeDone.fn());
  // Starting the second did not end or retarget the first.
  ASSERT_TRUE(sprite->tracks);
  EXPECT_EQ(sprite->tracks->tracks->size(), 2u);
  for (int i = 0; i < 4; ++i) sprite->advanceFrame(1);
  EXPECT_EQ(plainDone.calls, 1);
  EXPECT_EQ(fakeDone.calls, 0);
  for (int i = 0; i < 4; ++i) sprite->advanceFrame(1);
  EXPECT_EQ(fakeDone.calls, 1);
  // The plain animation aimed at y 0 and the scripted one at 80, so 80 shows that the longer run
  // reached its own target.
  EXPECT_EQ(sprite->get_y(), 80);
}

TEST_F(FakePositionKeyframeTest, BlendsThroughAnyInterpolatorXFirst) {
  std::vector<double> asked;
  // The interpolator is an anonymous object with just an interp field. It ignores the ratio,
  // averages its two ends and answers null when the second is negative: x gives (2 + 4) / 2 = 3,
  // while y, going from 6 to -1, gets null.
  auto byName = rt::anon({{"interp", rt::fn([&](double a, double b, double) {
                             asked.push_back(a);
                             return b < 0 ? rt::Dynamic() : rt::Dynamic((a + b) / 2);
                           })}});
  auto from = rt::make<FakePositionKeyframe>(2, 6);
  rt::Ref<lerps::Keyframe> mid = from->interp(byName, rt::make<FakePositionKeyframe>(4, -1), 0.5);
  auto k = rt::as<FakePositionKeyframe>(mid);
  ASSERT_TRUE(k) << "the blend is a keyframe of the same kind";
  EXPECT_EQ(k->x, 3);
  EXPECT_EQ(k->y, 0) << "a null blend counts as 0";
  // One call per coordinate, x's start value before y's.
  EXPECT_EQ(asked, (std::vector<double>{2, 6}));
}

TEST_F(FakePositionKeyframeTest, CopiesThePositionButNotTheFrame) {
  auto a = rt::make<FakePositionKeyframe>();
  a->setFrame(7);
  auto b = rt::make<FakePositionKeyframe>(5, 9);
  b->setFrame(3);
  a->set(b);
  EXPECT_EQ(a->x, 5);
  EXPECT_EQ(a->y, 9);
  // The frame stays 7 although the source keyframe had 3.
  EXPECT_EQ(a->getFrame(), 7);
  EXPECT_EQ(a->toString().std(), "POS 7 [5,9]");
  // A keyframe that was never given a frame prints 0, and whole numbers print without a decimal
  // part.
  EXPECT_EQ(rt::make<FakePositionKeyframe>(0.5, -2)->toString().std(), "POS 0 [0.5,-2]");
}

TEST_F(FakePositionKeyframeTest, IsMadeAndReadByName) {
  const rt::ClassInfo* cls = rt::ClassInfo::byName(rt::String("com.tamsinvoll.mining.npc.FakePositionKeyframe"));
  ASSERT_TRUE(cls);
  // The arguments are boxed integers, which the constructor must accept for its floating-point
  // coordinates.
  const rt::Dynamic args[] = {rt::Dynamic(3), rt::Dynamic(4)};
  rt::Dynamic k = rt::Dynamic(cls->create(rt::Args(args, 2)));
  EXPECT_EQ(rt::Reflect::field(k, rt::Atom("x")).toFloat(), 3);
  EXPECT_EQ(rt::Reflect::field(k, rt::Atom("y")).toFloat(), 4);
  rt::Reflect::setField(k, rt::Atom("frame"), rt::Dynamic(2));
  EXPECT_EQ(rt::Reflect::field(k, rt::Atom("frame")).toInt(), 2);
  // Methods must be readable as fields too, each giving an object.
  for (const char* m : {"set", "setFromObject", "getFrame", "setFrame", "interp", "apply", "toString"})
    EXPECT_TRUE(rt::Reflect::field(k, rt::Atom(m)).isObject()) << m;
  EXPECT_EQ(rt::make<FakePositionKeyframe>()->x, 0);
}

}  // namespace
