// Scripted movements: the seek and circle steps, their start events, and
// the lifetime rules of the holder (replaced, killed, paused, no player).

#include "mining/world/Movement.hpp"

#include <cmath>

#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/support/RideFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "lerp/LerpSprite.hpp"

using mining::world::Movement;
using mining::world::MovementEvent;
using ridetest::Prop;

namespace {

// Each test builds its own area and puts props in it by hand. Frames are driven by calling
// enter_frame or by dispatching the stage event, so each expected position follows from a known
// number of frames.
class MovementTest : public ridetest::RideFixture {
 protected:
  // A prop at (x, y) in `a`.
  static rt::Ref<Prop> placed(const rt::Ref<mining::world::Area>& a, double x, double y) {
    // A prop's position is its top left corner. Its centre lies 8 pixels further along both axes,
    // which the circle test relies on.
    auto p = rt::make<Prop>(x, y);
    a->addObject(p);
    return p;
  }
};

// Calls the static step directly, without a movement object or a local player, so each row is one
// isolated step.
TEST_F(MovementTest, SeekStepsTowardTheGoal) {
  struct Case {
    const char* name;
    int32_t loop;
    double ox, oy, tx, ty;  // object and target positions
    double offX, offY, catchUp, step, delta;
    double scaleX;  // target renderer's horizontal scale; 0: no renderer
    double wantX, wantY, wantCt;
  };
  // With catchUp 32 and the goal 64 pixels away, the step of 2 is doubled, so -40 becomes -36;
  // with -1 the step stays constant at any distance. In the seam rows the area loops after 10
  // tiles, or 160 pixels: from 150 to 2 is 148 pixels back but only 12 across the seam, so the
  // object goes up to 151.
  const Case cases[] = {
      {"within a pixel: stays, remainder dropped", -1, -40, 16, -39, 16, 0, 0, -1, 2, 1, 0, -40, 16, 0},
      {"constant step", -1, -40, 16, 24, 16, 0, 0, -1, 2, 1, 0, -38, 16, 0},
      {"catch-up doubles at twice the distance", -1, -40, 16, 24, 16, 0, 0, 32, 2, 1, 0, -36, 16, 0},
      {"delta scales the step", -1, -40, 16, 24, 16, 0, 0, -1, 2, 2, 0, -36, 16, 0},
      {"vertical", -1, 0, -64, 0, 0, 0, 0, -1, 3, 1, 0, 0, -61, 0},
      {"offset follows a target facing left", -1, 0, 0, 100, 0, 20, 0, -1, 1, 1, 1, 1, 0, 0},
      {"offset mirrored for a target facing right", -1, 200, 0, 100, 0, 20, 0, -1, 1, 1, -1, 199, 0, 0},
      {"seam: the short way across", 10, 150, 0, 2, 0, 0, 0, -1, 1, 1, 0, 151, 0, 0},
      {"seam: the short way back", 10, 2, 0, 150, 0, 0, 0, -1, 1, 1, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = area(c.loop);
    auto mover = placed(a, c.ox, c.oy);
    auto target = placed(a, c.tx, c.ty);
    // Only the two rows about facing need a renderer, since the direction is read from the sign of
    // its scale.
    if (c.scaleX != 0) {
      target->renderer = rt::make<lerps::LerpSprite>();
      target->renderer->set_scaleX(c.scaleX);
    }
    // The 0.5 is the remainder carried in from an earlier frame; the call returns the one to carry
    // on.
    const double ct = Movement::_seek(target, c.offX, c.offY, c.catchUp, c.step, mover, 0.5, c.delta);
    EXPECT_EQ(mover->xPos, c.wantX);
    EXPECT_EQ(mover->yTile, c.wantY);
    // The remainder is compared only where the object stayed put. That is the first row, where the
    // 0.5 passed in must come back as 0.
    if (c.wantX == c.ox && c.wantY == c.oy) {
      EXPECT_EQ(ct, c.wantCt);
    }
  }
}

TEST_F(MovementTest, SubPixelSeekMovesOnePixelEveryFourthFrame) {
  player(0, 0, true);
  auto a = area();
  auto mover = placed(a, 0, 0);
  auto target = placed(a, 400, 300);  // both axes: 0.2 and 0.15 pixel per frame at step 0.25
  // Speed is in tiles a second: 3.75 x 16 pixels / 60 frames gives 1 pixel a frame, so this
  // expression gives 0.25. The goal is 500 pixels away (400 by 300), which splits the step into
  // 0.2 and 0.15.
  Movement::seek(mover, target, 0.25 * 60 / 16);
  std::vector<int32_t> xs, ys;
  for (int i = 0; i < 20; ++i) {
    mover->movement->enter_frame(1);
    xs.push_back(mover->xPos);
    ys.push_back(mover->yTile);
  }
  // Index i holds the position after i + 1 frames. After four frames x has gathered only 0.8, so
  // the object still shows 0; the fraction must survive between frames or it would never move.
  EXPECT_EQ(xs[3], 0);
  EXPECT_EQ(xs[4], 1);   // 5 x 0.2
  EXPECT_EQ(xs[10], 2);  // 11 x 0.2
  EXPECT_EQ(ys[5], 0);
  EXPECT_EQ(ys[6], 1);   // 7 x 0.15
  EXPECT_EQ(ys[13], 2);  // 14 x 0.15
}

TEST_F(MovementTest, ARiddenVehicleIsFollowedInsteadOfItsRider) {
  player(0, 0, true);
  auto a = area();
  auto mover = placed(a, 0, 0);
  auto rider = player(-500, 0);
  a->addObject(rider);
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  car->setPosition(300, 0);
  a->addObject(car);
  rider->set_vehicle(car);
  // The rider is to the left and its vehicle to the right, so the sign of the move tells which one
  // was followed: +4 is a whole step toward the car.
  Movement::_seek(rider, 0, 0, -1, 4, mover, 0, 1);
  EXPECT_EQ(mover->xPos, 4);
}

TEST_F(MovementTest, SeekAnnouncesItselfAndANullTargetDoesNothing) {
  auto a = area();
  auto mover = placed(a, 0, 0);
  auto target = placed(a, 64, 0);
  rt::Ref<MovementEvent> seen;
  mover->addEventListener(Movement::MOVEMENT_SEEK, rt::nativeFunction([&](rt::Args args) {
                            seen = args[0].cast<MovementEvent>();
                            return rt::Dynamic();
                          }, 1));
  // The listener is already attached here, so a null target is shown to raise no event as well as
  // to create no movement.
  Movement::seek(mover, nullptr, 3);
  EXPECT_FALSE(seen);
  EXPECT_FALSE(mover->movement);
  Movement::seek(mover, target, 3, false, 5, -6, 40);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->otarget.get(), target.get());
  EXPECT_EQ(seen->speed, 3);
  EXPECT_EQ(seen->offX, 5);
  EXPECT_EQ(seen->offY, -6);
  // For a seek the event's data carries the catch-up distance; for a circle the same field carries
  // the starting angle.
  EXPECT_EQ(seen->data, 40);
  EXPECT_EQ(seen->radius, 0);
  EXPECT_TRUE(mover->movement);
}

TEST_F(MovementTest, CircleStartsAtTheGivenAngleOrTheBearingItHas) {
  player(0, 0, true);
  auto a = area();
  auto target = placed(a, -100, 50);  // centre (-92, 58)
  auto east = placed(a, 0, 50);       // centre (8, 58): bearing 0
  rt::Ref<MovementEvent> seen;
  east->addEventListener(Movement::MOVEMENT_CIRCLE, rt::nativeFunction([&](rt::Args args) {
                           seen = args[0].cast<MovementEvent>();
                           return rt::Dynamic();
                         }, 1));
  // The radius is in tiles. Both centres have y 58, so the bearing is 0 and the new centre is -92
  // + 32 = -60, which puts the left edge at -68.
  Movement::circle(east, target, 2, 6);
  ASSERT_TRUE(seen);
  EXPECT_DOUBLE_EQ(seen->data, 0);
  EXPECT_EQ(seen->radius, 2);
  // Placed at once on the circle of 32 pixels, centre at (-60, 58).
  EXPECT_EQ(east->xPos, -68);
  EXPECT_EQ(east->yTile, 50);

  auto south = placed(a, 0, 0);
  // A given angle overrides the bearing. Y grows downward, so a quarter turn puts the prop 16
  // pixels below the target's centre, at 58 + 16 = 74.
  Movement::circle(south, target, 1, 6, false, 0, 0, rt::Dynamic(M_PI / 2));
  EXPECT_EQ(south->xPos, -100);  // centre (-92, 74)
  EXPECT_EQ(south->yTile, 66);
  // A tenth of a radian a frame at speed 6; a step places by the angle it
  // starts with.
  south->movement->enter_frame(5);
  EXPECT_EQ(south->xPos, -100);
  south->movement->enter_frame(5);
  // The second step uses the angle left by the first, a quarter turn plus 0.5. That gives -92 -
  // 7.67 - 8 = -107.67, rounded to -108.
  EXPECT_EQ(south->xPos, static_cast<int32_t>(std::floor(-92 + std::cos(M_PI / 2 + 0.5) * 16 - 8 + 0.5)));
}

TEST_F(MovementTest, ANewMovementKillsTheOldAndKillingTwiceIsHarmless) {
  player(0, 0, true);
  auto a = area();
  auto mover = placed(a, 0, 0);
  auto target = placed(a, 200, 0);
  Movement::seek(mover, target, 3.75);
  rt::Ref<Movement> first = mover->movement;
  Movement::seek(mover, target, 7.5);
  // Starting a new movement clears the old one's object, which is how a dead movement is
  // recognised.
  EXPECT_FALSE(first->object);
  EXPECT_NE(mover->movement.get(), first.get());
  first->enter_frame(1);  // dead: moves nothing
  EXPECT_EQ(mover->xPos, 0);
  mover->movement->kill();
  // The prop keeps its reference to a killed movement, so a second kill reaches the same object
  // and must cope with its cleared state.
  mover->movement->kill();
  EXPECT_FALSE(mover->movement->object);
}

TEST_F(MovementTest, WithoutALocalPlayerNothingMovesAndNothingDies) {
  auto a = area();
  auto mover = placed(a, 0, 0);
  auto target = placed(a, 200, 0);
  Movement::seek(mover, target, 3.75);
  mover->movement->enter_frame(1);
  EXPECT_EQ(mover->xPos, 0);
  EXPECT_TRUE(mover->movement->object);
  // The movement started earlier must still be alive when a local player appears. The frame spent
  // without one is not made up for: one more frame gives exactly 1 pixel.
  player(0, 0, true);
  mover->movement->enter_frame(1);
  EXPECT_EQ(mover->xPos, 1);
}

TEST_F(MovementTest, LeavingTheAreaSuspendsAndAStoppedAreaKills) {
  player(0, 0, true);
  auto a = area();
  auto mover = placed(a, 0, 0);
  auto target = placed(a, 200, 0);
  Movement::seek(mover, target, 3.75);
  rt::Ref<Movement> m = mover->movement;
  a->removeObject(mover);
  a->addObject(mover);  // back: the same movement goes on
  m->enter_frame(1);
  EXPECT_EQ(mover->xPos, 1);
  a->destroy();  // neither initialised nor shown
  // The position stays at the 1 reached before the area was destroyed, so this frame must not move
  // the prop.
  m->enter_frame(1);
  EXPECT_FALSE(m->object);
  EXPECT_EQ(mover->xPos, 1);
}

TEST_F(MovementTest, OnlyAPausedMovementStepsOnTheStageFrame) {
  player(0, 0, true);
  auto a = area();
  auto target = placed(a, 200, 0);
  auto still = placed(a, 0, 0);
  auto moving = placed(a, 0, 0);
  Movement::seek(still, target, 3.75, false);
  Movement::seek(moving, target, 3.75, true);
  // The stage listener takes its delta from here: 2 frames at 1 pixel each move the paused prop to
  // 2, while the other waits for an enter_frame call.
  orvexfl::OrvexFL::frameTime = 2;
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  EXPECT_EQ(still->xPos, 0);
  EXPECT_EQ(moving->xPos, 2);
  moving->movement->kill();
  // A second stage frame shows that a killed movement no longer reacts to the stage.
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  EXPECT_EQ(moving->xPos, 2);
}

}  // namespace
