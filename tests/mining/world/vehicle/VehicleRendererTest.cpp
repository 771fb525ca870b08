// The vehicle controller stepped frame by frame with the local player
// riding: input through the game's input mapping (keys on the stage), moves
// tile by tile, gravity, turns, contacts, fuel per tile, area edges, depth
// warnings, the camera, animations by state and lights.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lerp/PositionKeyframe.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Server.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/TileAnimation.hpp"

namespace vctltest {

using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;
using mining::world::vehicle::VehicleRenderer;

// A vehicle whose ground rules are the simplest ones: it stands on any
// front tile below it, floats in water, and any front tile blocks it. The
// tests switch flying and swimming by hand.
class Rover : public Vehicle {
 public:
  RT_CLASS(Rover)
  Rover(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y) : Vehicle(info, x, y) {}
  explicit Rover(rt::EmptyTag t) : Vehicle(t) {}

  // Set by the tests. It is what isFlying reports, and it also makes each cell enterable, which
  // switches off falling.
  bool flying = false;
  int32_t hits = 0;

  // The id -1 marks a cell without a front tile. Outside an area nothing is solid.
  bool solid(int32_t c, int32_t r) {
    rt::Ref<mining::world::Area> a = getArea();
    return a && a->getTileId(c, r, 0) != -1;
  }
  // Without an area each cell can be entered, so a rover not yet placed is not held back.
  bool canEnterTile(int32_t c, int32_t r) override {
    rt::Ref<mining::world::Area> a = getArea();
    return flying || !a || solid(c, r + 1) || a->isWater(c, r);
  }
  // A block is signalled through the callback, which gets the tile's pixel rectangle; the return
  // value is false either way. Cell (12, 3) is handed over as x 192, y 48, 16 by 16.
  bool hitTile(double, const rt::Ref<rt::Function>& f, int32_t, int32_t c, int32_t r) override {
    ++hits;
    if (!solid(c, r)) return false;
    rt::callFunction(rt::Dynamic(f), {rt::Dynamic(), rt::Dynamic(rt::make<platform::geom::Rectangle>(c * 16, r * 16, 16, 16))});
    return false;
  }
  // Falling meets the same tiles as driving, so a floor stops a drop just as a wall stops a step.
  bool hitTileFall(double d, const rt::Ref<rt::Function>& f, int32_t n, int32_t c, int32_t r) override {
    return hitTile(d, f, n, c, r);
  }
  bool isFlying(int32_t, int32_t) override { return flying; }
};

// A connection that records who crossed it, and where to.
class Gate : public mining::world::Connection {
 public:
  RT_CLASS(Gate)
  Gate(int32_t fromX) : Connection(fromX, 0, rt::String("elsewhere"), true) {}
  explicit Gate(rt::EmptyTag t) : Connection(t) {}
  int32_t crossings = 0;
  double x = 0, y = 0;
  // Records the crossing and moves nobody, which lets a test see where the step itself left the
  // vehicle.
  void enter(const rt::Ref<rt::Object>&, double tx, double ty) override {
    ++crossings;
    x = tx;
    y = ty;
  }
};

}  // namespace vctltest

RT_REGISTER(vctltest::Rover, "vctltest.Rover", mining::world::vehicle::Vehicle)
void vctltest::Rover::__reflect(rt::ClassBuilder<Rover>&) {}
RT_REGISTER(vctltest::Gate, "vctltest.Gate", mining::world::Connection)
void vctltest::Gate::__reflect(rt::ClassBuilder<Gate>&) {}

