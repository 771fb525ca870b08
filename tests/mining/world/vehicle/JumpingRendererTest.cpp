// The jumping vehicle's controller stepped frame by frame with the local
// player riding: a jump starts with up (or select where the rider may not
// leave), rises while held for the definition's time, falls when let go,
// steers in the air at its own factor, and defends there only when the
// definition lets it attack on the move.
#include "mining/world/vehicle/JumpingRenderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/vehicle/Jumping.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/TileAnimation.hpp"

namespace jumpctltest {

using mining::world::vehicle::Jumping;
using mining::world::vehicle::JumpingRenderer;
using mining::world::vehicle::VehicleInfo;

constexpr int32_t KEY_UP = 38, KEY_ENTER = 13;

// Open air from row -8 down to a floor in row 4, a roof over columns 12-15
// in row 2.
const ascii_area::AsciiArea kYard = ascii_area::AsciiArea{{"                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "            ####",
                                                           "                ",
                                                           "################"}}
                                        .at(0, -8);

class JumpingRendererTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    ascii_area::ensureTile("hop");
    for (const char* a : {"hop.idle", "hop.empty", "hop.move", "hop.hover", "hop.fly"})
      tiles::TileAnimation::setAnimation(rt::String(a),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='5'/>")));
    if (!area) enter(kYard, 1, 3);
  }
  void TearDown() override {
    drop();
    orvexfl::adv::sound::Sound::sound = nullptr;
    mining::renderer::SoundSink::recorded = nullptr;
    PlayerControlFixture::TearDown();
  }

  // A jumper of the definition at pixel (x, y), ridden by the local player;
  // two pixels a step unless the attributes give a speed.
  rt::Ref<Jumping> hop(const std::string& attrs, int32_t x = 64, int32_t y = 48) {
    drop();
    const std::string speed = attrs.find("speed='") == 0 ? "" : "speed='2' ";
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='hop' tile='hop' type='Jumping' health='20' " + speed +
                                         attrs + "/>")),
        rt::String("data/core/")));
    jumper = rt::make<Jumping>(info, x, y);
    jumper->setPlayer(me);
    area->addObject(jumper);
    ctl = rt::as<JumpingRenderer>(jumper->renderer);
    EXPECT_TRUE(ctl && ctl->get_stage());
    return jumper;
  }
  void drop() {
    releaseKeys();
    if (ctl && ctl->get_parent()) ctl->get_parent()->removeChild(ctl);
    if (jumper && area) area->removeObject(jumper);
    ctl = nullptr;
    jumper = nullptr;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ctl->advanceFrame(1);
  }
  // Holds the key for `frames` frames, lets go and answers the highest
  // point reached before it came down again.
  int32_t jump(int32_t key, int frames) {
    int32_t top = jumper->yTile;
    keyDown(key);
    for (int i = 0; i < frames; ++i) {
      step();
      top = std::min(top, jumper->yTile);
    }
    releaseKeys();
    for (int i = 0; i < 60; ++i) {
      step();
      top = std::min(top, jumper->yTile);
    }
    EXPECT_EQ(jumper->yTile, 48) << "back on the floor";
    return top;
  }

  rt::Ref<Jumping> jumper;
  rt::Ref<JumpingRenderer> ctl;
};

TEST_F(JumpingRendererTest, TheDefinitionGivesTheRiseTimeAndTheSteeringFactor) {
  struct Case {
    const char* attrs;
    double rise, factor;
  } cases[] = {{"", 0, 1}, {"jump='20' jumpXSpeed='0.5' autoAlign='true'", 20, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    hop(c.attrs);
    EXPECT_DOUBLE_EQ(ctl->jump_frames, c.rise);
    EXPECT_DOUBLE_EQ(ctl->jumpXSpeed, c.factor);
    EXPECT_FALSE(ctl->autoAlign);  // a jumper never slides around corners
  }
  hop("jump='high' jumpXSpeed='fast'");
  EXPECT_TRUE(std::isnan(ctl->jump_frames));
  EXPECT_TRUE(std::isnan(ctl->jumpXSpeed));
}

TEST_F(JumpingRendererTest, UpStartsAJumpThatRisesWhileHeldForTheRiseTime) {
  // Two pixels a step: the start step, then one step a frame while time
  // is left; a rise time that is no positive number allows the start only.
  struct Case {
    const char* jump;
    int held;
    int32_t top;
  } cases[] = {{"", 10, 46},          {"jump='20'", 30, 8}, {"jump='20'", 5, 38},
               {"jump='nan'", 10, 46}, {"jump='-5'", 10, 46}, {"jump='0'", 10, 46}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.jump << " held " << c.held);
    hop(c.jump);
    EXPECT_EQ(jump(KEY_UP, c.held), c.top);
  }
}

