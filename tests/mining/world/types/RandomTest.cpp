// Wandering ambient animations: their animation, facing and pulse, and the
// walk within the stretch.

#include "mining/world/types/Random.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/world/types/AmbientFixture.hpp"

using mining::world::types::Random;

namespace {

class RandomTest : public ambient_test::AmbientFixture {
 protected:
  // A creature at the centre-left of column `column` of row 2, facing left.
  rt::Ref<Random> creature(int32_t column, const std::string& attrs) {
    rolls.push_front(0.9);  // the facing draw
    auto r = rt::make<Random>(field, tile, element(attrs));
    r->set_x(column * 16);
    r->set_y(32);
    return r;
  }
  static int32_t column(Random& r) { return static_cast<int32_t>(std::floor(r.get_x() / 16 + 0.5)); }
};

TEST_F(RandomTest, ItPlaysItsAnimationAndPulsesWhenItFades) {
  auto plain = creature(0, "");
  EXPECT_EQ(plain->animation.std(), "bird.idle");
  EXPECT_TRUE(plain->loop);
  EXPECT_EQ(plain->get_alpha(), 1);
  EXPECT_EQ(plain->get_scaleX(), 1);
  rolls = {0.2};
  auto faded = rt::make<Random>(field, tile, element("animation='bird.flutter' fade='true'"));
  EXPECT_EQ(faded->animation.std(), "bird.flutter");
  EXPECT_EQ(faded->get_scaleX(), -1);
  EXPECT_EQ(faded->get_alpha(), 0.5);
  ambient_test::AmbientFixture::step(*faded, 40);
  EXPECT_NEAR(faded->get_alpha(), 0.75, 1e-9);
  ambient_test::AmbientFixture::step(*faded, 40);
  EXPECT_NEAR(faded->get_alpha(), 0.5, 1e-9);
}

TEST_F(RandomTest, WithAOneColumnStretchItPacesToTheNeighbourAndBack) {
  auto r = creature(3, "fromX='3' toX='3'");
  const int32_t expected[] = {4, 3, 4, 3};
  for (int32_t c : expected) {
    step(*r, 40);
    EXPECT_EQ(column(*r), c);
  }
}

TEST_F(RandomTest, EveryThirtyTwoStepsItMayTurn) {
  struct Case {
    double roll;
    double scale;  // after the 32nd step began
  };
  for (const Case& c : {Case{0.4, -1}, Case{0.6, 1}}) {
    auto r = creature(50, "fromX='0' toX='100'");
    r->tiles = 1;
    rolls = {c.roll};
    r->advanceFrame(1);
    EXPECT_EQ(r->get_scaleX(), c.scale) << c.roll;
    EXPECT_EQ(r->tiles, Random::TURN_STEPS);
  }
  // A plain step counts down and walks forward (left while the scale is 1).
  auto r = creature(50, "fromX='0' toX='100'");
  step(*r, 40);
  EXPECT_EQ(column(*r), 49);
  EXPECT_EQ(r->tiles, Random::TURN_STEPS - 1);
}

}  // namespace