namespace vctltest {

constexpr int32_t KEY_UP = 38, KEY_DOWN = 40;

// A flat mine: open air over a floor of dirt in row 4, a wall in column 12.
const ascii_area::AsciiArea kFlat{{"                ",
                                   "                ",
                                   "            #   ",
                                   "            #   ",
                                   "################"}};

// Steps one vehicle controller at a time. drive builds the definition, the rover and, through the
// area, its controller; step then advances that controller directly, without running the rest of
// the game's frame. A test that drives a second vehicle must first take the former one out of the
// area and its sprite off the display.
class VehicleRendererTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    ascii_area::ensureTile("rover");
    // Animations are registered under the tile's name, a dot and the state, the same form that
    // anim() returns. They have to be in place before drive creates a controller that plays them.
    for (const char* a : {"rover.idle", "rover.empty", "rover.move", "rover.fly", "rover.hover", "rover.swim",
                          "rover.reentry", "rover.mine", "rover.mount"})
      tiles::TileAnimation::setAnimation(rt::String(a),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='5'/>")));
  }
  void TearDown() override {
    // A test may already have taken the sprite off, so the parent is checked. Sprite and rover are
    // let go before the base fixture takes the game down.
    if (sprite_ && sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
    sprite_ = nullptr;
    rover = nullptr;
    PlayerControlFixture::TearDown();
  }

  // A vehicle of the definition (attributes and children) at cell (column,
  // row) of the shown mine; the local player rides it unless `ride` is false.
  rt::Ref<Rover> drive(const std::string& attrs, const std::string& inner = "", int32_t column = 3, int32_t row = 3,
                       bool ride = true, const ascii_area::AsciiArea& plan = kFlat) {
    // The area is entered once per test. On later calls it already exists and the plan argument
    // has no effect, so one test cannot switch maps through drive.
    if (!area) enter(plan, 1, 3);
    // The default health is added only if the attributes do not contain the word "health", since
    // an element may not carry the same attribute twice.
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='rover' tile='rover' " + std::string(attrs.find("health") == std::string::npos ? "health='20' " : "") + attrs + ">" + inner + "</vehicle>")),
        rt::String("data/core/")));
    rover = rt::make<Rover>(info, column * 16, row * 16);
    // The rider is seated before the vehicle joins the area, so the controller starts out with a
    // rider; with ride false it starts empty.
    if (ride) rover->setPlayer(me);
    area->addObject(rover);  // the shown area makes the controller and puts it on the stage
    sprite_ = rt::as<VehicleRenderer>(rover->renderer);
    EXPECT_TRUE(sprite_ && sprite_->get_stage());
    return rover;
  }
  void step(int frames = 1, double delta = 1) {
    // The delta counts frames and may be fractional: 2.5 stands for two and a half frames in one
    // call.
    for (int i = 0; i < frames; ++i) sprite_->advanceFrame(delta);
  }
  std::string anim() const { return sprite_->animation.isNull() ? "" : sprite_->animation.std(); }

  rt::Ref<Rover> rover;
  rt::Ref<VehicleRenderer> sprite_;
};