TEST_F(JumpingRendererTest, SelectJumpsOnlyWhereTheRiderMayNotLeave) {
  hop("jump='4' canDismount='false'");
  EXPECT_LT(jump(KEY_ENTER, 3), 48);
  hop("jump='4'");
  keyDown(KEY_ENTER);
  step(3);
  EXPECT_EQ(jumper->yTile, 48);
}

TEST_F(JumpingRendererTest, AJumpSoundPlaysOnlyWhenTheVehicleRose) {
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  orvexfl::adv::sound::Sound::sound->set(rt::String("boing"), rt::String("sfx/boing"));
  mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
  struct Case {
    int32_t x, y;
    const char* sfx;
    int played;
  } cases[] = {{64, 48, "jump_sfx='boing'", 1}, {64, 48, "jump_sfx='none'", 0}, {64, 48, "", 0},
               {208, 48, "jump_sfx='boing'", 0}};  // under the roof: no room to rise
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.sfx);
    mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
    hop(std::string("speed='16' jump='4' ") + c.sfx, c.x, c.y);
    keyDown(KEY_UP);
    step();
    releaseKeys();
    EXPECT_EQ(mining::renderer::SoundSink::recorded->length(), c.played);
    EXPECT_EQ(jumper->yTile < 48, c.x == 64);
  }
}

TEST_F(JumpingRendererTest, OffALedgeAJumpMayStillStartForFourTimeUnits) {
  struct Case {
    int airborne;  // frames in the air before up is pressed
    bool jumps;
  } cases[] = {{0, true}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.airborne);
    hop("jump='10'");
    step();  // on the floor: the grace time is full
    jumper->setPosition(64, 0);  // as if it had run off a ledge
    step(c.airborne);
    const int32_t y = jumper->yTile;
    keyDown(KEY_UP);
    step();
    releaseKeys();
    EXPECT_EQ(jumper->yTile < y, c.jumps);
  }
}

TEST_F(JumpingRendererTest, InTheAirItTurnsFirstThenSteersAtItsOwnFactor) {
  struct Case {
    const char* factor;
    int32_t dx;  // over four frames at speed 2
  } cases[] = {{"", 8}, {"jumpXSpeed='0.5'", 4}, {"jumpXSpeed='0'", 0}, {"jumpXSpeed='-1'", 0},
               {"jumpXSpeed='nan'", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    hop(c.factor, 64, -100);
    ctl->set_scaleX(-1);  // facing right
    keyDown(KEY_RIGHT);
    step(4);
    EXPECT_EQ(jumper->xPos - 64, c.dx);
    EXPECT_GT(jumper->yTile, -100);  // falling meanwhile
  }
  // Facing the other way, it turns and waits out the turn.
  hop("", 64, -100);
  keyDown(KEY_RIGHT);
  step(5);
  EXPECT_LT(ctl->get_scaleX(), 0);
  EXPECT_EQ(jumper->xPos, 64);
  step();
  EXPECT_EQ(jumper->xPos, 66);
}

TEST_F(JumpingRendererTest, InTheAirItDefendsOnlyWhenItAttacksOnTheMove) {
  constexpr int32_t KEY_SPACE = 32;  // defend
  struct Case {
    const char* attrs;
    int32_t y;
    bool blocks;
  } cases[] = {{"", 48, true}, {"", -100, false}, {"attack_move='true'", -100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attrs << " at " << c.y);
    hop(std::string("block_icon='none' ") + c.attrs, 64, c.y);
    keyDown(KEY_SPACE);
    step();
    EXPECT_EQ(jumper->blocking, c.blocks);
    releaseKeys();
  }
}

TEST_F(JumpingRendererTest, AJumperAndItsSpriteLeaveNothingBehind) {
  minetest::MainFixture::frame(180);
  testsupport::expectNoLiveGrowth([&] {
    hop("jump='6'");
    jump(KEY_UP, 4);
    jumper->setPlayer(nullptr);
    me->setPosition(16, 48, true);
    minetest::MainFixture::frame(15);
    drop();
  });
}

}  // namespace jumpctltest
