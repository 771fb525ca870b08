// The cross-fade player at a fixed frame time: fade-out, switch, fade-in,
// retargeting in both phases, switches without fading, one-shot targets,
// fading to silence and the time scale, on the recording audio backend.
#include "orvexfl/adv/sound/FadeMusic.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundTestSupport.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv::sound {
namespace {

using test::fixture;

class FadeMusicTest : public test::SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    // Plain sounds used as music: each is a one-track music of its file.
    Sound::sound = rt::make<rt::StringMap<rt::String>>();
    Sound::sound->set("calm", fixture("tone_stereo_44k"));
    Sound::sound->set("storm", fixture("noise_mono_44k"));
    Sound::sound->set("jingle", fixture("tone_mono_22k"));
  }
  static double volume() { return SoundManager::bgmc ? SoundManager::bgmc->volume : -1; }
  static rt::String path(const char* id) { return Sound::sound->get(id); }
  // Starts calm at once, at full volume.
  static void startCalm() {
    FadeMusic::set("calm", 0);
    ASSERT_EQ(SoundManager::cur_bgm, path("calm"));
    ASSERT_DOUBLE_EQ(volume(), 1);
  }
};

TEST_F(FadeMusicTest, FadesOutSwitchesOnTheLastFrameAndFadesIn) {
  startCalm();
  rt::Ref<orvexfl::media::SoundChannel> calm = SoundManager::bgmc;
  FadeMusic::set("storm", 60);
  ASSERT_TRUE(FadeMusic::instance);
  EXPECT_EQ(Music::current->id, rt::String("storm"));
  for (int k = 1; k < 60; ++k) {
    frames(1);
    ASSERT_EQ(SoundManager::cur_bgm, path("calm")) << k;
    ASSERT_DOUBLE_EQ(volume(), (60.0 - k) / 60) << k;
  }
  frames(1);  // the 60th frame plays the target, silent
  EXPECT_EQ(SoundManager::cur_bgm, path("storm"));
  EXPECT_NE(SoundManager::bgmc.get(), calm.get());
  EXPECT_DOUBLE_EQ(volume(), 0);
  EXPECT_EQ(FadeMusic::instance->frames, -60);
  for (int k = 1; k < 60; ++k) {
    frames(1);
    ASSERT_NEAR(volume(), k / 60.0, 1e-12) << k;
  }
  frames(1);
  EXPECT_DOUBLE_EQ(volume(), 1);
  EXPECT_FALSE(FadeMusic::instance);
  EXPECT_EQ(Music::current->id, rt::String("storm"));
}

TEST_F(FadeMusicTest, TheFrameTimeDrivesTheCounterAndAScaleOfZeroHoldsIt) {
  startCalm();
  FadeMusic::set("storm", 60);
  frames(10, 0);
  EXPECT_EQ(FadeMusic::instance->frames, 60);
  EXPECT_DOUBLE_EQ(volume(), 1);
  frames(23, 2.5);  // 57.5 frames' worth
  EXPECT_NEAR(volume(), 2.5 / 60, 1e-12);
  frames(1, 2.5);
  EXPECT_EQ(SoundManager::cur_bgm, path("storm"));
}

TEST_F(FadeMusicTest, SettingTheMusicInChargeDoesNothing) {
  startCalm();
  rt::Ref<orvexfl::media::SoundChannel> calm = SoundManager::bgmc;
  FadeMusic::set("calm", 60);
  EXPECT_FALSE(FadeMusic::instance);
  EXPECT_EQ(SoundManager::bgmc.get(), calm.get());
  FadeMusic::set("storm", 60);
  frames(20);
  FadeMusic::set("storm", 5);  // the music being faded to
  EXPECT_EQ(FadeMusic::instance->frames, 40);
  EXPECT_EQ(FadeMusic::instance->maxFrames, 60);
  // Setting the playing track while no fade runs restarts nothing.
  frames(100);
  ASSERT_FALSE(FadeMusic::instance);
  rt::Ref<orvexfl::media::SoundChannel> storm = SoundManager::bgmc;
  FadeMusic::setTrack(Music::current, Music::current->tracks->get(0), 60);
  EXPECT_FALSE(FadeMusic::instance);
  EXPECT_EQ(SoundManager::bgmc.get(), storm.get());
}