TEST_F(VehicleRendererTest, HeldKeysDriveAtTheDefinitionsSpeedAndNeverMoreThanATileAFrame) {
  struct Case {
    const char* speed;
    // Speed 2 for 3 frames gives 6 pixels. Speed 40 is cut to one tile of 16 a frame, so 2 frames
    // give 32. At 0.5 the position is still a whole number, so the halves must be carried: 4
    // frames give 2. NaN, negative and zero speeds stand still.
    int32_t frames, dx;
  } cases[] = {{"2", 3, 6}, {"40", 2, 32}, {"0.5", 4, 2}, {"nan", 3, 0}, {"-3", 3, 0}, {"0", 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    drive(std::string("speed='") + c.speed + "'", "", 2, 3);
    sprite_->set_scaleX(-1);  // facing right already: no turn
    const int32_t x0 = rover->xPos;
    keyDown(KEY_RIGHT);
    step(c.frames);
    releaseKeys();
    EXPECT_EQ(rover->xPos - x0, c.dx);
    EXPECT_EQ(rover->yTile, 48);
    // The next case builds a new rover, so the old one leaves the area and its sprite the display;
    // otherwise both would share the start cell and the keys.
    area->removeObject(rover);
    if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
  }
}

TEST_F(VehicleRendererTest, TurningWaitsFiveFramesAndCanFlipFalseDrivesBackwards) {
  drive("speed='1'");
  ASSERT_GT(sprite_->get_scaleX(), 0);  // art faces left
  keyDown(KEY_RIGHT);
  // The sprite flips on the first frame of the turn, while the movement still waits.
  step();
  EXPECT_LT(sprite_->get_scaleX(), 0);
  EXPECT_EQ(me->__flags, 2);  // the rider faces right, riding
  // With the step above this makes five frames, and the rover is still at its start, 3 * 16 = 48.
  step(4);
  EXPECT_EQ(rover->xPos, 48);  // still turning
  step(2);  // the turn is over: one pixel a frame
  EXPECT_EQ(rover->xPos, 50);
  releaseKeys();
  // Left and right together: no horizontal input; nothing vertical either.
  keyDown(KEY_LEFT);
  keyDown(KEY_RIGHT);
  // Eight frames are more than the five of a turn, so a direction picked by mistake would show as
  // movement and not be hidden by the wait.
  step(8);
  EXPECT_EQ(rover->xPos, 50);
  EXPECT_EQ(anim(), "rover.idle");
  releaseKeys();

  area->removeObject(rover);
  if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
  // Without flipping there is no turn to wait for: three frames at speed 1 lead straight from 48
  // to 51, with the sprite still facing left.
  drive("speed='1' canFlip='false'");
  sprite_->set_scaleX(1);
  keyDown(KEY_RIGHT);
  step(3);
  EXPECT_GT(sprite_->get_scaleX(), 0);
  EXPECT_EQ(rover->xPos, 51);
}

TEST_F(VehicleRendererTest, AWallStopsTheStepAndAMinerPressesAgainstIt) {
  struct Case {
    const char* attrs;
    // The rover is built directly as its own class, so type='mining' acts here through the
    // definition alone; showMine gives the same pressing animation without the type.
    const char* blocked;
  } cases[] = {{"speed='8'", "rover.idle"}, {"speed='8' type='mining'", "rover.mine"},
               {"speed='8' showMine='true'", "rover.mine"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    drive(c.attrs, "", 11, 3);
    rover->setPosition(11 * 16 - 3, 48);  // 3 pixels short of the wall
    sprite_->set_scaleX(-1);
    // At speed 8 a full step would go 5 pixels into the wall. It has to be shortened to the 3 that
    // remain, not refused, so that the right edge lands on 192.
    keyDown(KEY_RIGHT);
    step();
    EXPECT_EQ(rover->xPos + rover->_width, 12 * 16);
    // Two further frames against the wall must leave the position alone; they show which animation
    // a blocked vehicle settles on.
    step(2);
    EXPECT_EQ(rover->xPos + rover->_width, 12 * 16);
    EXPECT_EQ(anim(), c.blocked);
    releaseKeys();
    area->removeObject(rover);
    if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
  }
}

TEST_F(VehicleRendererTest, HalfATileOffATunnelTheVehicleSlidesIntoLine) {
  // Row 3 is the open tunnel, with rock above and below it from column 8 on. At y 56 the rover
  // covers half of row 3 and half of row 4, so the lower rock blocks it.
  const ascii_area::AsciiArea tunnel{{"                ",
                                      "                ",
                                      "        ########",
                                      "                ",
                                      "        ########",
                                      "################"}};
  struct Case {
    const char* attrs;
    int32_t y;
  } cases[] = {{"speed='2'", 48}, {"speed='2' autoAlign='false'", 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    drive(c.attrs, "", 7, 3, true, tunnel);
    // Flying keeps gravity out of the test: without it the rover would drop from this half-tile
    // height.
    rover->flying = true;  // held half a tile low, against the rock under the tunnel
    rover->setPosition(112, 56);
    sprite_->set_scaleX(-1);
    keyDown(KEY_RIGHT);
    step(8);
    releaseKeys();
    EXPECT_EQ(rover->yTile, c.y);
    // Getting in and lining up belong together: the rover has moved right exactly when it reached
    // 48, the tunnel's own row. With autoAlign='false' it stays at 112, 56.
    EXPECT_EQ(rover->xPos > 112, c.y == 48);
    area->removeObject(rover);
    if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
  }
}

TEST_F(VehicleRendererTest, AVehicleOverAHoleFallsWithoutReadingInput) {
  const ascii_area::AsciiArea hole{{"                ",
                                    "                ",
                                    "                ",
                                    "                ",
                                    "###   ##########",
                                    "################"}};
  // Column 4 lies over the gap in row 4, which spans columns 3 to 5, so the rover has nothing
  // under it from the first frame.
  drive("speed='4' speedY='4'", "", 4, 3, true, hole);
  keyDown(KEY_LEFT);
  step();
  // One frame of falling at speedY 4: 48 + 4 = 52.
  EXPECT_EQ(rover->yTile, 52);
  EXPECT_EQ(rover->xPos, 64);  // no input while falling
  // Three more frames of 4 reach 64, the top of row 4, where the floor in row 5 carries the rover.
  step(3);
  EXPECT_EQ(rover->yTile, 64);  // stands on row 5
  const int32_t x = rover->xPos;
  // The left key has been down since before the fall, and column 3 is still open at this height,
  // so movement resumes without a new key press.
  step(8);
  EXPECT_LT(rover->xPos, x);  // steering again
}

TEST_F(VehicleRendererTest, MovesPayFuelPerTileAndCarryTheFraction) {
  // The attribute sets the size of the tank; the fuel in it is lowered to 3 by hand.
  drive("speed='1' fuel='10' useBatteries='false'");
  rover->fuel = 3;
  struct Case {
    double pixels;
    bool ok;
    int32_t fuel;
  } cases[] = {{15, true, 3}, {1, true, 2}, {8, true, 2}, {8, true, 1}, {32, false, 1}, {16, true, 0}};
  // The cases build on each other. 15 pixels pay nothing yet, 1 more completes a tile and takes
  // one fuel, and two halves of 8 take the next. 32 pixels need two fuel with one left, so the
  // move is refused and nothing is paid; 16 then uses up the last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(sprite_->useFuel(c.pixels), c.ok);
    EXPECT_EQ(rover->fuel, c.fuel);
  }
  // The refused move must not leave a fraction behind.
  EXPECT_EQ(sprite_->moveCost, 0);
  // An empty tank refuses to drive, with the fuel's warning.
  sprite_->set_scaleX(-1);
  keyDown(KEY_RIGHT);
  const int32_t x = rover->xPos;
  // The sprite already faces right, so standing still here comes from the empty tank and not from
  // the wait of a turn.
  step(3);
  EXPECT_EQ(rover->xPos, x);
}

TEST_F(VehicleRendererTest, NoTankNeverPaysAndStaminaVehiclesTireTheRider) {
  drive("speed='1'");
  // Without a fuel attribute there is no tank: ten tiles cost nothing, and no fraction builds up
  // that could be charged later.
  EXPECT_TRUE(sprite_->useFuel(160));
  EXPECT_EQ(sprite_->moveCost, 0);
  area->removeObject(rover);
  if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
  drive("speed='1' stamina='true'");
  me->stamina = 20;
  // 40 pixels are 2.5 tiles: two stamina are taken, 20 to 18, and the half tile stays in moveCost.
  EXPECT_TRUE(sprite_->useFuel(40));
  EXPECT_EQ(me->stamina, 18);
  EXPECT_DOUBLE_EQ(sprite_->moveCost, 0.5);
  EXPECT_TRUE(sprite_->useFuel(0));
}

TEST_F(VehicleRendererTest, DrivingOverAnAreaEdgeHandsTheRiderToTheConnection) {
  drive("speed='4'", "", 13, 3);
  // The gate stands at column 14, which is 14 * 16 = 224 pixels.
  auto gate = rt::make<Gate>(14);
  area->right = gate;
  sprite_->set_scaleX(-1);
  keyDown(KEY_RIGHT);
  // The first three steps reach 212, 216 and 220. The fourth would arrive at 224 and calls the
  // gate with that target, leaving the rover at 220.
  step(4);  // 208 -> 224: the edge
  EXPECT_EQ(gate->crossings, 1);
  EXPECT_EQ(gate->x, 224);
  EXPECT_EQ(rover->xPos, 220);  // the connection moves it, not the step
  area->right = nullptr;
}

TEST_F(VehicleRendererTest, TheCameraLooksAheadTheWayTheVehicleFacesAndTurnsSmoothly) {
  drive("speed='1' cameraX='10' cameraY='-6'");
  // Both camera offsets are kept with the sign reversed: 10 becomes -10 and -6 becomes 6.
  EXPECT_EQ(sprite_->camX, -10);
  EXPECT_EQ(sprite_->camY, 6);
  // After a single call with true the view has to be exactly in place. The expected values are
  // rounded to whole pixels by floor(v + 0.5), as the camera's position is.
  sprite_->updateScroll(true);
  // Facing left: the view centres (10 - 50 = -40)... 50 + camX pixels ahead.
  EXPECT_DOUBLE_EQ(camera->get_x(), std::floor(128 - (sprite_->get_x() - 1 * (-10 + 50)) + 0.5));
  EXPECT_DOUBLE_EQ(camera->get_y(), std::floor(72 - (sprite_->get_y() + 6) + 0.5));
  EXPECT_EQ(sprite_->oldScaleX, 1);
  sprite_->set_scaleX(-1);
  sprite_->updateScroll(false);
  // The facing last used is remembered, so a later call can tell a new turn from one already
  // handled.
  EXPECT_EQ(sprite_->oldScaleX, -1);
}

TEST_F(VehicleRendererTest, TheRestingAnimationFollowsTheVehiclesSituation) {
  drive("", "", 3, 3, false);
  EXPECT_EQ(anim(), "rover.empty");  // nobody rides
  rover->setPlayer(me);
  // Nothing is stepped in this test, so a changed situation shows only once playIdle or playMove
  // is called.
  sprite_->playIdle();
  EXPECT_EQ(anim(), "rover.idle");
  rover->flying = true;
  sprite_->playIdle();
  EXPECT_EQ(anim(), "rover.hover");
  sprite_->playMove(1, 0);
  EXPECT_EQ(anim(), "rover.fly");
  sprite_->attacking = true;
  sprite_->playIdle();
  EXPECT_EQ(anim(), "rover.fly");  // an attack keeps its animation
  sprite_->attacking = false;
  area->removeObject(rover);
  if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);

  drive("reentry='40'", "", 3, 3);
  rover->flying = true;
  // With reentry='40' the animation belongs to heights above 40 rows over the top of the map: row
  // -50 has it, and row -30 is back to hovering.
  rover->setPosition(48, -50 * 16);
  sprite_->playIdle();
  EXPECT_EQ(anim(), "rover.reentry");
  rover->setPosition(48, -30 * 16);
  sprite_->playIdle();
  EXPECT_EQ(anim(), "rover.hover");
  area->removeObject(rover);
  if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);

  // With flyAnim='false' a flying vehicle shows the ground animations, both at rest and moving.
  drive("flyAnim='false'", "", 3, 3);
  rover->flying = true;
  sprite_->playIdle();
  EXPECT_EQ(anim(), "rover.idle");
  sprite_->playMove(1, 0);
  EXPECT_EQ(anim(), "rover.move");
}

