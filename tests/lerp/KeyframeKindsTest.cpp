// The ten keyframe kinds: blending per kind through a sprite's track,
// rounding, text forms, defaults by name, the oscillating kinds and the
// colour transform, and the errors the kinds let through.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "LerpTestSupport.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/BounceKeyframe.hpp"
#include "lerp/ColorKeyframe.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/RotationKeyframe.hpp"
#include "lerp/ScaleKeyframe.hpp"
#include "lerp/ShakeKeyframe.hpp"
#include "lerp/XKeyframe.hpp"
#include "lerp/YKeyframe.hpp"
#include "platform/display/Shape.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace lerps;
using lerps::test::LerpTest;
using lerps::test::Manual;
using lerps::test::thrown;
using rt::Ref;

namespace {

using Values = std::vector<double>;

// Reads red, green and blue in that order and leaves out the alpha multiplier and the offsets, so
// a test that cares about those checks them itself.
Values multipliers(const Ref<Manual>& s) {
  auto ct = s->getColorTransform();
  return {ct->redMultiplier, ct->greenMultiplier, ct->blueMultiplier};
}

// The ASSERT returns from this helper, not from the calling test: it keeps the loop from indexing
// past a shorter vector, and the caller carries on. The tolerance absorbs floating-point residue
// such as sin(pi), which is not exactly 0.
void expectNear(const Values& got, const Values& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " value " << i;
}

// One row per kind. The setup runs on a new sprite before its start values are read, and read must
// return its values in the same order as half and end list them.
struct KindCase {
  const char* name;
  std::function<void(Manual&)> setup;
  std::function<Ref<Keyframe>()> target;
  std::function<Values(const Ref<Manual>&)> read;
  Values half;  // after 2 of 4 steps
  Values end;   // after 4 of 4 steps
};

using KeyframeKindsTest = LerpTest;

TEST_F(KeyframeKindsTest, EachKindBlendsFromTheSpriteToItsTarget) {
  // The bounce row captures this by value; its expected values follow 100 + dy * |cos(phase)|,
  // with dy and phase both blended from 0. Half-way the phase is pi / 2, which gives 100; at the
  // end it is pi with dy = -16, which gives 84.
  const double pi = std::numbers::pi;
  std::vector<KindCase> cases = {
      {"alpha", [](Manual& s) { s.set_alpha(0); }, [] { return rt::make<AlphaKeyframe>(1); },
       [](const Ref<Manual>& s) { return Values{s->get_alpha()}; }, {0.5}, {1}},
      {"x", [](Manual& s) { s.set_x(10); }, [] { return rt::make<XKeyframe>(20); },
       [](const Ref<Manual>& s) { return Values{s->get_x()}; }, {15}, {20}},
      {"y", [](Manual& s) { s.set_y(-4); }, [] { return rt::make<YKeyframe>(4); },
       [](const Ref<Manual>& s) { return Values{s->get_y()}; }, {0}, {4}},
      {"position", [](Manual&) {}, [] { return rt::make<PositionKeyframe>(10, -10); },
       [](const Ref<Manual>& s) { return Values{s->get_x(), s->get_y()}; }, {5, -5}, {10, -10}},
      {"scale", [](Manual&) {}, [] { return rt::make<ScaleKeyframe>(3, 0.5); },
       [](const Ref<Manual>& s) { return Values{s->get_scaleX(), s->get_scaleY()}; }, {2, 0.75}, {3, 0.5}},
      // Plain degrees: from 170 to -170 the long way, through 0.
      {"rotation", [](Manual& s) { s.set_rotation(170); }, [] { return rt::make<RotationKeyframe>(-170); },
       [](const Ref<Manual>& s) { return Values{s->get_rotation()}; }, {0}, {-170}},
      {"darken", [](Manual&) {}, [] { return rt::make<DarkenKeyframe>(0); }, multipliers, {0.5, 0.5, 0.5}, {0, 0, 0}},
      {"color", [](Manual&) {}, [] { return rt::make<ColorKeyframe>(0.2, 0.4, 0.6); }, multipliers,
       {0.6, 0.7, 0.8}, {0.2, 0.4, 0.6}},
      // One half-turn of amplitude 2 around (5, 7): the peak at t = 0.5, back
      // on the centre at the end; y (amplitude 0) is never written.
      {"shake", [](Manual& s) { s.set_x(5), s.set_y(7); }, [] { return rt::make<ShakeKeyframe>(1, 2, 0, 5, 7); },
       [](const Ref<Manual>& s) { return Values{s->get_x(), s->get_y()}; }, {7, 7}, {5, 7}},
      // Base 100, height -16, phase pi: on the base line at t = 0.5, up 16 at the end.
      {"bounce", [](Manual& s) { s.set_y(100); }, [pi] { return rt::make<BounceKeyframe>(100, -16, pi); },
       [](const Ref<Manual>& s) { return Values{s->get_y()}; }, {100}, {84}},
  };
  for (const KindCase& c : cases) {
    auto s = rt::make<Manual>();
    c.setup(*s);
    // Read after the setup and before the lerp, so the next check proves that starting a lerp does
    // not by itself move the sprite.
    Values start = c.read(s);
    s->lerp(c.target(), 4);
    expectNear(c.read(s), start, std::string(c.name) + " before the first step");
    // Two steps of one frame out of four put the blend at t = 0.5; for x that is 10 + (20 - 10) *
    // 0.5 = 15.
    s->advanceFrame(1);
    s->advanceFrame(1);
    expectNear(c.read(s), c.half, std::string(c.name) + " half-way");
    s->advanceFrame(1);
    s->advanceFrame(1);
    expectNear(c.read(s), c.end, std::string(c.name) + " at the end");
    // Once its last animation has ended the sprite holds no track set at all, rather than an empty
    // one.
    EXPECT_FALSE(s->tracks) << c.name;
  }
}

// Applies each keyframe directly, without a track, so that the value written is the constructor's
// value and no blending can hide the rounding.
TEST_F(KeyframeKindsTest, RoundingAppliesToPositionsOnly) {
  struct Case {
    const char* name;
    std::function<Ref<Keyframe>(double)> make;
    std::function<double(Manual&)> read;
    bool rounds;
  };
  // Each make is chosen so that the value read back equals v when nothing rounds. The shake's 0.5
  // half-turns give sin(pi / 2) = 1 around centre 0, the bounce's phase 0 gives its full height
  // from base 0, and alpha is scaled by 100 both ways.
  std::vector<Case> cases = {
      {"x", [](double v) { return rt::make<XKeyframe>(v); }, [](Manual& s) { return s.get_x(); }, true},
      {"y", [](double v) { return rt::make<YKeyframe>(v); }, [](Manual& s) { return s.get_y(); }, true},
      {"position x", [](double v) { return rt::make<PositionKeyframe>(v, 0); }, [](Manual& s) { return s.get_x(); }, true},
      {"position y", [](double v) { return rt::make<PositionKeyframe>(0, v); }, [](Manual& s) { return s.get_y(); }, true},
      {"bounce", [](double v) { return rt::make<BounceKeyframe>(0, v, 0); }, [](Manual& s) { return s.get_y(); }, true},
      {"shake", [](double v) { return rt::make<ShakeKeyframe>(0.5, v); }, [](Manual& s) { return s.get_x(); }, false},
      {"alpha", [](double v) { return rt::make<AlphaKeyframe>(v / 100); }, [](Manual& s) { return s.get_alpha() * 100; }, false},
      {"rotation", [](double v) { return rt::make<RotationKeyframe>(v); }, [](Manual& s) { return s.get_rotation(); }, false},
  };
  // Halves go up, towards positive infinity: 10.5 becomes 11 but -2.5 becomes -2, where std::round
  // would give -3.
  struct Value {
    double v, rounded;
  };
  for (const Case& c : cases) {
    for (Value v : {Value{10.5, 11}, Value{-2.5, -2}, Value{2.49, 2}}) {
      for (bool round : {false, true}) {
        // One static switch on PositionKeyframe governs the x, y and bounce kinds as well, so it
        // has to be set before apply runs.
        PositionKeyframe::ROUND = round;
        auto s = rt::make<Manual>();
        c.make(v.v)->apply(s);
        double want = round && c.rounds ? v.rounded : v.v;
        EXPECT_NEAR(c.read(*s), want, 1e-9) << c.name << " " << v.v << " round " << round;
      }
    }
  }
}

TEST_F(KeyframeKindsTest, TextForms) {
  // Returns the keyframe so that a frame number can be set inside the table's initializer; rows
  // built without it show the default frame 0.
  auto framed = [](Ref<Keyframe> k, int32_t f) {
    k->setFrame(f);
    return k;
  };
  struct Case {
    Ref<Keyframe> k;
    const char* text;
  };
  // Shake prints its phase in radians (one half-turn is pi, to 15 significant digits) and its two
  // amplitudes, but not its centre. Bounce prints base and height and leaves out its phase of 3.
  std::vector<Case> cases = {
      {rt::make<PositionKeyframe>(3, 4), "POS 0 [3,4]"},
      {framed(rt::make<AlphaKeyframe>(0.5), 10), "ALPHA 10 0.5"},
      {rt::make<XKeyframe>(3), "X 0 3"},
      {rt::make<YKeyframe>(2.25), "Y 0 2.25"},
      {rt::make<ScaleKeyframe>(), "SCALE 0 [1,1]"},
      {rt::make<RotationKeyframe>(-90), "ROTATION 0 -90"},
      {rt::make<DarkenKeyframe>(), "DARKEN 0 1"},
      {framed(rt::make<ColorKeyframe>(0, 0.5, 1), -3), "COLOR -3 [0,0.5,1]"},
      {rt::make<ShakeKeyframe>(1, 4, 0, 7, 8), "SHAKE 0 3.14159265358979 [4,0]"},
      {rt::make<BounceKeyframe>(1, 2, 3), "BOUNCE 0 [1,2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.k->toString().std(), c.text);
}

// Creates each kind through its registered class name, so the constructor's defaults are tested
// for untyped arguments and not just for C++ callers.
TEST_F(KeyframeKindsTest, DefaultsByNameAndFromNullArguments) {
  struct Case {
    const char* cls;
    std::vector<std::pair<const char*, double>> fields;
  };
  const double pi = std::numbers::pi;
  std::vector<Case> cases = {
      {"AlphaKeyframe", {{"alpha", 1}}},
      {"ColorKeyframe", {{"r", 0}, {"g", 0}, {"b", 0}}},
      {"DarkenKeyframe", {{"darken", 1}}},
      {"ScaleKeyframe", {{"x", 1}, {"y", 1}}},
      {"ShakeKeyframe", {{"ct", 0}, {"dx", 1}, {"dy", 0}, {"sx", 0}, {"sy", 0}}},
      {"PositionKeyframe", {{"x", 0}, {"y", 0}}},
      {"BounceKeyframe", {{"y", 0}, {"dy", 0}, {"bounceCt", 0}}},
      {"RotationKeyframe", {{"rotation", 0}}},
  };
  for (const Case& c : cases) {
    const rt::ClassInfo* ci = rt::ClassInfo::byName(std::string_view(std::string("com.tamsinvoll.lerp.") + c.cls));
    ASSERT_TRUE(ci) << c.cls;
    // Three nulls cover every parameter of most kinds here. The shake has five, so its sx and sy
    // are left out in both passes while ct, dx and dy are null in the second.
    rt::Dynamic nulls[] = {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()};
    // An absent argument and a null one must give the same default, including the non-zero ones
    // such as the shake's dx of 1.
    for (rt::Args args : {rt::Args(), rt::Args(nulls, 3)}) {
      rt::Dynamic k(ci->create(args));
      for (auto& [name, want] : c.fields) EXPECT_EQ(rt::Reflect::field(k, name).toFloat(), want) << c.cls << "." << name;
      EXPECT_EQ(rt::Reflect::field(k, "frame").toInt(), 0);
    }
  }
  // The shake's first argument counts half-turns.
  rt::Dynamic two[] = {rt::Dynamic(2)};
  rt::Dynamic shake(rt::ClassInfo::byName("com.tamsinvoll.lerp.ShakeKeyframe")->create(rt::Args(two, 1)));
  // The argument 2 is stored multiplied by pi, so ct holds radians.
  EXPECT_DOUBLE_EQ(rt::Reflect::field(shake, "ct").toFloat(), 2 * pi);
}

TEST_F(KeyframeKindsTest, ShakeOscillatesAroundItsCentre) {
  auto s = rt::make<Manual>();
  s->set_x(10);
  s->set_y(3);
  // The sprite already stands on the centre (10, 3), so blending the centre changes nothing and
  // the offsets seen are the oscillation alone.
  s->lerp(rt::make<ShakeKeyframe>(2, 4, 0, 10, 3), 4);
  std::vector<double> xs;
  for (int i = 0; i < 4; ++i) {
    s->advanceFrame(1);
    xs.push_back(s->get_x());
    EXPECT_EQ(s->get_y(), 3);
  }
  // Two half-turns over four steps advance the phase by pi / 2 each: the sines 1, 0, -1, 0 times 4
  // around 10 give 14, 10, 6, 10. The amplitude is at full size from the first step.
  expectNear(xs, {14, 10, 6, 10}, "shake n=2");

  // A centre left at the default drifts the sprite to the origin.
  auto d = rt::make<Manual>();
  d->set_x(10);
  d->lerp(rt::make<ShakeKeyframe>(1, 2), 2);
  d->advanceFrame(1);
  EXPECT_NEAR(d->get_x(), 7, 1e-9);  // (10 + 0) / 2 + 2 * sin(pi / 2)
  d->advanceFrame(1);
  // At t = 1 the centre has reached 0 and sin(pi) adds nothing, so the sprite's original 10 is
  // gone.
  EXPECT_NEAR(d->get_x(), 0, 1e-9);
}

TEST_F(KeyframeKindsTest, BounceHopsAndLandsOnItsBaseLine) {
  for (bool round : {false, true}) {
    PositionKeyframe::ROUND = round;
    auto s = rt::make<Manual>();
    s->set_y(50);
    // The phase reaches pi / 2, pi and 1.5 pi at steps 10, 20 and 30, so the sprite is on the base
    // line at the first and last of these. At step 20 the height has grown to two thirds of -16,
    // giving about 39.33, or 39 when rounded.
    s->lerp(rt::make<BounceKeyframe>(50, -16, 1.5 * std::numbers::pi), 30);
    std::vector<double> ys;
    for (int i = 1; i <= 30; ++i) {
      s->advanceFrame(1);
      if (i % 10 == 0) ys.push_back(s->get_y());
    }
    if (round)
      expectNear(ys, {50, 39, 50}, "rounded bounce");
    else
      expectNear(ys, {50, 50 - 16.0 * 2 / 3, 50}, "bounce");
  }
}

TEST_F(KeyframeKindsTest, ColourKindsWriteOnlyTheThreeMultipliers) {
  auto s = rt::make<Manual>();
  platform::geom::ColorTransform start(1, 1, 1, 0.5, 10, 20, 30, 40);
  s->setColorTransform(start);
  // Differs from the transform's alpha multiplier of 0.5 on purpose: the two are kept apart, and
  // both must come through the colour animations unchanged.
  s->set_alpha(0.75);
  s->lerp(rt::make<DarkenKeyframe>(0), 2);
  // Different kinds run on separate tracks, so this does not replace the darken lerp; both write
  // the same three multipliers on each step.
  s->lerp(rt::make<ColorKeyframe>(0.2, 0.4, 0.6), 2);
  for (int i = 0; i < 2; ++i) {
    s->advanceFrame(1);
    auto ct = s->getColorTransform();
    EXPECT_EQ(ct->alphaMultiplier, 0.5);
    EXPECT_EQ(ct->redOffset, 10);
    EXPECT_EQ(ct->blueOffset, 30);
    EXPECT_EQ(ct->alphaOffset, 40);
  }
  // The colour track was started after the darken track, so it is applied last.
  expectNear(multipliers(s), {0.2, 0.4, 0.6}, "colour after darken");
  EXPECT_EQ(s->get_alpha(), 0.75);

  // The darken blend starts from the red multiplier; blue follows it at once.
  auto d = rt::make<Manual>();
  d->setColorTransform(platform::geom::ColorTransform(0.5, 0.8, 1));
  d->lerp(rt::make<DarkenKeyframe>(0), 2);
  d->advanceFrame(1);
  // Half-way from red's 0.5 to 0 is 0.25 for all three. Blending each channel from its own start
  // would have given 0.4 for green and 0.5 for blue.
  expectNear(multipliers(d), {0.25, 0.25, 0.25}, "darken from red");

  // Writes the multipliers at once, without a frame passing, although the darken lerp on this
  // sprite still has a step to go.
  DarkenKeyframe::setDarkness(d, 1);
  expectNear(multipliers(d), {1, 1, 1}, "setDarkness");
}

TEST_F(KeyframeKindsTest, InterpolatorIsAnyObjectWithInterp) {
  auto a = rt::make<XKeyframe>(0);
  auto b = rt::make<XKeyframe>(10);
  auto track = rt::make<LerpTrack>(XKeyframe::__staticClass().value());
  // The receiver is the start and the second argument the target: 0 + (10 - 0) * 0.25 = 2.5.
  EXPECT_EQ(rt::cast<XKeyframe>(a->interp(track, b, 0.25))->x, 2.5);
  EXPECT_EQ(track->interp(2, 4, 0.5), 3);

  // A record offering interp(a, b, t) by name serves as well.
  auto half = rt::anon({{"interp", rt::fn([](double x, double y, double) { return (x + y) / 2 + 1; })}});
  // (0 + 10) / 2 + 1 = 6. The added 1 and the ignored t make the result differ from the linear 9,
  // which proves that the record's own function was called.
  EXPECT_EQ(rt::cast<XKeyframe>(a->interp(half, b, 0.9))->x, 6);
}

TEST_F(KeyframeKindsTest, ErrorsPassThrough) {
  auto s = rt::make<Manual>();
  auto shape = rt::make<platform::display::Shape>();
  // A working interpolator, so that rows passing it fail because of the other keyframe and not
  // because of the track.
  auto track = rt::make<LerpTrack>(XKeyframe::__staticClass().value());
  auto x = rt::make<XKeyframe>(1);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* text;
  };
  // An empty text means that the call must not throw. The x kind accepts a plain shape, while
  // alpha and rotation refuse one with a cast error.
  std::vector<Case> cases = {
      {"set of another kind", [&] { rt::make<AlphaKeyframe>()->set(x); }, "Invalid Cast"},
      {"interp with another kind", [&] { x->interp(track, rt::make<YKeyframe>(), 0.5); }, "Invalid Cast"},
      {"set with null", [&] { x->set(nullptr); }, "Null Object Reference"},
      {"apply to null", [&] { x->apply(nullptr); }, "Null Object Reference"},
      {"null interpolator", [&] { x->interp(nullptr, x, 0.5); }, "Null Object Reference"},
      {"interp with null", [&] { x->interp(track, nullptr, 0.5); }, "Null Object Reference"},
      {"interpolator without interp", [&] { x->interp(rt::anon({}), x, 0.5); }, "Null Function Pointer"},
      {"alpha on a shape", [&] { rt::make<AlphaKeyframe>()->apply(shape); }, "Invalid Cast"},
      {"rotation from a shape", [&] { rt::make<RotationKeyframe>()->setFromObject(shape); }, "Invalid Cast"},
      {"x on a shape is fine", [&] { x->apply(shape); }, ""},
      {"lerp of null", [&] { s->lerp(nullptr, 3); }, "Null Object Reference"},
  };
  for (const Case& c : cases) EXPECT_EQ(thrown(c.call), c.text) << c.name;
}

}  // namespace
