// The sound service's background music: resume positions, track changes,
// fades, gains with mute and peak, the completion callback and music files
// that do not decode, on the recording audio backend.
#include <gtest/gtest.h>

#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/adv/sound/SoundManagerTestSupport.hpp"
#include "orvexfl/media/OggSound.hpp"
#include "orvexfl/media/SoundChannel.hpp"
#include "platform/Lib.hpp"
#include "platform/Timer.hpp"

namespace orvexfl::adv::sound::test {
namespace {

using platform::Lib;

class SoundManagerMusicTest : public SoundServiceTest {
 protected:
  void SetUp() override {
    SoundServiceTest::SetUp();
    startService();
    song = file("song", "long_stereo_44k.ogg");
    other = file("other", "tone_stereo_44k.ogg");
  }
  // One channel tick (10 ms) with the timers due.
  static void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Lib::advanceTime(10);
      platform::Timer::fireDue(Lib::getTimer());
    }
  }
  // Lets the current track play one queued piece after the other until its
  // read position reaches p (or the limit is hit).
  void playUntil(double p) {
    rt::Ref<orvexfl::media::OggSound> snd = SoundManager::music_cache->get(SoundManager::cur_bgm);
    for (int i = 0; i < 1000 && snd->getPos() < p; ++i) {
      rec->playBuffers(SoundManager::bgmc->source, 1);
      tick();
    }
  }
  // The PCM of the oldest buffer queued on the current track's source.
  std::vector<uint8_t> firstQueued() const {
    const auto* src = rec->source(SoundManager::bgmc->source);
    if (!src || src->queue.empty()) return {};
    return rec->buffer(src->queue.front())->data;
  }
  // The first piece a fresh decoder of the song gives from position p.
  std::vector<uint8_t> pieceAt(double p) const {
    auto ref = rt::make<orvexfl::media::OggSound>(song + SoundManager::EXTENSION, true);
    ref->seek(p);
    ref->reset();
    rt::Ref<rt::io::Bytes> piece = ref->readNext();
    std::vector<uint8_t> out = piece->data();
    ref->finish();
    return out;
  }
  double pos(const rt::String& name) const { return SoundManager::music_cache->get(name)->getPos(); }
  float gain() const { return rec->source(SoundManager::bgmc->source)->gain; }

  rt::String song, other;
};

TEST_F(SoundManagerMusicTest, ALoopingTrackResumesWhereItStoppedAndASinglePassStartsOver) {
  SoundManager::playBGM(song);
  ASSERT_TRUE(SoundManager::bgmc);
  EXPECT_EQ(SoundManager::getBGM(), song);
  tick();
  playUntil(0.4);
  const double stoppedAt = pos(song);
  ASSERT_GE(stoppedAt, 0.4);
  ASSERT_LT(stoppedAt, 0.9);

  SoundManager::playBGM(other);  // the change saves where the song was
  ASSERT_TRUE(SoundManager::musicPos);
  EXPECT_DOUBLE_EQ(SoundManager::musicPos->get(song), stoppedAt);
  EXPECT_EQ(SoundManager::getBGM(), other);
  tick(3);

  // Played again, the song's first piece is the one decoded from the saved position.
  SoundManager::playBGM(song);
  tick();
  EXPECT_EQ(firstQueued(), pieceAt(stoppedAt));
  EXPECT_NE(firstQueued(), pieceAt(0));

  SoundManager::stopBGM();
  EXPECT_TRUE(SoundManager::getBGM().isNull());
  SoundManager::playBGM(song, 1, false);  // a single pass ignores the saved position
  tick();
  EXPECT_EQ(firstQueued(), pieceAt(0));
}

