// Engine sound channels on the recording backend: source set-up, formats,
// setters, the whole-buffer channel's end, stop and kill.
#include "orvexfl/media/SoundChannel.hpp"

#include <gtest/gtest.h>

#include "orvexfl/media/BasicChannel.hpp"
#include "orvexfl/media/MediaFixture.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

using orvexfl::media::AudioInfo;
using orvexfl::media::BasicChannel;
using orvexfl::media::SoundChannel;
using platform::audio::AL;

namespace {

// The fixture keeps the completion count as a member, so the handler that listen() installs on a
// channel can outlive the test's own reference to that channel and still add to it.
class SoundChannelTest : public media_fixture::MediaTest {
 protected:
  // Captures this, so a channel must not fire after the fixture is gone. The flag checks run on
  // each event that arrives, not once per test.
  void listen(const rt::Ref<SoundChannel>& ch) {
    ch->addEventListener(rt::Event::SOUND_COMPLETE, rt::fn([this](rt::Ref<rt::Event> e) {
                           EXPECT_FALSE(e->bubbles);
                           EXPECT_FALSE(e->cancelable);
                           ++completes;
                         }));
  }
  size_t count(const char* call) const { return rec->callsNamed(call).size(); }
  int completes = 0;
};

TEST_F(SoundChannelTest, FormatTable) {
  struct Case {
    int32_t format, channels, expected;
  };
  // Format 1 gives the 8-bit and format 2 the 16-bit constants. Six channels map to stereo just as
  // two do, and the formats 3 and 0 give 0 whatever the channel count beside them.
  const Case cases[] = {{1, 1, AL::AL_FORMAT_MONO8},   {1, 2, AL::AL_FORMAT_STEREO8}, {2, 1, AL::AL_FORMAT_MONO16},
                        {2, 2, AL::AL_FORMAT_STEREO16}, {2, 6, AL::AL_FORMAT_STEREO16}, {3, 2, 0}, {0, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SoundChannel::getALFormat(rt::make<AudioInfo>(c.format, c.channels, 44100)), c.expected)
        << c.format << "/" << c.channels;
  }
  // Pins the number itself: the table compares against the named constants and would not notice if
  // one of them changed.
  EXPECT_EQ(SoundChannel::getALFormat(rt::make<AudioInfo>(2, 2, 44100)), 4355);
}

TEST_F(SoundChannelTest, ConstructionSetsUpTheSource) {
  auto sound = rt::make<media_fixture::ScriptedSound>(1, false);
  // The arguments are the sound, volume 0.25, start offset 0.0 and looping on.
  auto ch = rt::make<BasicChannel>(sound, 0.25, 0.0, true);
  const auto* src = rec->source(ch->source);
  ASSERT_NE(src, nullptr);
  EXPECT_FLOAT_EQ(src->gain, 0.25f);
  EXPECT_FLOAT_EQ(src->pitch, 1.0f);
  EXPECT_TRUE(src->looping);
  EXPECT_EQ(src->buffer, sound->wholeBuffer);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(src->position[i], 0.0f);
    EXPECT_EQ(src->velocity[i], 0.0f);
  }
  EXPECT_EQ(ch->rate, 44100);
  EXPECT_EQ(ch->format, AL::AL_FORMAT_STEREO16);
  EXPECT_EQ(ch->volume, 0.25);
  // args[1] is the parameter name of a sourcef call. An offset of 0.0 is not sent at all, which is
  // why no call may name AL_SEC_OFFSET here.
  for (const auto& c : rec->callsNamed("sourcef")) EXPECT_NE(c.args[1], AL::AL_SEC_OFFSET);
  EXPECT_EQ(src->state, AL::AL_INITIAL);  // not started

  // A start offset goes to the source in seconds; the whole buffer is made once per sound.
  auto second = rt::make<BasicChannel>(sound, 1.0, 0.5, false);
  // The log still holds the calls of the first channel, so only the last entry can be tied to the
  // second one. This relies on the offset being the last sourcef of the construction.
  const auto offsets = rec->callsNamed("sourcef");
  ASSERT_FALSE(offsets.empty());
  EXPECT_EQ(offsets.back().args[1], AL::AL_SEC_OFFSET);
  EXPECT_EQ(offsets.back().args[2], 0.5);
  EXPECT_EQ(rec->source(second->source)->buffer, sound->wholeBuffer);
  // Two channels now exist on one sound, yet the data was uploaded once and both sources name the
  // same buffer.
  EXPECT_EQ(count("bufferData"), 1u);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundChannelTest, ANullSoundIsAnError) {
  EXPECT_THROW(rt::make<SoundChannel>(nullptr), rt::Throw);
  // The exception must leave no source behind, since no channel exists that could delete it.
  EXPECT_EQ(rec->liveSources(), 0);
}

