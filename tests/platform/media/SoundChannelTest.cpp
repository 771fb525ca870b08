// Playing effect sounds: a channel's source set-up, "soundComplete" once at
// the end, stop without an event, sound transforms applied at once with the
// pan rule, loop counting and start times; end to end on OpenAL Soft.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "platform/audio/OpenALBackend.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Object.hpp"
#include "platform/media/MediaTestSupport.hpp"

using platform::Lib;
using platform::Timer;
using platform::audio::AL;
using platform::media::Sound;
using platform::media::SoundChannel;
using platform::media::SoundTransform;

namespace {

constexpr double kPi = std::numbers::pi;

// Adds an event counter to the shared set-up. A source runs out only when a test says so through
// the recording backend, and the channel notices it only at its next check, so the tests alternate
// between changing `rec` and calling updateAll.
class SoundChannelTest : public media_test::MediaTest {
 protected:
  // Counts the channel's "soundComplete" events in `completes`.
  void listen(const rt::Ref<SoundChannel>& ch) {
    // The handler holds a bare pointer to the fixture. TearDown stops all channels while the
    // fixture still exists, and stopping sends no event.
    ch->addEventListener(rt::Event::SOUND_COMPLETE, rt::fn([this](rt::Ref<rt::Event> e) {
                           EXPECT_EQ(e->type, rt::Event::SOUND_COMPLETE);
                           ++completes;
                         }));
  }
  int completes = 0;
};

TEST_F(SoundChannelTest, PlaySetsUpAPlayingSourceOnTheSoundsBuffer) {
  rt::Ref<Sound> s = load("tone_mono_22k.ogg");
  rt::Ref<SoundChannel> ch = s->play(0, 0, rt::make<SoundTransform>(0.4, 0));
  ASSERT_TRUE(ch);
  // The backend's own record of the source, looked up by number; it is null once the source has
  // been deleted.
  const auto* src = rec->source(ch->source());
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->buffer, s->buffer());
  EXPECT_EQ(src->state, AL::AL_PLAYING);
  EXPECT_FLOAT_EQ(src->gain, 0.4f);
  EXPECT_FALSE(src->looping);
  // The position is taken relative to the listener and distance does not weaken the sound, so
  // position serves only for panning and gain alone sets the loudness.
  EXPECT_TRUE(src->relative);
  EXPECT_FLOAT_EQ(src->rolloff, 0);
  EXPECT_TRUE(ch->isPlaying());
  EXPECT_EQ(SoundChannel::playingCount(), 1);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundChannelTest, SoundCompleteComesOnceAtTheEndAndTheSourceGoes) {
  rt::Ref<Sound> s = load("tone_mono_22k.ogg");
  rt::Ref<SoundChannel> ch = s->play();
  listen(ch);
  // Kept in a local because the channel gives its source up at the end, and the number is needed
  // afterwards to see that it is gone.
  const int32_t source = ch->source();
  SoundChannel::updateAll();
  EXPECT_EQ(completes, 0);

  // Running out sends nothing by itself; the event comes from the check that follows.
  rec->finish(source);
  SoundChannel::updateAll();
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_EQ(rec->source(source), nullptr);
  EXPECT_NEAR(ch->get_position(), s->get_length(), 1e-9);
  // Further checks, through the list or directly on the channel, must not repeat the event.
  for (int i = 0; i < 3; ++i) SoundChannel::updateAll();
  EXPECT_FALSE(ch->update());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(SoundChannel::playingCount(), 0);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundChannelTest, StopSilencesAtOnceAndNeverSendsAnEvent) {
  rt::Ref<Sound> s = load("tone_mono_22k.ogg");
  rt::Ref<SoundChannel> ch = s->play();
  listen(ch);
  const int32_t source = ch->source();
  ch->stop();
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_EQ(rec->source(source), nullptr);
  ASSERT_EQ(rec->callsNamed("sourceStop").size(), 1u);
  // A second stop must not reach the backend, since the source has already been deleted; the
  // sourceStop count stays at 1.
  ch->stop();
  for (int i = 0; i < 3; ++i) SoundChannel::updateAll();
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(rec->callsNamed("sourceStop").size(), 1u);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundChannelTest, TheTimerChecksChannelsTheirOwnersDropped) {
  rt::Ref<Sound> s = load("noise_mono_44k.ogg");
  int32_t source = 0;
  {
    // The only reference held by the test ends with this scope, yet the playing channel has to
    // survive and still deliver its event.
    rt::Ref<SoundChannel> ch = s->play();
    listen(ch);
    source = ch->source();
  }
  rec->finish(source);
  // One millisecond before the interval nothing may be noticed yet; the next millisecond makes the
  // timer due. Time moves only through advanceTime here, so the edge is exact.
  Lib::advanceTime(SoundChannel::kCheckIntervalMs - 1);
  Timer::fireDue(Lib::getTimer());
  EXPECT_EQ(completes, 0);
  Lib::advanceTime(1);
  Timer::fireDue(Lib::getTimer());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(SoundChannel::playingCount(), 0);
  EXPECT_EQ(Timer::runningCount(), 0);  // no channel left: the timer rests
}