TEST_F(VehicleRendererTest, TheLocalRidersVehicleLightsTheTilesAroundIt) {
  drive("", "", 3, 3);
  // Cell (3, 4) is directly below the rover, while (15, 4) is twelve columns away and beyond its
  // light.
  area->setUnlit(3, 4);
  area->setUnlit(15, 4);
  sprite_->lightTiles();
  EXPECT_TRUE(area->isLit(3, 4));  // the floor under it
  EXPECT_FALSE(area->isLit(15, 4));
  // Not for a vehicle nobody here rides.
  rover->setPlayer(nullptr);
  // The first call lit this cell, so it is darkened again; otherwise the old light would be
  // mistaken for a new one.
  area->setUnlit(3, 4);
  sprite_->lightTiles();
  EXPECT_FALSE(area->isLit(3, 4));
}

TEST_F(VehicleRendererTest, AGlideLongerThanTheFrameNeverRunsTheSecondBackwards) {
  drive("speed='1'");
  // The glide takes 30 frames and the step brings 1, so no time is left for the countdown.
  // Counting the difference of -29 would push the second up instead of down.
  sprite_->lerp(rt::make<lerps::PositionKeyframe>(sprite_->get_x() + 40, sprite_->get_y()), 30);
  const double before = sprite_->second;
  step(1, 1);
  EXPECT_LE(sprite_->second, before);
  EXPECT_DOUBLE_EQ(sprite_->second, before);
}