TEST_F(SoundManagerMusicTest, TheCurrentNameIsKeptThroughAFadeAndAMissingTrackStopsTheMusic) {
  SoundManager::playBGM(song);
  rt::Ref<orvexfl::media::SoundChannel> first = SoundManager::bgmc;
  tick();
  SoundManager::fadeBGM(0.5);
  EXPECT_FLOAT_EQ(gain(), 0.5f);
  SoundManager::fadeBGM(0, false);  // silent but kept
  EXPECT_FLOAT_EQ(gain(), 0.0f);
  EXPECT_EQ(SoundManager::bgmc, first);
  SoundManager::fadeBGM(0);
  EXPECT_EQ(SoundManager::bgmc, nullptr);
  EXPECT_TRUE(first->user_stop);
  EXPECT_THROW(SoundManager::_stopBGM(), rt::Throw);  // needs a channel
  EXPECT_EQ(SoundManager::getBGM(), song);
  SoundManager::playBGM(song);  // still the current name: nothing starts
  EXPECT_EQ(SoundManager::bgmc, nullptr);
  SoundManager::fadeBGM(0.5);  // no channel: nothing
  SoundManager::fadeBGM(0);

  SoundManager::playBGM(other);
  rt::Ref<orvexfl::media::SoundChannel> second = SoundManager::bgmc;
  ASSERT_TRUE(second);
  SoundManager::playBGM(named("absent"));
  EXPECT_TRUE(second->user_stop);
  EXPECT_TRUE(SoundManager::getBGM().isNull());
  SoundManager::playBGM(rt::String());  // null == null: nothing
  EXPECT_TRUE(traces().empty());
}

TEST_F(SoundManagerMusicTest, TheTrackGainFollowsVolumePeakAndMuteAtOnce) {
  SoundManager::setBGMVol(0.5);
  SoundManager::playBGM(song, 0.8);
  tick();
  EXPECT_DOUBLE_EQ(SoundManager::bgm_vol, 0.8);
  EXPECT_FLOAT_EQ(gain(), 0.4f);
  SoundManager::setBGMPeak(0.5);
  EXPECT_DOUBLE_EQ(SoundManager::bgm_vol, 0.4);
  EXPECT_FLOAT_EQ(gain(), 0.2f);
  SoundManager::setMuted(true);
  EXPECT_FLOAT_EQ(gain(), 0.0f);
  EXPECT_TRUE(store->data->get(rt::Atom("muted")).toBool());
  SoundManager::setMuted(false);
  EXPECT_FLOAT_EQ(gain(), 0.2f);
  SoundManager::setBGMVol(1);
  EXPECT_FLOAT_EQ(gain(), 0.4f);
  store->data->set(rt::Atom("bgm_vol"), rt::Dynamic(0.25));
  SoundManager::updateSettings();
  EXPECT_FLOAT_EQ(gain(), 0.1f);
  // A new track starts at the peak in force.
  SoundManager::playBGM(other, 1);
  EXPECT_DOUBLE_EQ(SoundManager::bgm_vol, 0.5);
  EXPECT_FLOAT_EQ(gain(), 0.125f);
}

TEST_F(SoundManagerMusicTest, ASinglePassRunsItsCallbackWhenItEnds) {
  int completed = 0;
  SoundManager::playBGM(other, 1, false, rt::fn([&completed] { ++completed; }));
  rt::Ref<orvexfl::media::SoundChannel> ch = SoundManager::bgmc;
  ASSERT_TRUE(ch);
  tick();
  for (int i = 0; i < 200 && completed == 0; ++i) {
    if (ch->sound) rec->playBuffers(ch->source, 1);
    tick();
  }
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(SoundManager::bgmc, nullptr);
  EXPECT_EQ(SoundManager::getBGM(), other);
  tick(5);
  EXPECT_EQ(completed, 1);
}

TEST_F(SoundManagerMusicTest, AMusicFileThatDoesNotDecodeIsReportedOnceAndNotOpenedAgain) {
  const rt::String bad = file("bad", "not_ogg.ogg");
  SoundManager::playBGM(song);
  rt::Ref<orvexfl::media::SoundChannel> playing = SoundManager::bgmc;
  tick();
  const int32_t table = orvexfl::media::OggSound::tableLength();
  for (int i = 0; i < 5; ++i) {
    SoundManager::playBGM(bad);  // treated as a missing track: the music stops
    EXPECT_TRUE(SoundManager::getBGM().isNull());
    SoundManager::playBGM(other);
    tick();
  }
  EXPECT_TRUE(playing->user_stop);
  ASSERT_EQ(traces().size(), 1u);
  EXPECT_EQ(traces()[0], "Cannot play music " + bad.std() + ": not vorbis data");
  EXPECT_FALSE(SoundManager::music_cache->exists(bad));
  EXPECT_TRUE(SoundManager::music_failed->exists(bad));
  EXPECT_EQ(SoundManager::getCachedMusic(bad), nullptr);
  EXPECT_LE(orvexfl::media::OggSound::tableLength(), table + 1);  // at most the one other track
  EXPECT_EQ(traces().size(), 1u);
}

}  // namespace
}  // namespace orvexfl::adv::sound::test
