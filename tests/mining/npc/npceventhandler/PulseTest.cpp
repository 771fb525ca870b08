// The idle loops of staged sprites: the pulse swings alpha between 0.5 and
// 0.75 over 40-frame legs, the bob a tile up and back over 120-frame legs,
// each leg starting the other; only the exact text "true" asks for a loop;
// the first leg starts at a random phase; a tween of the same kind ends a
// loop; a dropped sprite leaves nothing alive, nor do the tracks a leg reuses.
#include <gtest/gtest.h>

#include <string>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/world/ObjectDarkenKeyframe.hpp"
#include "mining/npc/support/CommandFixtureA.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::npc::NPCEventHandler;

double fixedPhase() { return 0.5; }
double lateStart() { return 0.9; }

class NPCEventHandlerPulseTest : public npctest::CommandFixtureA {
 protected:
  void SetUp() override {
    CommandFixtureA::SetUp();
    NPCEventHandler::phaseRandom = &fixedPhase;
    sprite = rt::make<lerps::LerpSpriteFL>();
  }
  void TearDown() override {
    NPCEventHandler::phaseRandom = nullptr;
    sprite = nullptr;
    CommandFixtureA::TearDown();
  }
  static rt::Ref<lerps::LerpTrack> trackOf(const rt::Ref<lerps::LerpSpriteFL>& s, const rt::ClassInfo& kind) {
    if (!s->tracks || !s->tracks->tracks) return nullptr;
    const rt::Ref<lerps::LerpTrack>* t = s->tracks->tracks->find(lerps::Tracks::keyOf(kind));
    return t && *t && (*t)->to ? *t : nullptr;
  }
  static void step(const rt::Ref<lerps::LerpSpriteFL>& s, int frames) {
    for (int i = 0; i < frames; ++i) s->advanceFrame(1);
  }
  rt::Ref<lerps::LerpSpriteFL> sprite;
};

TEST_F(NPCEventHandlerPulseTest, EachLegEndsAtItsValueAndStartsTheOther) {
  struct Case {
    const char* name;
    void (*start)(const rt::Ref<rt::Object>&);
    bool alpha;
    double start_value;
    int frames_per_leg;
    double after_one, after_two, after_three;
  } cases[] = {
      {"pulse", &NPCEventHandler::alphaPulse1, true, 0.5, 40, 0.75, 0.5, 0.75},
      {"pulse from its second leg", &NPCEventHandler::alphaPulse2, true, 1, 40, 0.5, 0.75, 0.5},
      {"bob", &NPCEventHandler::bob1, false, 100, 120, 84, 100, 84},
      {"bob from its second leg", &NPCEventHandler::bob2, false, 100, 120, 116, 100, 116},
  };
  for (const Case& c : cases) {
    auto s = rt::make<lerps::LerpSpriteFL>();
    auto read = [&] { return c.alpha ? s->get_alpha() : s->get_y(); };
    if (c.alpha)
      s->set_alpha(c.start_value);
    else
      s->set_y(c.start_value);
    c.start(s);
    step(s, c.frames_per_leg / 2);
    EXPECT_NEAR(read(), (c.start_value + c.after_one) / 2, c.alpha ? 0.01 : 0.51) << c.name << ": halfway through the first leg";
    step(s, c.frames_per_leg - c.frames_per_leg / 2);
    EXPECT_DOUBLE_EQ(read(), c.after_one) << c.name;
    step(s, c.frames_per_leg);
    EXPECT_DOUBLE_EQ(read(), c.after_two) << c.name;
    step(s, c.frames_per_leg);
    EXPECT_DOUBLE_EQ(read(), c.after_three) << c.name;
    EXPECT_TRUE(s->tracks) << c.name << ": the loop goes on";
  }
}

TEST_F(NPCEventHandlerPulseTest, OnlyTheTextTrueStartsALoop) {
  struct Case {
    const char* element;
    bool pulse, bob;
  } cases[] = {
      {"<t alphaPulse='true'/>", true, false},   {"<t bob='true'/>", false, true},
      {"<t alphaPulse='true' bob='true'/>", true, true}, {"<t alphaPulse='yes' bob='TRUE'/>", false, false},
      {"<t alphaPulse='1'/>", false, false},     {"<t/>", false, false},
  };
  for (const Case& c : cases) {
    auto s = rt::make<lerps::LerpSpriteFL>();
    s->set_alpha(0);
    s->set_y(40);
    rt::Ref<rt::Xml> element = rt::Xml::parseElement(rt::String(c.element));
    rt::Ref<rt::Object> out = NPCEventHandler::handleAnimations(s, element);
    EXPECT_EQ(out.get(), s.get()) << c.element << ": the sprite itself comes back";
    EXPECT_EQ(static_cast<bool>(trackOf(s, lerps::AlphaKeyframe::__staticClass())), c.pulse) << c.element;
    EXPECT_EQ(static_cast<bool>(trackOf(s, lerps::YKeyframe::__staticClass())), c.bob) << c.element;
    // The pulse sets the alpha to 0.5 before its first leg; nothing else
    // changes the sprite at once.
    EXPECT_DOUBLE_EQ(s->get_alpha(), c.pulse ? 0.5 + 0.25 * (19.5 / 40) : 0) << c.element;
    EXPECT_NEAR(s->get_y(), c.bob ? 40 - 16 * (59.5 / 120) : 40, 0.5) << c.element;
  }
  // Not a keyframe sprite, or no element: nothing, and the value comes back.
  auto plain = rt::make<platform::display::Sprite>();
  EXPECT_EQ(NPCEventHandler::handleAnimations(plain, rt::Xml::parseElement(rt::String("<t bob='true'/>"))).get(),
            plain.get());
  EXPECT_EQ(NPCEventHandler::handleAnimations(sprite, nullptr).get(), sprite.get());
  EXPECT_FALSE(sprite->tracks);
}