TEST_F(FadeMusicTest, RetargetingKeepsTheFadeOutAndRestartsTheFadeIn) {
  startCalm();
  FadeMusic::set("storm", 60);
  frames(30);
  FadeMusic::set("jingle", 10);  // one fade, same length and counter
  EXPECT_EQ(FadeMusic::instance->frames, 30);
  EXPECT_EQ(FadeMusic::instance->maxFrames, 60);
  EXPECT_DOUBLE_EQ(volume(), 0.5);
  frames(30);
  EXPECT_EQ(SoundManager::cur_bgm, path("jingle"));
  frames(20);
  EXPECT_NEAR(volume(), 20.0 / 60, 1e-12);
  FadeMusic::set("storm", 10);  // during the fade-in: starts at once, from silence
  EXPECT_EQ(SoundManager::cur_bgm, path("storm"));
  EXPECT_DOUBLE_EQ(volume(), 0);
  EXPECT_EQ(FadeMusic::instance->frames, -60);
  frames(60);
  EXPECT_DOUBLE_EQ(volume(), 1);
  EXPECT_FALSE(FadeMusic::instance);
}

TEST_F(FadeMusicTest, FadingBackToThePlayingTrackKeepsItsChannel) {
  startCalm();
  rt::Ref<Music> calmMusic = Music::current;
  rt::Ref<orvexfl::media::SoundChannel> calm = SoundManager::bgmc;
  FadeMusic::set("storm", 60);
  frames(40);
  FadeMusic::setTrack(calmMusic, calmMusic->tracks->get(0), 60);
  frames(20);  // the fade-out ends: calm is still current, so it is not restarted
  EXPECT_EQ(SoundManager::bgmc.get(), calm.get());
  EXPECT_EQ(SoundManager::cur_bgm, path("calm"));
  EXPECT_DOUBLE_EQ(volume(), 0);
  frames(60);
  EXPECT_DOUBLE_EQ(volume(), 1);
  EXPECT_EQ(SoundManager::bgmc.get(), calm.get());
}

TEST_F(FadeMusicTest, NoFramesSwitchesAtOnceAndDropsTheRunningFade) {
  Sound::loadVolume(*rt::Xml::parseElement("<volume name='jingle' value='50'/>"), "data/core/");
  startCalm();
  FadeMusic::set("storm", 60);
  frames(10);
  for (double none : {0.0, -5.0}) {
    FadeMusic::set("jingle", none);
    EXPECT_FALSE(FadeMusic::instance) << none;
    EXPECT_EQ(SoundManager::cur_bgm, path("jingle"));
    EXPECT_DOUBLE_EQ(volume(), 0.5);  // its normal volume: the loudness factor
    FadeMusic::set("calm", 0);
  }
  frames(5);
  EXPECT_DOUBLE_EQ(volume(), 1);
  FadeMusic::set("", 0);  // no music: silence at once
  EXPECT_TRUE(SoundManager::cur_bgm.isNull());
  EXPECT_FALSE(Music::current);
  EXPECT_FALSE(FadeMusic::instance);
}

TEST_F(FadeMusicTest, AOneShotTargetStartsAtFullVolume) {
  startCalm();
  FadeMusic::set("jingle", 10, false);
  frames(9);
  EXPECT_EQ(SoundManager::cur_bgm, path("calm"));
  frames(1);
  EXPECT_EQ(SoundManager::cur_bgm, path("jingle"));
  EXPECT_DOUBLE_EQ(volume(), 1);
  EXPECT_FALSE(FadeMusic::instance);
}

TEST_F(FadeMusicTest, FadingToSilenceStopsTheMusicAndKeepsTheFadesMusic) {
  startCalm();
  rt::Ref<Music> calmMusic = Music::current;
  rt::Ref<orvexfl::media::SoundChannel> calm = SoundManager::bgmc;
  FadeMusic::set("nothing", 20);  // neither music nor sound: reported, then silence
  EXPECT_EQ(test::traces(), (std::vector<std::string>{"No Music found: nothing"}));
  frames(19);
  EXPECT_NEAR(volume(), 1.0 / 20, 1e-12);
  frames(1);
  EXPECT_TRUE(SoundManager::cur_bgm.isNull());
  EXPECT_FALSE(FadeMusic::instance);
  FadeMusic::setTrack(calmMusic, calmMusic->tracks->get(0), 0);
  FadeMusic::setTrack(calmMusic, nullptr, 20);
  frames(20);
  EXPECT_TRUE(SoundManager::cur_bgm.isNull());
  EXPECT_EQ(Music::current.get(), calmMusic.get());
  EXPECT_FALSE(FadeMusic::instance);
}

}  // namespace
}  // namespace orvexfl::adv::sound
