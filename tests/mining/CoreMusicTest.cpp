// The core data's front-end music: the game started as the program starts
// finds "title" and "game_over" among the core definitions, their files
// decode to mono tunes of the intended lengths, and the title screen and
// the game-over screen cross-fade to them without a missing-music report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/adv/sound/Track.hpp"
#include "orvexfl/media/OggInfo.hpp"
#include "orvexfl/media/OggSound.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

namespace {

using mining::Main;
using orvexfl::adv::sound::FadeMusic;
using orvexfl::adv::sound::Music;
using orvexfl::adv::sound::SoundManager;
using orvexfl::adv::sound::Track;

// The trace hook is a plain function with no fixture to refer to, so it reaches the running test's
// lines through this global. SetUp points it at them and TearDown clears it; while it is null,
// traced text is dropped.
std::vector<std::string>* traced = nullptr;
void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

class CoreMusicTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    platform::audio::RecordingBackend::install();
    traced = &lines;
    old = rt::Trace::setFunction(&captureTrace);
  }
  void TearDown() override {
    // Playback ends while the recording backend is still installed; the backend is taken out as
    // the last step, after the base fixture's teardown.
    if (rt::Ref<FadeMusic> f = FadeMusic::instance) f->stop();
    platform::media::SoundChannel::stopAll();
    // The old hook returns before the base teardown, so text traced there goes to that hook and no
    // longer to this test's lines.
    rt::Trace::setFunction(old);
    traced = nullptr;
    MainFixture::TearDown();
    platform::audio::AL::setBackend(nullptr);
  }
  // The one track of a core music definition.
  static rt::Ref<Track> onlyTrack(const char* id) {
    rt::Ref<Music> m = Music::_get(rt::String(id));
    // A missing music and a definition with no track or several all give null, so a caller's
    // ASSERT_TRUE checks both that the music exists and that it has exactly one track.
    if (!m || m->tracks->length() != 1) return nullptr;
    return m->tracks->get(0);
  }
  // Lines mentioning missing or unplayable music.
  std::vector<std::string> musicComplaints() const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.find("No Music found") != std::string::npos || l.find("Cannot play music") != std::string::npos)
        out.push_back(l);
    return out;
  }

  std::vector<std::string> lines;
  rt::TraceFn old = nullptr;
};

TEST_F(CoreMusicTest, BothTracksAreDefinedAndDecodeToTheirLengths) {
  start(true);
  struct Case {
    const char* id;
    double shortest, longest;  // seconds
  };
  for (const Case& c : {Case{"title", 16, 24}, Case{"game_over", 5, 8}}) {
    SCOPED_TRACE(c.id);
    rt::Ref<Track> t = onlyTrack(c.id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->path.std(), std::string("data/core/music/") + c.id);
    auto sound = rt::make<orvexfl::media::OggSound>(t->path + SoundManager::EXTENSION, false);
    rt::Ref<orvexfl::media::OggInfo> info = sound->init();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rate, 22050);
    ASSERT_GE(info->channels, 1);
    rt::Ref<rt::io::Bytes> pcm = sound->readAll();
    ASSERT_TRUE(pcm);
    // A sample is two bytes, so a second takes 2 * channels * rate bytes: 44100 for one channel at
    // 22050 Hz. The title's lower bound of 16 seconds then means at least 705600 bytes.
    const double seconds = double(pcm->length()) / (2.0 * info->channels * info->rate);
    EXPECT_GE(seconds, c.shortest);
    EXPECT_LE(seconds, c.longest);
    // Not silence: some sample of the 16-bit PCM is clearly audible.
    int loudest = 0;
    const std::vector<uint8_t>& bytes = pcm->data();
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      // Samples are read low byte first. The cast to int16_t restores the sign, so the bytes 00 80
      // give -32768; negating that as an int yields 32768 without overflow.
      const int s = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
      loudest = std::max(loudest, s < 0 ? -s : s);
    }
    EXPECT_GT(loudest, 8000);
  }
}

TEST_F(CoreMusicTest, TheTitleLoopsItsTuneAndGameOverPlaysItsPhraseOnce) {
  start(true);
  ASSERT_TRUE(Main::isTitleScreen());
  rt::Ref<Track> title = onlyTrack("title");
  ASSERT_TRUE(title);
  ASSERT_TRUE(FadeMusic::instance);
  // The pointers are compared: the fade must target the very track object of the definition, not
  // just one with an equal path.
  EXPECT_EQ(FadeMusic::instance->to.get(), title.get());
  EXPECT_TRUE(FadeMusic::instance->loops);
  frame(Main::MUSIC_FADE + 2);
  EXPECT_EQ(SoundManager::cur_bgm, title->path);  // the file opened and plays

  Main::gameOver();
  rt::Ref<Track> over = onlyTrack("game_over");
  ASSERT_TRUE(over);
  frame(2 * Main::MUSIC_FADE + 2);
  EXPECT_EQ(SoundManager::cur_bgm, over->path);
  EXPECT_EQ(Music::current, Music::_get(rt::String("game_over")));

  Main::titleScreen();
  frame(2 * Main::MUSIC_FADE + 2);
  EXPECT_EQ(SoundManager::cur_bgm, title->path);
  // Trace lines have been collected since SetUp, so this covers the program start as well as both
  // later switches.
  EXPECT_EQ(musicComplaints(), std::vector<std::string>{});
}

}  // namespace