TEST_F(NPCEventHandlerPulseTest, TheRandomStartShortensTheFirstLegOnly) {
  sprite->set_y(100);
  NPCEventHandler::bob1(sprite);
  NPCEventHandler::advanceTrack(sprite, lerps::YKeyframe::__staticClass().value(), 120);
  rt::Ref<lerps::LerpTrack> first = trackOf(sprite, lerps::YKeyframe::__staticClass());
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->frame, 59.5);  // (120 - 1) x 0.5
  // The first leg ends 120 - 59.5 frames later, at the top; the next leg is whole.
  step(sprite, 60);
  EXPECT_DOUBLE_EQ(sprite->get_y(), 84);
  step(sprite, 120);
  EXPECT_DOUBLE_EQ(sprite->get_y(), 100);

  // A step past the leg's end runs its completion: the next leg starts.
  NPCEventHandler::phaseRandom = &lateStart;
  auto s = rt::make<lerps::LerpSpriteFL>();
  s->set_alpha(0.5);
  NPCEventHandler::alphaPulse1(s);
  NPCEventHandler::advanceTrack(s, lerps::AlphaKeyframe::__staticClass().value(), 100);
  EXPECT_DOUBLE_EQ(s->get_alpha(), 0.75);
  rt::Ref<lerps::LerpTrack> next = trackOf(s, lerps::AlphaKeyframe::__staticClass());
  ASSERT_TRUE(next);
  EXPECT_DOUBLE_EQ(rt::cast<lerps::AlphaKeyframe>(next->to)->alpha, 0.5);
  EXPECT_DOUBLE_EQ(next->frame, 0);

  // No track of the kind: nothing.
  auto idle = rt::make<lerps::LerpSpriteFL>();
  NPCEventHandler::advanceTrack(idle, lerps::AlphaKeyframe::__staticClass().value(), 40);
  EXPECT_FALSE(idle->tracks);
}

TEST_F(NPCEventHandlerPulseTest, ATweenOfTheSameKindEndsTheLoop) {
  auto vars = scriptVars();
  vars->set(rt::String("s"), rt::Dynamic(sprite));
  rt::Ref<rt::Xml> element = rt::Xml::parseElement(rt::String("<t alphaPulse='true' bob='true'/>"));
  NPCEventHandler::handleAnimations(sprite, element);
  EXPECT_FALSE(run(handler("<s/>", vars), "<lerp object='s' frames='10' alpha='1' modal='false'/>"));
  step(sprite, 10);
  EXPECT_DOUBLE_EQ(sprite->get_alpha(), 1);
  EXPECT_FALSE(trackOf(sprite, lerps::AlphaKeyframe::__staticClass())) << "the pulse ended with the tween";
  step(sprite, 200);
  EXPECT_DOUBLE_EQ(sprite->get_alpha(), 1);
  EXPECT_TRUE(trackOf(sprite, lerps::YKeyframe::__staticClass())) << "the bob goes on";
}

TEST_F(NPCEventHandlerPulseTest, ADroppedLoopingSpriteLeavesNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  rt::Ref<rt::Xml> element = rt::Xml::parseElement(rt::String("<t alphaPulse='true' bob='true'/>"));
  testsupport::expectNoLiveGrowth([&] {
    auto s = rt::make<lerps::LerpSpriteFL>();
    NPCEventHandler::handleAnimations(s, element);
    step(s, 300);  // several legs of each loop
  });
}

TEST_F(NPCEventHandlerPulseTest, ReusedTracksKeepNoReferencesAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // A keyframe that holds its object: the finished track must not keep it
  // for reuse, or object, sprite and track would hold each other unseen.
  testsupport::expectNoLiveGrowth([&] {
    auto s = rt::make<lerps::LerpSpriteFL>();
    auto o = rt::make<npctest::Dummy>();
    o->renderer = s;
    s->lerp(rt::make<mining::world::ObjectDarkenKeyframe>(o, 0.5), 2);
    s->lerp(rt::make<lerps::AlphaKeyframe>(0.5), 2, rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }));
    step(s, 3);
    s->lerp(rt::make<lerps::AlphaKeyframe>(1), 2);  // keeps the set (and its kept tracks) alive a while
  });
}

}  // namespace