TEST_F(SoundChannelTest, SettersPassOnlyChangesAndADeadChannelOnlyStores) {
  auto ch = rt::make<BasicChannel>(rt::make<media_fixture::ScriptedSound>(1, false), 0.5);
  const int32_t source = ch->source;
  // Drops the set-up calls, so that the empty log below speaks for the setters alone.
  rec->clearCalls();
  // All three values equal the current ones: 0.5 came from the constructor, speed 1.0 and pan 0.0
  // are the defaults.
  ch->setVolume(0.5);
  ch->setSpeed(1.0);
  ch->setPan(0.0);
  EXPECT_TRUE(rec->calls().empty());

  ch->setVolume(0.75);
  ch->setSpeed(1.5);
  ch->setPan(-0.5);
  const auto* src = rec->source(source);
  EXPECT_FLOAT_EQ(src->gain, 0.75f);
  EXPECT_FLOAT_EQ(src->pitch, 1.5f);
  // Pan travels as the x coordinate of the source position: -0.5 becomes (-0.5, 0, 0).
  EXPECT_FLOAT_EQ(src->position[0], -0.5f);
  EXPECT_FLOAT_EQ(src->position[1], 0.0f);
  EXPECT_FLOAT_EQ(src->position[2], 0.0f);
  EXPECT_EQ(ch->getPan(), -0.5);
  // One backend call per changed value; the position counts as a single call.
  EXPECT_EQ(rec->calls().size(), 3u);

  ch->kill();
  rec->clearCalls();
  ch->setVolume(0.1);
  ch->setPan(1.0);
  ch->setSpeed(2.0);
  EXPECT_TRUE(rec->calls().empty());
  EXPECT_EQ(ch->volume, 0.1);
  EXPECT_EQ(ch->getPan(), 1.0);
  EXPECT_EQ(ch->speed, 2.0);
}

TEST_F(SoundChannelTest, BasicChannelCompletesOnceOnTheFirstTickAfterItsSourceStopped) {
  auto sound = rt::make<media_fixture::ScriptedSound>(1, false);
  rt::Ref<SoundChannel> ch = sound->play(true, 0.0, false, 1.0);
  listen(ch);
  const int32_t source = ch->source;
  EXPECT_EQ(rec->source(source)->state, AL::AL_PLAYING);
  ASSERT_TRUE(ch->get_timer());
  // Taken before the channel is let go, because the timer's state is read after the channel has
  // died.
  rt::Ref<platform::Timer> timer = ch->get_timer();
  ch = nullptr;  // the running timer keeps the channel
  tick();
  tick();
  EXPECT_EQ(completes, 0);
  EXPECT_NE(rec->source(source), nullptr);

  // Stops the source in the recorder only. The channel learns of it by looking at the source state
  // on its next tick.
  rec->finish(source);
  tick();
  EXPECT_EQ(completes, 1);
  // The recorder returns null for a deleted source, so this shows the release and not just a stop.
  EXPECT_EQ(rec->source(source), nullptr);
  EXPECT_FALSE(timer->get_running());
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundChannelTest, StopSilencesAtOnceAndTheNextTickKillsWithoutAnEvent) {
  rt::Ref<SoundChannel> ch = rt::make<media_fixture::ScriptedSound>(1, false)->play();
  listen(ch);
  const int32_t source = ch->source;
  ch->stop();
  EXPECT_TRUE(ch->user_stop);
  EXPECT_EQ(rec->source(source)->state, AL::AL_STOPPED);
  EXPECT_TRUE(ch->sound);  // released by the next tick
  tick();
  EXPECT_FALSE(ch->sound);
  // A killed channel gives up its timer as well as its sound, so both getters turn empty in the
  // same tick.
  EXPECT_FALSE(ch->get_timer());
  EXPECT_EQ(rec->source(source), nullptr);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(media_fixture::thrown([&] { ch->start(); }), "Cannot play this channel: already stopped.");
}

TEST_F(SoundChannelTest, KillTwiceReleasesOnceAndCompletesAtMostOnce) {
  rt::Ref<SoundChannel> ch = rt::make<media_fixture::ScriptedSound>(1, false)->play();
  listen(ch);
  // The argument asks for the completion event. The first call sends it and releases the source;
  // the later ones find a dead channel and do neither, with or without the argument.
  ch->kill(true);
  ch->kill(true);
  ch->kill();
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(count("deleteSource"), 1u);
  EXPECT_EQ(rec->liveSources(), 0);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundChannelTest, AnUnownedChannelGoesWithItsTimer) {
  {
    // No timer runs before start(), so the end of this block drops the last reference, and the
    // source must go without a kill().
    auto ch = rt::make<BasicChannel>(rt::make<media_fixture::ScriptedSound>(1, false));
    EXPECT_EQ(rec->liveSources(), 1);
  }
  EXPECT_EQ(rec->liveSources(), 0);  // never started

  // Only a weak reference is kept, so whatever keeps the channel alive from here on is not the
  // test.
  rt::WeakRef<SoundChannel> weak = rt::make<media_fixture::ScriptedSound>(1, false)->play();
  tick();
  EXPECT_TRUE(weak.lock());  // its running timer holds it
  EXPECT_EQ(rec->liveSources(), 1);
  platform::Timer::stopAll();
  EXPECT_FALSE(weak.lock());
  EXPECT_EQ(rec->liveSources(), 0);
  EXPECT_TRUE(rec->errors().empty());
}

}  // namespace