TEST_F(VehicleRendererTest, TheEndOfBlockingIsAnnounced) {
  drive("speed='1' block_icon='none'");
  int32_t announced = 0;
  auto count = rt::nativeFunction([&](rt::Args) {
    ++announced;
    return rt::Dynamic();
  }, 1);
  // The listener counts through a reference to a local variable, so it is removed again before the
  // test ends.
  rover->addEventListener(rt::Atom("blocking"), count);
  // The flag is set by hand and no key is held, so the next step has to end the block and announce
  // it once.
  rover->blocking = true;
  step();
  EXPECT_FALSE(rover->blocking);
  EXPECT_EQ(announced, 1);
  step();
  EXPECT_EQ(announced, 1);  // no change, nothing said
  rover->removeEventListener(rt::Atom("blocking"), count);
}

TEST_F(VehicleRendererTest, TheShieldAndItsHitsPlayAtTheVehiclesFrameRate) {
  // The shield uses the rover tile and names 'hit' as its front hit, so this animation is needed
  // besides those of SetUp.
  tiles::TileAnimation::setAnimation(rt::String("rover.hit"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='5'/>")));
  drive("speed='1' fps='12'", "<shield tile='rover' animation='idle' hit_front='hit' showBaseOnHit='true'/>");
  ASSERT_TRUE(sprite_->shieldSprite);
  EXPECT_FALSE(sprite_->shieldSprite->get_visible());
  // 12 animation frames a second at 60 game frames a second advance 0.2 of a frame per step; the
  // hit below must run at the same pace.
  EXPECT_DOUBLE_EQ(sprite_->shieldSprite->deltaFrame, 12.0 / 60);
  const int32_t before = sprite_->shieldSprite->get_numChildren();
  // The hit is added as a further child of the shield sprite, so it is found at the index that was
  // the count before.
  sprite_->onBlocked(false);
  ASSERT_EQ(sprite_->shieldSprite->get_numChildren(), before + 1);
  auto hit = rt::as<tiles::render::PlayAnimation>(sprite_->shieldSprite->getChildAt(before));
  ASSERT_TRUE(hit);
  EXPECT_DOUBLE_EQ(hit->deltaFrame, 12.0 / 60);
}

TEST_F(VehicleRendererTest, AModifierItemInTheNameChangesCopiesOfTheAttacks) {
  // The item has to be loaded before the name that refers to it is set.
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='spur'><modifiers attack='4' range='1'/></item>")), rt::String()));
  drive("speed='1'", "<attack damage='3' range='3'/><attack damage='1'/>");
  ASSERT_EQ(sprite_->attacks->length(), 2);
  EXPECT_EQ(sprite_->max_attack, 3);
  // This list is kept to compare with later: the modified attacks must be a different list, and
  // the plain one must return unchanged.
  auto plain = sprite_->attacks;
  // The part before '&' is the letter m followed by the item's id, here spur; the rest is the name
  // itself.
  rover->set_name(rt::String("mspur&Spurred"));
  ASSERT_EQ(sprite_->attacks->length(), 2);
  // Damage is 3 + 4 = 7. The ranges add up in tiles and are stored in pixels: (3 + 1) * 16 = 64.
  EXPECT_EQ(sprite_->attacks->get(0)->damage, 7);
  EXPECT_EQ(sprite_->attacks->get(0)->range, 64);
  EXPECT_EQ(sprite_->max_attack, 7);
  EXPECT_EQ(plain->get(0)->damage, 3);  // the definition's own list is untouched
  rover->set_name(rt::String("Plain"));
  // The pointers are compared, so a mere copy with equal values would not pass.
  EXPECT_EQ(sprite_->attacks.get(), plain.get());
  EXPECT_EQ(sprite_->max_attack, 3);
}

TEST_F(VehicleRendererTest, AVehicleAndItsSpriteLeaveNothingBehind) {
  // The area is entered before counting starts, so drive finds it and its objects are not taken
  // for growth.
  enter(kFlat, 1, 3);
  // The shown game's own per-frame work keeps a bounded history that fills
  // over its first frames: let it fill before counting.
  minetest::MainFixture::frame(180);
  testsupport::expectNoLiveGrowth([&] {
    drive("speed='1' fps='nan'", "<player x='2' y='-4'/>");
    // A frame rate that is not a number falls back to the default.
    EXPECT_DOUBLE_EQ(sprite_->fps, VehicleRenderer::DEFAULT_FPS);
    step(3);
    // The player would otherwise go on holding the vehicle after the test has let go of it.
    rover->setPlayer(nullptr);
    // The rider's dismount hint fades out over the game's frames before it
    // leaves the display.
    minetest::MainFixture::frame(15);
    if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
    area->removeObject(rover);
    // The fixture's own references must go inside the counted block, or the rover and its sprite
    // would still be alive when the objects are counted.
    sprite_ = nullptr;
    rover = nullptr;
  });
}

TEST_F(VehicleRendererTest, ARemoteRidersPositionsWalkTheVehicleOrJumpIt) {
  drive("speed='1'", "", 3, 3, false);
  rt::Ref<mining::Player> other = remote();
  rover->setPlayer(other);
  // From 48 to 80 is two tiles, which the vehicle walks; 80 + 112 = 192 is nine tiles away, so it
  // jumps there.
  struct Case {
    int32_t x;
    bool walks;
  } cases[] = {{80, true}, {80 + 7 * 16, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Each case starts from the same place, since the distance decides between walking and
    // jumping.
    rover->setPosition(48, 48);
    other->__x = c.x;
    other->__y = 48;
    other->__flags = 3;  // facing left, riding
    mining::network::Server::displayPos(other, 6);
    // A walk shows as a track kept under the key of MoveKeyframe. Either map may be null when
    // nothing is running.
    const bool walking = sprite_->tracks && sprite_->tracks->tracks &&
                         sprite_->tracks->tracks->find(lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass()));
    EXPECT_EQ(walking, c.walks);
    // The qualified call runs the base class's frame step and passes over any override in the
    // vehicle controller, so the glide can finish without driving or gravity.
    for (int i = 0; i < 8; ++i) sprite_->AttackRenderer::advanceFrame(1);
    EXPECT_EQ(rover->xPos, c.x);
  }
  // A vehicle without a controller sprite is moved at once.
  rover->renderer = nullptr;
  other->__x = 64;
  mining::network::Server::displayPos(other, 6);
  EXPECT_EQ(rover->xPos, 64);
  rover->renderer = sprite_;
}


TEST_F(VehicleRendererTest, TooDeepWarnsOnceThenTheHullTakesFivePerTileEverySecond) {
  const ascii_area::AsciiArea sea = ascii_area::AsciiArea{{"                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "################"}}
                                        .water(1);
  // Water begins at row 1 and the rover rests on the floor at row 5, deeper than its rating of 2.
  drive("health='100' max_depth='2'", "", 4, 5, true, sea);
  ASSERT_TRUE(rover->isUnderwater());
  step();
  rt::Ref<orvexfl::ui::Popup> warning = sprite_->crushWarning;
  ASSERT_TRUE(warning);
  // 70 frames are more than a full second, so damage running behind the open warning would have
  // shown by now.
  step(70);
  EXPECT_EQ(sprite_->crushWarning.get(), warning.get());  // shown once
  EXPECT_EQ(rover->health, 100);                         // no damage while it shows
  warning->remove();
  // Closing the warning lets the damage begin. 60 frames are one second, so exactly one hit of 5 *
  // 3 = 15 falls and 85 health is left.
  step(60);
  EXPECT_EQ(rover->health, 100 - 5 * 3);  // row 5 is 3 tiles beyond 2
  // Back within its rating: the warning is forgotten.
  rover->setPosition(64, 32);
  step();
  EXPECT_FALSE(sprite_->crushWarning);
}

TEST_F(VehicleRendererTest, TheRiderBreathesUnlessOpenWaterIsOverTheSeat) {
  const ascii_area::AsciiArea sea = ascii_area::AsciiArea{{"                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "################"}}
                                        .water(2);
  // Water begins at row 2, so row 1 is in open air and row 4 is submerged. Below water only a
  // vehicle with hasO2 refills the rider.
  struct Case {
    const char* attrs;
    int32_t row;
    bool refilled, lost;
  } cases[] = {{"", 1, true, false}, {"", 4, false, true}, {"hasO2='true'", 4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attrs << " row " << c.row);
    drive(c.attrs, "", 4, c.row, true, sea);
    // Ten leaves room in both directions, so a refill and a loss can each be seen.
    me->oxygen = 10;
    // A full second is set, so the five frames that follow stay clear of its end, where a
    // submerged rider loses oxygen.
    sprite_->second = 60;
    step(1, 2.5);
    step(1, 2.5);  // 2 + 2 whole frames, and the carried halves make a fifth
    EXPECT_EQ(me->oxygen > 10, c.refilled);
    const int32_t before = me->oxygen;
    // 60 frames contain the end of a second wherever the countdown stands, so a loss has to fall
    // within them.
    step(60);
    EXPECT_EQ(me->oxygen < before, c.lost);
    area->removeObject(rover);
    if (sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
  }
}

TEST_F(VehicleRendererTest, TheVehiclesLightShinesWhileItIsRidden) {
  enter(kFlat, 1, 3);
  camera->light = rt::make<mining::renderer::DarkLight>(rt::EmptyTag{});  // the shown area's light layer
  drive("", "<light tile='rover'/>");
  ASSERT_TRUE(sprite_->vlight);
  // The layer is converted to the container type that get_parent returns, so that both pointers
  // refer to the same base of the object.
  EXPECT_EQ(sprite_->vlight->get_parent().get(), static_cast<platform::display::DisplayObjectContainer*>(camera->light.get()));
  ASSERT_TRUE(sprite_->vlight->definitions);
  EXPECT_EQ(sprite_->vlight->definitions->length(), 1);
  // Updating again must replace the light's definitions; if it appended, the list would grow with
  // each call.
  sprite_->updateLight();  // rebuilt, not added to
  EXPECT_EQ(sprite_->vlight->definitions->length(), 1);
  // Off the stage, the lights go too.
  sprite_->get_parent()->removeChild(sprite_);
  EXPECT_FALSE(sprite_->vlight->get_parent());
  camera->light = nullptr;
}

// A kind's drawing adjustment that follows the game's frame step.
class Bobbing : public VehicleRenderer {
 public:
  RT_CLASS(Bobbing)
  Bobbing() = default;
  explicit Bobbing(rt::EmptyTag) {}
  int32_t frames = 0;
  // The base's init runs first. The bound function is made once and kept, so a later init passes
  // the same function to listenFrame and not a new one.
  void init(const rt::Ref<rt::Event>& e) override {
    VehicleRenderer::init(e);
    if (!bob) bob = rt::self(this, &Bobbing::onFrame);
    listenFrame(bob);
  }
  void onFrame(const rt::Ref<rt::Event>&) { ++frames; }
  rt::Ref<rt::Function> bob;
};

}  // namespace vctltest

RT_REGISTER(vctltest::Bobbing, "vctltest.Bobbing", mining::world::vehicle::VehicleRenderer)
void vctltest::Bobbing::__reflect(rt::ClassBuilder<Bobbing>&) {}

namespace vctltest {

TEST_F(VehicleRendererTest, ADrawingAdjustmentFollowsTheStageFromInitToDestroy) {
  drive("", "", 3, 3, false);
  // This controller is made by hand for the same rover, beside the one the area created, and
  // follows the display only through addChild and removeChild.
  auto boat = rt::create<Bobbing>(rt::Ref<Vehicle>(rover));
  platform::Lib::current()->addChild(boat);
  // The frame event is sent by hand, so exactly one frame passes and the count must be 1.
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Atom("enterFrame")));
  EXPECT_EQ(boat->frames, 1);
  platform::Lib::current()->removeChild(boat);
  // Bobbing never removes its listener itself, so an unchanged count shows that leaving the
  // display ended what listenFrame began.
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Atom("enterFrame")));
  EXPECT_EQ(boat->frames, 1);
}

}  // namespace vctltest

