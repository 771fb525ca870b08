// Positional sounds: gains and pan against the stage size, the start on the
// stage, removal from the stage, completion, ranges, and the single owner of
// a looping positional channel while windows open and close.
#include "orvexfl/adv/sound/LocationSound.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundTestSupport.hpp"
#include "orvexfl/adv/sound/Soundable.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/media/SoundTransform.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv::sound {
namespace {

using platform::display::Sprite;
using platform::geom::Point;

// A sprite that hears its sounds only horizontally, twice as far.
class WideSprite : public Sprite, public Soundable {
 public:
  double getSoundRange(int32_t axis) override { return axis == 0 ? 2 : 0; }
};

class LocationSoundTest : public test::SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    stage = platform::Lib::stage();  // 1280 x 720: half sizes 640 x 360
    sprite = rt::make<Sprite>();
    tone = test::fixture("tone_mono_22k");
  }
  void TearDown() override {
    stage = nullptr;
    sprite = nullptr;
    SoundFixture::TearDown();
  }
  rt::Ref<LocationSound> make(double x, double y, bool loops = false, double range = 1, bool stopOnRemoval = true,
                              double peak = 1) {
    platform::Lib::advanceTime(SoundManager::COOLDOWN_MS);  // each sound its own request
    return rt::make<LocationSound>(sprite, tone, peak, rt::make<Point>(x, y), loops, range, stopOnRemoval);
  }
  static rt::Ref<platform::media::SoundTransform> transform(const rt::Ref<LocationSound>& s) {
    return s->channel->get_soundTransform();
  }

  rt::Ref<platform::display::Stage> stage;
  rt::Ref<Sprite> sprite;
  rt::String tone;
};

TEST_F(LocationSoundTest, VolumeFallsWithDistanceFromTheScreenCentreAfterADeadZone) {
  struct Case {
    double x, y, range, peak, volume, dx;
  };
  for (const Case& c : {Case{640, 360, 1, 1, 1, 0}, Case{1280, 360, 1, 0.8, 0.2, 0.75},
                        Case{0, 360, 1, 1, 0.25, -0.75}, Case{640 + 800, 360, 1, 1, 0, 1},
                        Case{640 + 159, 360 - 89, 1, 1, 1, 0}, Case{640, 720, 1, 1, 0.25, 0},
                        Case{1120, 630, 1, 1, 1 - std::sqrt(0.5), 0.5}, Case{1280, 720, 1, 1, 0, 0.75},
                        Case{640 + 1280, 360, 2, 1, 0.5, 0.5}, Case{640 + 2000, 3000, 0, 0.7, 0.7, 0}}) {
    rt::Ref<LocationSound> s = make(c.x, c.y, false, c.range, true, c.peak);  // off the stage: silent
    EXPECT_NEAR(s->getVol(), c.volume, 1e-12) << c.x << "," << c.y << " range " << c.range;
    EXPECT_NEAR(s->dx, c.dx, 1e-12) << c.x << "," << c.y << " range " << c.range;
    EXPECT_FALSE(s->played);
  }
  // The object's own range: horizontally twice as far, vertically unbounded.
  auto wide = rt::make<WideSprite>();
  auto w = rt::make<LocationSound>(wide, tone, 1.0, rt::make<Point>(640 + 1280, 360 + 5000));
  EXPECT_EQ(w->scaleX, 2);
  EXPECT_EQ(w->scaleY, 0);
  EXPECT_NEAR(w->getVol(), 0.5, 1e-12);
  // A stage without width or height: the peak everywhere.
  platform::Lib::createStage(0, 720);
  rt::Ref<LocationSound> flat = make(9000, 9000, false, 1, true, 0.6);
  EXPECT_EQ(flat->getVol(), 0.6);
}

TEST_F(LocationSoundTest, StartsOnTheStageAndSmoothsVolumeAndPanFrameByFrame) {
  rt::Ref<LocationSound> s = make(1280, 360);  // volume 0.25, pan target 0.75
  EXPECT_FALSE(s->played);
  stage->addChild(sprite);
  ASSERT_TRUE(s->played);
  ASSERT_TRUE(s->channel);
  EXPECT_DOUBLE_EQ(transform(s)->volume, SoundManager::getSFXVolume(0.25));
  EXPECT_EQ(transform(s)->pan, 0);
  double volume = 0, pan = 0;
  for (int i = 0; i < 4; ++i) {
    frames(1);
    volume = volume * 0.8 + 0.25 * 0.2;
    pan = (0.75 + pan) * 0.5;
    EXPECT_NEAR(transform(s)->volume, SoundManager::getSFXVolume(volume), 1e-9) << i;
    EXPECT_NEAR(transform(s)->pan, pan, 1e-6) << i;
  }
  // It follows the object.
  sprite->set_x(-640);  // the point is now at the screen centre
  frames(1);
  EXPECT_NEAR(s->volume, volume * 0.8 + 0.2, 1e-9);
  EXPECT_NEAR(transform(s)->pan, pan * 0.5, 1e-6);
}

