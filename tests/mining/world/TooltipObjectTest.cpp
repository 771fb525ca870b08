// Tooltip objects: the key hint shown while the player stands over them,
// the highlight on their darkness, and stepping into talking position.

#include "mining/world/TooltipObject.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSprite.hpp"
#include "runtime/Anon.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/world/ObjectDarkenKeyframe.hpp"
#include "mining/world/support/RideFixture.hpp"

using mining::world::ObjectDarkenKeyframe;
using ridetest::Prop;

namespace {

class TooltipObjectTest : public ridetest::RideFixture {
 protected:
  void TearDown() override {
    mining::Main::ALLOW_FLASH = true;
    RideFixture::TearDown();
  }
  // A prop with a renderer of its own that the test steps.
  static rt::Ref<Prop> shown(double x = -48, double y = 16) {
    auto p = rt::make<Prop>(x, y);
    p->renderer = rt::make<lerps::LerpSprite>();
    return p;
  }
};

TEST_F(TooltipObjectTest, EnteringShowsTheSelectHintThatFadesIn) {
  auto p = shown();
  p->action = rt::Dynamic(rt::String("Talk"));
  p->onEnter(nullptr);
  auto t = rt::as<mining::ui::KeyTooltip>(p->tooltip);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->key.std(), "select");
  EXPECT_EQ(t->message->get().toString().std(), "Talk");
  EXPECT_TRUE(t->button->behind);
  EXPECT_EQ(t->get_x(), 128 + 8);  // asked at 128, moved right to make room for the key glyph
  EXPECT_EQ(t->get_y(), 16);
  EXPECT_EQ(t->get_alpha(), 0);
  t->advanceFrame(10);
  EXPECT_DOUBLE_EQ(t->get_alpha(), 1);
}

TEST_F(TooltipObjectTest, WithHotkeysAllowedTheHintWaitsTwentyFramesFirst) {
  auto me = player(0, 0, true);
  me->state->flags->set(rt::String("allow_hotkeys"), true);
  auto p = shown();
  p->showTooltip(rt::String("select"), rt::make<orvex::common::mutables::Mutable>());
  auto t = p->tooltip;
  t->advanceFrame(20);
  EXPECT_EQ(t->get_alpha(), 0);
  t->advanceFrame(10);
  EXPECT_DOUBLE_EQ(t->get_alpha(), 1);
}

TEST_F(TooltipObjectTest, ASecondHintFadesInWhileTheFirstFadesOut) {
  auto p = shown();
  p->showTooltip(rt::String("select"), rt::make<orvex::common::mutables::Mutable>());
  auto first = p->tooltip;
  first->advanceFrame(10);
  p->showTooltip(rt::String("select"), rt::make<orvex::common::mutables::Mutable>());
  auto second = p->tooltip;
  EXPECT_NE(first.get(), second.get());
  first->advanceFrame(5);
  second->advanceFrame(5);
  EXPECT_DOUBLE_EQ(first->get_alpha(), 0.5);
  EXPECT_DOUBLE_EQ(second->get_alpha(), 0.5);
  p->hideTooltip();
  EXPECT_FALSE(p->tooltip);
  p->hideTooltip();  // none: nothing happens
  EXPECT_FALSE(p->tooltip);
}

TEST_F(TooltipObjectTest, TheHighlightFollowsFlashingAndLeavingStartsFromWhereItGot) {
  struct Case {
    bool flash;
    int enterFrames;   // frames stepped between entering and leaving
    double reached;    // darkness when the player leaves
    double afterHalf;  // 5 frames after leaving
  };
  for (const Case& c : {Case{true, 10, 1.5, 1.25}, Case{true, 4, 1.2, 1.1}, Case{false, 10, 1.0, 1.0}}) {
    SCOPED_TRACE(c.enterFrames);
    mining::Main::ALLOW_FLASH = c.flash;
    auto p = shown();
    p->onEnter(nullptr);
    EXPECT_FALSE(p->tooltip);  // no action: no hint
    p->renderer->advanceFrame(c.enterFrames);
    EXPECT_DOUBLE_EQ(p->darkness, c.reached);
    p->onExit(nullptr);
    p->renderer->advanceFrame(5);
    EXPECT_DOUBLE_EQ(p->darkness, c.afterHalf);
    p->renderer->advanceFrame(5);
    EXPECT_DOUBLE_EQ(p->darkness, 1.0);
  }
}