TEST_F(SoundChannelTest, TransformsApplyAtOnceWithTheMonoPanCircle) {
  rt::Ref<Sound> s = load("tone_mono_22k.ogg");
  rt::Ref<SoundChannel> ch = s->play();
  struct Case {
    double volume, pan;
    float gain, angle;
  };
  // The pan becomes an angle of pan * 90 degrees on a unit circle around the listener. Centre is
  // (0, 0, -1), straight ahead, and full right is (1, 0, 0). Pan 0.5 gives 45 degrees, about
  // (0.707, 0, -0.707), so the distance stays 1 whatever the pan. A volume above 1 is passed on
  // unchanged.
  const Case cases[] = {
      {1, 0, 1, 0},
      {0.5, 1, 0.5f, float(kPi / 2)},
      {0.25, -1, 0.25f, float(-kPi / 2)},
      {2, 0.5, 2, float(kPi / 4)},
      {-1, 3, 0, float(kPi / 2)},      // below 0 is silent; pan is clamped
      {NAN, NAN, 0, 0},                // NaN counts as 0 for both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
    ch->set_soundTransform(rt::make<SoundTransform>(c.volume, c.pan));
    const auto* src = rec->source(ch->source());
    EXPECT_FLOAT_EQ(src->gain, c.gain);
    EXPECT_NEAR(src->position[0], std::sin(c.angle), 1e-6);
    EXPECT_FLOAT_EQ(src->position[1], 0);
    EXPECT_NEAR(src->position[2], -std::cos(c.angle), 1e-6);
  }
  // Reading gives a copy: changing it does nothing until assigned.
  rt::Ref<SoundTransform> t = ch->get_soundTransform();
  // The last row left the gain at 0, so a change leaking through the copy would show up at once.
  t->volume = 0.75;
  EXPECT_FLOAT_EQ(rec->source(ch->source())->gain, 0);
  ch->set_soundTransform(t);
  EXPECT_FLOAT_EQ(rec->source(ch->source())->gain, 0.75f);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundChannelTest, StereoPanTurnsBothChannelsTowardsTheSide) {
  rt::Ref<Sound> s = load("tone_stereo_44k.ogg");
  rt::Ref<SoundChannel> ch = s->play();
  // Stereo angles count positive towards the left, the reverse of the mono angles above. At the
  // centre the two channels sit 30 degrees to either side, and pan moves each of them linearly
  // towards 90 degrees on the chosen side. At pan 0.5 the left one is halfway from 30 to -90, at
  // -30, and the right one halfway from -30 to -90, at -60.
  const struct {
    double pan;
    float left, right;
  } cases[] = {
      {0, float(kPi / 6), float(-kPi / 6)},
      {1, float(-kPi / 2), float(-kPi / 2)},
      {-1, float(kPi / 2), float(kPi / 2)},
      {0.5, float(-kPi / 6), float(-kPi / 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pan);
    ch->set_soundTransform(rt::make<SoundTransform>(1, c.pan));
    const auto* src = rec->source(ch->source());
    EXPECT_NEAR(src->stereoAngles[0], c.left, 1e-6);
    EXPECT_NEAR(src->stereoAngles[1], c.right, 1e-6);
  }
}

TEST_F(SoundChannelTest, LoopsCountWrapsAndTheLastPassEndsByItself) {
  rt::Ref<Sound> s = load("tone_stereo_44k.ogg");
  // Two loops mean two repeats after the first pass, three passes in all.
  rt::Ref<SoundChannel> ch = s->play(0, 2);
  listen(ch);
  const int32_t src = ch->source();
  EXPECT_TRUE(rec->source(src)->looping);
  // A wrap is recognised by the offset being lower than at the previous check, so there must be a
  // check after each value. 30000 to 500 uses up the first loop and 20000 to 100 the second.
  // Looping is then switched off, which lets the last pass run out and complete.
  const int32_t offsets[] = {1000, 30000, 500 /* wrap */, 20000, 100 /* wrap */};
  for (int32_t o : offsets) {
    rec->setSampleOffset(src, o);
    SoundChannel::updateAll();
  }
  EXPECT_EQ(ch->loopsLeft(), 0);
  EXPECT_FALSE(rec->source(src)->looping);
  EXPECT_EQ(completes, 0);
  rec->finish(src);
  SoundChannel::updateAll();
  EXPECT_EQ(completes, 1);

  // Forever: wraps never run the count out.
  rt::Ref<SoundChannel> forever = s->play(0, Sound::kLoopForever);
  // The offset alternates between 40000 and 10, which makes five wraps in ten checks.
  for (int i = 0; i < 10; ++i) {
    rec->setSampleOffset(forever->source(), i % 2 ? 10 : 40000);
    SoundChannel::updateAll();
  }
  EXPECT_TRUE(rec->source(forever->source())->looping);
  EXPECT_TRUE(forever->isPlaying());
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundChannelTest, StartTimeSetsTheOffsetAndEachLoopReturnsThere) {
  rt::Ref<Sound> s = load("tone_stereo_44k.ogg");
  // At 44100 samples a second, 500 ms is sample 22050.
  rt::Ref<SoundChannel> ch = s->play(500, 1);
  const int32_t src = ch->source();
  bool offsetBeforePlay = false;
  // Only calls before the first sourcePlay count: an offset set later would let the beginning of
  // the sound be heard first.
  for (const auto& c : rec->calls()) {
    if (c.name == "sourcePlay") break;
    if (c.name == "sourcei" && c.args[1] == AL::AL_SAMPLE_OFFSET && c.args[2] == 22050) offsetBeforePlay = true;
  }
  EXPECT_TRUE(offsetBeforePlay);
  // A looping source returns to sample 0 by itself, so after the drop from 40000 to 300 the
  // channel has to move it to 22050 again. That was the only loop, so looping ends as well.
  rec->setSampleOffset(src, 40000);
  SoundChannel::updateAll();
  rec->setSampleOffset(src, 300);  // wrapped to the start of the sound
  SoundChannel::updateAll();
  EXPECT_EQ(rec->source(src)->sampleOffset, 22050);
  EXPECT_FALSE(rec->source(src)->looping);

  // A start at or past the end plays nothing and ends at the first check.
  rt::Ref<SoundChannel> late = s->play(5000);
  // Listening after play is early enough even here, because the end is reported by a check and not
  // by play itself.
  listen(late);
  EXPECT_EQ(rec->source(late->source())->state, AL::AL_INITIAL);
  SoundChannel::updateAll();
  EXPECT_EQ(completes, 1);
}

TEST_F(SoundChannelTest, AnOutputWithoutSourcesGivesNoChannel) {
  rt::Ref<Sound> s = load("tone_mono_22k.ogg");
  // Refusal starts after loading, so the sound itself is good and only the missing source makes
  // play return null.
  rec->refuseSources = true;
  EXPECT_FALSE(s->play());
  EXPECT_EQ(SoundChannel::playingCount(), 0);
}

TEST_F(SoundChannelTest, FinishedChannelsLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in this build";
  // The timer object outlives the channels. Creating it before the count is taken keeps it from
  // looking like a leak.
  load("tone_mono_22k.ogg")->play()->stop();  // makes the checking timer, kept for the run
  const int64_t before = rt::Object::liveCount();
  {
    rt::Ref<Sound> s = load("tone_mono_22k.ogg");
    rt::Ref<SoundChannel> a = s->play();
    rt::Ref<SoundChannel> b = s->play(0, 3);
    listen(a);
    // Both ways of ending are covered: one channel runs out and is released by the check, the
    // other is stopped.
    rec->finish(a->source());
    b->stop();
    SoundChannel::updateAll();
  }
  EXPECT_EQ(rt::Object::liveCount(), before);
  EXPECT_EQ(rec->liveSources(), 0);
  EXPECT_EQ(rec->liveBuffers(), 0);
}

TEST_F(SoundChannelTest, ReplacingTheOutputDropsItsSoundsQuietly) {
  rt::Ref<Sound> s = load("tone_mono_22k.ogg");
  rt::Ref<SoundChannel> ch = s->play();
  listen(ch);
  // The old backend is replaced, so `rec` has to be pointed at the new one before it is used
  // again.
  rec = &platform::audio::RecordingBackend::install();
  SoundChannel::updateAll();
  EXPECT_FALSE(ch->isPlaying());
  EXPECT_EQ(completes, 0);
  // Dropping the last references would normally delete the source and the buffer. Their numbers
  // belong to the old output and could match unrelated objects in the new one, so no call at all
  // may arrive there.
  s = nullptr;
  ch = nullptr;
  // Names of the old output are never handed to the new one.
  EXPECT_TRUE(rec->calls().empty());
}

TEST_F(SoundChannelTest, WithoutAnOutputDeviceSoundsEndAtOnceAfterOneTrace) {
  AL::setBackend(std::make_unique<platform::audio::OpenALBackend>("no such output device"));
  rt::Ref<Sound> s = load("tone_mono_22k.ogg");
  ASSERT_TRUE(s);
  rt::Ref<SoundChannel> a = s->play();
  // Even an endless sound must end without a device, or its owner would wait forever for the
  // event.
  rt::Ref<SoundChannel> b = s->play(0, Sound::kLoopForever);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  listen(a);
  listen(b);
  SoundChannel::updateAll();
  EXPECT_EQ(completes, 2);
  // Two sounds were played, but the failure to open the device is reported only once.
  ASSERT_EQ(media_test::traces().size(), 1u);
  EXPECT_NE(media_test::traces()[0].find("could not be opened"), std::string::npos);
}

// End to end on OpenAL Soft's null output: the sound really plays out.
TEST_F(SoundChannelTest, OpenALSoftPlaysASoundToSoundComplete) {
  // Gives up the recording backend in favour of the real output, so `rec` must not be used from
  // here on.
  AL::setBackend(nullptr);
  ASSERT_TRUE(AL::hasOutput());
  rt::Ref<Sound> s = load("tone_mono_22k.ogg");
  ASSERT_TRUE(s);
  rt::Ref<SoundChannel> ch = s->play(0, 0, rt::make<SoundTransform>(0.5, -0.5));
  ASSERT_TRUE(ch);
  listen(ch);
  // The limit keeps a sound that never ends from hanging the run; the checks after the loop then
  // fail instead.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ch->isPlaying() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Checked by hand because the manual clock stands still here, so the channel timer would never
    // come due.
    SoundChannel::updateAll();
  }
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(ch->isPlaying());
}

}  // namespace
