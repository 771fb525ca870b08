// Ambient birds: facing, daylight, hopping and turning within the stretch,
// and the startled flight with its landing.

#include "mining/world/types/Bird.hpp"

#include <cmath>

#include "mining/world/types/AmbientFixture.hpp"

using mining::world::types::Bird;

namespace ambient_test {

// A world object that blocks every mover (and answers the birds' question).
class Post : public mining::world::Object {
 public:
  RT_CLASS(Post)
  Post() = default;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return true; }
};

}  // namespace ambient_test

RT_REGISTER(ambient_test::Post, "tests.ambient.Post", mining::world::Object)
void ambient_test::Post::__reflect(rt::ClassBuilder<Post>&) {}

namespace {

class BirdTest : public ambient_test::AmbientFixture {
 protected:
  // A bird standing at the centre of tile (tx, ty), facing left (scale 1).
  rt::Ref<Bird> bird(int32_t tx, int32_t ty, const std::string& attrs) {
    rolls.push_front(0.9);  // the facing draw: keep the scale
    auto b = rt::make<Bird>(field, tile, element(attrs));
    b->set_x(tx * 16 + 8);
    b->set_y(ty * 16 + 8);
    return b;
  }
  void post(int32_t tx, int32_t ty) {
    auto p = rt::make<ambient_test::Post>();
    p->xPos = tx * 16;
    p->yTile = ty * 16;
    field->addObject(p);
  }
};

TEST_F(BirdTest, ItFacesByChanceReadsItsStretchAndShowsOnlyByDay) {
  rolls = {0.3};
  auto left = rt::make<Bird>(field, tile, element("fromX='2' toX='wide'"));
  EXPECT_EQ(left->get_scaleX(), -1);
  EXPECT_EQ(left->fromX, 2);
  EXPECT_EQ(left->toX, 0);
  EXPECT_EQ(left->animation.std(), "bird.idle");
  EXPECT_FALSE(left->loop);
  EXPECT_EQ(bird(0, 0, "")->get_scaleX(), 1);
  struct Case {
    double hour, alpha;
  };
  for (const Case& c : {Case{4.9, 0}, Case{5, 1}, Case{20, 1}, Case{20.5, 0}}) {
    app->game_time = c.hour;
    auto b = bird(0, 0, "");
    EXPECT_EQ(b->get_alpha(), c.alpha) << c.hour;
    app->game_time = 12;
    b->setAnimation(rt::String("bird.hop"));
    EXPECT_EQ(b->get_alpha(), 1) << c.hour;
  }
}

TEST_F(BirdTest, AfterIdlingItHopsOrTurns) {
  struct Case {
    const char* stretch;
    bool lastHop;
    double roll;
    bool hops;
  };
  const Case cases[] = {
      {"fromX='0' toX='10'", false, 0.1, true},   {"fromX='0' toX='10'", true, 0.6, true},
      {"fromX='0' toX='10'", true, 0.4, false},   {"fromX='5' toX='10'", false, 0.9, false},  // the edge
      {"fromX='0' toX='0'", false, 0.9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stretch) + (c.lastHop ? " after a hop" : "") + " roll " + std::to_string(c.roll));
    auto b = bird(5, 3, c.stretch);
    b->lastHop = c.lastHop;
    rolls = {c.roll};
    b->hop();
    EXPECT_EQ(b->lastHop, c.hops);
    if (!c.hops) {
      EXPECT_EQ(b->get_scaleX(), -1);
      EXPECT_EQ(b->animation.std(), "bird.idle");
      EXPECT_FALSE(moving(*b));
      continue;
    }
    EXPECT_EQ(b->animation.std(), "bird.hop");
    ASSERT_TRUE(moving(*b));
    // One tile forward over exactly the hop's length.
    const int frames = static_cast<int>(std::floor(12 / b->deltaFrame));
    step(*b, frames);
    EXPECT_EQ(b->get_x(), 5 * 16 + 8 - 16);
    EXPECT_FALSE(moving(*b));
    b->advanceFrame(1);  // the animation reports its end on the next step
    EXPECT_EQ(b->animation.std(), "bird.idle");
  }
}

TEST_F(BirdTest, ABlockingNeighbourStartlesAStandingBirdIntoAFlight) {
  auto b = bird(30, 3, "fromX='0' toX='40'");
  post(31, 3);
  b->advanceFrame(1);
  EXPECT_EQ(b->animation.std(), "bird.leap");
  EXPECT_FALSE(b->loop);
  // The leap ends: it climbs one leg forward and up over 100 frames.
  step(*b, 30);
  EXPECT_EQ(b->animation.std(), "bird.fly");
  EXPECT_TRUE(b->loop);
  ASSERT_TRUE(moving(*b));
  const double x0 = 30 * 16 + 8, y0 = 3 * 16 + 8;
  while (moving(*b) && b->get_y() > y0 - Bird::LEG + 0.5) b->advanceFrame(1);
  // The climb ended: placed back a leg before the landing point, it glides down.
  step(*b, 2);
  ASSERT_TRUE(moving(*b));
  step(*b, 100);
  EXPECT_EQ(b->get_x(), x0 - 2 * Bird::LEG);
  EXPECT_EQ(b->get_y(), y0);
  EXPECT_EQ(b->animation.std(), "bird.land");
  step(*b, 30);
  EXPECT_EQ(b->animation.std(), "bird.idle");
}

TEST_F(BirdTest, ALandingOutsideTheStretchOrByAnObjectIsDrawnAgain) {
  struct Case {
    const char* stretch;
    bool postAtLanding;
  };
  for (const Case& c : {Case{"fromX='0' toX='40'", true}, Case{"fromX='30' toX='40'", false}}) {
    SCOPED_TRACE(c.stretch);
    field = rt::make<mining::world::Area>(rt::String("field"));
    field->init();
    auto b = bird(35, 20, c.stretch);
    const double top = 20 * 16 + 8 - Bird::LEG;
    b->set_y(top);  // at the top of the climb, flying
    b->setAnimation(rt::String("bird.fly"));
    b->loop = true;
    b->onComplete = nullptr;
    if (c.postAtLanding) post(static_cast<int32_t>(std::floor((b->get_x() - Bird::LEG) / 16)), 20);
    rolls = {0.5};
    b->land();
    const double t = ((b->toX - b->fromX) * 0.5 + b->fromX) * 16;
    EXPECT_EQ(b->get_x(), t + Bird::LEG);
    step(*b, 100);
    EXPECT_EQ(b->get_x(), t);
    EXPECT_EQ(b->get_y(), top + Bird::LEG);
  }
}

TEST_F(BirdTest, AHoppingBirdFinishesItsHopBeforeItStartles) {
  auto b = bird(5, 3, "fromX='0' toX='10'");
  rolls = {0.9};
  b->hop();
  post(3, 3);
  b->advanceFrame(1);
  EXPECT_EQ(b->animation.std(), "bird.hop");
}

}  // namespace