TEST_F(TooltipObjectTest, DarkenKeyframeIgnoresTheSpriteAndANullBlendGivesOne) {
  auto p = shown();
  ObjectDarkenKeyframe k(p, 0.5);
  k.apply(nullptr);
  EXPECT_EQ(p->darkness, 0.5);
  ObjectDarkenKeyframe from(nullptr);
  from.set(rt::make<ObjectDarkenKeyframe>(p, 2.0));
  EXPECT_EQ(from.object.get(), static_cast<mining::world::BaseObject*>(p.get()));
  EXPECT_EQ(from.darken, 2.0);
  from.setFromObject(nullptr);
  EXPECT_EQ(from.darken, 0.5);
  from.setFrame(3);
  EXPECT_EQ(from.toString().std(), "DARKEN 3 0.5");

  // An interpolator whose interp answers null.
  auto silent = rt::make<rt::Anon>();
  silent->set(rt::Atom("interp"), rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }, 3)));
  auto mid = rt::as<ObjectDarkenKeyframe>(from.interp(silent, rt::make<ObjectDarkenKeyframe>(p, 1.5), 0.5));
  ASSERT_TRUE(mid);
  EXPECT_DOUBLE_EQ(mid->darken, 1.0);
  EXPECT_EQ(mid->frame, 0);
  EXPECT_EQ(mid->object.get(), from.object.get());
  EXPECT_ANY_THROW(from.set(nullptr));
  EXPECT_ANY_THROW(from.set(rt::make<lerps::AlphaKeyframe>(1.0)));
}

TEST_F(TooltipObjectTest, MoveTalkStepsInFrontOfThePlayerItFaces) {
  auto a = area();
  auto me = player(100, 16);
  me->_width = 16;
  auto p = rt::make<Prop>(-48, 16);
  a->addObject(p);
  p->moveTalk(me, 0.75);  // no renderers: nothing at all
  EXPECT_TRUE(p->hooks.empty());
  EXPECT_EQ(p->xPos, -48);

  p->renderer = rt::make<lerps::LerpSprite>();
  me->renderer = rt::make<lerps::LerpSprite>();
  me->renderer->set_scaleX(-1);  // facing right
  // Column 7 has no ground under it: the object only turns.
  p->moveTalk(me, 0.75);
  EXPECT_EQ(p->hooks, std::vector<std::string>{"onMoveTalk"});
  EXPECT_EQ(p->renderer->get_scaleX(), 1);
  EXPECT_EQ(p->xPos, -48);
  a->setTile(7, 2, mining::world::Area::BASE_LAYER, a->addTileIndex(rt::String("stone")));
  const double before = p->renderer->get_x();
  p->moveTalk(me, 0.75);
  EXPECT_EQ(p->xPos, 112);  // floor(100 + 16 x 0.75 + 0.5)
  // The sprite slides there over 5 frames.
  EXPECT_EQ(p->renderer->get_x(), before);
  p->renderer->advanceFrame(5);
  EXPECT_NE(p->renderer->get_x(), before);
}

}  // namespace

namespace {

// Blended darken keyframes are reused between frames, but never one that
// someone still holds.
TEST_F(TooltipObjectTest, AHeldDarkenBlendKeepsItsValueWhenTheNextIsMade) {
  auto p = shown();
  auto from = rt::make<ObjectDarkenKeyframe>(p, 0.0);
  auto to = rt::make<ObjectDarkenKeyframe>(p, 1.0);
  auto linear = rt::make<rt::Anon>();
  linear->set(rt::Atom("interp"), rt::Dynamic(rt::nativeFunction(
                                      [](rt::Args a) {
                                        const double x = a[0].toFloat(), y = a[1].toFloat(), t = a[2].toFloat();
                                        return rt::Dynamic(x + (y - x) * t);
                                      },
                                      3)));
  auto held = rt::as<ObjectDarkenKeyframe>(from->interp(linear, to, 0.25));
  held->setFrame(7);
  auto next = rt::as<ObjectDarkenKeyframe>(from->interp(linear, to, 0.75));
  ASSERT_TRUE(held && next);
  EXPECT_NE(held.get(), next.get());
  EXPECT_DOUBLE_EQ(held->darken, 0.25);
  EXPECT_DOUBLE_EQ(next->darken, 0.75);
  // Let go of, the blend is made again in place: a fresh value and frame 0.
  const ObjectDarkenKeyframe* before = next.get();
  next = nullptr;
  auto again = rt::as<ObjectDarkenKeyframe>(from->interp(linear, to, 0.5));
  EXPECT_EQ(again.get(), before);
  EXPECT_DOUBLE_EQ(again->darken, 0.5);
  EXPECT_EQ(again->frame, 0);
  EXPECT_EQ(again->object.get(), static_cast<mining::world::BaseObject*>(p.get()));
}

}  // namespace