TEST_F(LocationSoundTest, WithBothRangesOffItPlaysAtThePeakAndNothingFollowsIt) {
  stage->addChild(sprite);
  rt::Ref<LocationSound> s = make(9000, 9000, false, 0, true, 0.6);
  ASSERT_TRUE(s->channel);
  EXPECT_DOUBLE_EQ(transform(s)->volume, SoundManager::getSFXVolume(0.6));
  s->channel->set_soundTransform(rt::make<platform::media::SoundTransform>(0.1, 0.3));
  frames(3);
  EXPECT_DOUBLE_EQ(transform(s)->volume, 0.1);
  EXPECT_DOUBLE_EQ(transform(s)->pan, 0.3);
}

TEST_F(LocationSoundTest, ASilentStartPlaysNothingUnlessItLoops) {
  stage->addChild(sprite);
  rt::Ref<LocationSound> once = make(640 + 2000, 360);
  EXPECT_TRUE(once->played);
  EXPECT_FALSE(once->channel);
  sprite->set_x(-2000);  // now in range, and on the stage again: never played
  stage->removeChild(sprite);
  stage->addChild(sprite);
  frames(2);
  EXPECT_FALSE(once->channel);

  sprite->set_x(0);
  rt::Ref<LocationSound> loop = make(640 + 2000, 360, true);
  ASSERT_TRUE(loop->channel);
  EXPECT_EQ(transform(loop)->volume, 0);
  sprite->set_x(-2000);
  frames(1);
  EXPECT_NEAR(transform(loop)->volume, SoundManager::getSFXVolume(0.2), 1e-9);
}

TEST_F(LocationSoundTest, ALoopingPositionalSoundHasOneOwnerThroughWindows) {
  stage->addChild(sprite);
  rt::Ref<LocationSound> s = make(1280, 360, true);
  ASSERT_TRUE(s->channel);
  double volume = 0, pan = 0;
  auto step = [&](bool windowOpen) {
    WindowCount::window_ct = windowOpen ? WindowCount::SHARE : 0;
    frames(1);
    volume = volume * 0.8 + 0.25 * 0.2;
    pan = (0.75 + pan) * 0.5;
    EXPECT_NEAR(transform(s)->volume, windowOpen ? 0 : SoundManager::getSFXVolume(volume), 1e-9);
    EXPECT_NEAR(transform(s)->pan, pan, 1e-6);  // the pan is never reset
  };
  step(false);
  step(true);
  step(true);
  step(false);
  step(false);
  // Mute follows on the next frame as well.
  SoundManager::setMuted(true, false);
  frames(1);
  EXPECT_EQ(transform(s)->volume, 0);
}

TEST_F(LocationSoundTest, ALoopingSoundWithoutPositionIsSilencedByWindowsToo) {
  stage->addChild(sprite);
  rt::Ref<LocationSound> s = make(0, 0, true, 0);
  ASSERT_TRUE(s->channel);
  WindowCount::window_ct = WindowCount::SHARE;
  frames(1);
  EXPECT_EQ(transform(s)->volume, 0);
  WindowCount::window_ct = 0;
  frames(1);
  EXPECT_DOUBLE_EQ(transform(s)->volume, SoundManager::getSFXVolume(1));
}

TEST_F(LocationSoundTest, LeavingTheStageEndsItUnlessAskedNotTo) {
  stage->addChild(sprite);
  rt::Ref<LocationSound> s = make(640, 360, true);
  rt::Ref<platform::media::SoundChannel> ch = s->channel;
  ASSERT_TRUE(ch);
  stage->removeChild(sprite);
  EXPECT_FALSE(s->channel);
  EXPECT_FALSE(ch->isPlaying());
  stage->addChild(sprite);  // a positional sound plays at most once
  EXPECT_FALSE(s->channel);

  rt::Ref<LocationSound> kept = make(640, 360, true, 1, false);
  ch = kept->channel;
  stage->removeChild(sprite);
  EXPECT_TRUE(ch->isPlaying());
  EXPECT_EQ(kept->channel.get(), ch.get());
  kept->stop();
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_FALSE(kept->channel);
  kept->stop();  // harmless when it has ended
}

TEST_F(LocationSoundTest, CompletionEndsItAndReleasesIt) {
  Sound::load(*rt::Xml::parseElement("<sound id='bell'/>"), "data/core/");
  Sound::sound->set("bell", tone);
  Sound::loadVolume(*rt::Xml::parseElement("<volume name='bell' value='40'/>"), "data/core/");
  stage->addChild(sprite);
  rt::WeakRef<LocationSound> weak;
  int32_t source = 0;
  {
    // Made through the registry and not kept by anyone but the sprite's listeners.
    rt::Ref<LocationSound> s = rt::as<LocationSound>(Sound::playLoc("bell", sprite, rt::make<Point>(640, 360)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->peak, 0.4);
    ASSERT_TRUE(s->channel);
    source = s->channel->source();
    weak = rt::WeakRef<LocationSound>(s);
  }
  ASSERT_FALSE(weak.expired());
  frames(1);
  rec->finish(source);
  platform::media::SoundChannel::updateAll();
  EXPECT_TRUE(weak.expired());  // ended: its listeners are gone, so nothing holds it any more
  EXPECT_EQ(platform::media::SoundChannel::playingCount(), 0);
}

}  // namespace
}  // namespace orvexfl::adv::sound
