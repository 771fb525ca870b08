// Streaming channels on the recording backend: the first queue, refills in
// order, looping without a gap, a stall, the end of the stream, stop.
#include "orvexfl/media/StreamingChannel.hpp"

#include <gtest/gtest.h>

#include "orvexfl/media/MediaFixture.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

using media_fixture::ScriptedSound;
using orvexfl::media::StreamingChannel;
using platform::audio::AL;

namespace {

// Each test drives time by hand: playBuffers() lets the recorded source use up queued buffers, and
// tick() lets the channel react. Between the two the channel knows nothing of the change.
class StreamingChannelTest : public media_fixture::MediaTest {
 protected:
  // The listener goes on before start(), so that a stream which ends on its very first tick is
  // still counted.
  rt::Ref<StreamingChannel> play(const rt::Ref<ScriptedSound>& sound, bool loop) {
    auto ch = rt::make<StreamingChannel>(sound, 0.8, 0.0, loop);
    ch->addEventListener(rt::Event::SOUND_COMPLETE, rt::fn([this] { ++completes; }));
    ch->start();
    return ch;
  }
  // Needs a live source: the recorder returns null for a deleted one, and this reads through the
  // pointer.
  int32_t state(int32_t source) const { return rec->source(source)->state; }
  int completes = 0;
};

TEST_F(StreamingChannelTest, FirstTickQueuesFourPiecesAndRefillsFollowInOrder) {
  auto sound = rt::make<ScriptedSound>(10, true);
  auto ch = play(sound, false);
  const int32_t source = ch->source;
  EXPECT_FALSE(rec->source(source)->looping);  // the queue loops, not the source
  // start() alone queues nothing; the first tick creates the buffers and fills them.
  EXPECT_TRUE(ch->buffers.empty());
  tick();
  ASSERT_EQ(ch->buffers.size(), 4u);
  EXPECT_EQ(sound->resets, 1);
  EXPECT_EQ(queuedPieces(source), (std::vector<int>{1, 2, 3, 4}));
  const auto* first = rec->buffer(ch->buffers[0]);
  EXPECT_EQ(first->format, AL::AL_FORMAT_STEREO16);
  EXPECT_EQ(first->rate, 44100);
  EXPECT_EQ(first->data.size(), 16u);

  // Pieces 1 and 2 are used up. The tick takes their buffers off the front, fills them with 5 and
  // 6 and puts them at the back.
  rec->playBuffers(source, 2);
  tick();
  EXPECT_EQ(queuedPieces(source), (std::vector<int>{3, 4, 5, 6}));
  tick();  // nothing processed: nothing changes
  EXPECT_EQ(queuedPieces(source), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(rec->callsNamed("genBuffers").size(), 1u);  // the names are reused
  EXPECT_EQ(state(source), AL::AL_PLAYING);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(StreamingChannelTest, ALoopingStreamRestartsAtItsEndWithoutAGap) {
  auto sound = rt::make<ScriptedSound>(5, true);
  auto ch = play(sound, true);
  const int32_t source = ch->source;
  tick();
  rec->playBuffers(source, 2);
  tick();
  // Piece 5, then the end: the sound restarts and the same buffer gets piece 1.
  EXPECT_EQ(queuedPieces(source), (std::vector<int>{3, 4, 5, 1}));
  // One reset came with the first fill, the other with the restart after piece 5.
  EXPECT_EQ(sound->resets, 2);
  // Eighteen more pieces pass through a five-piece sound, so its end falls at different places
  // within a refill. The second round gets 5, 1, 2, the third 3, 4, 5 and the fifth 4, 5, 1.
  for (int round = 0; round < 6; ++round) {
    rec->playBuffers(source, 3);
    tick();
    EXPECT_EQ(rec->source(source)->queue.size(), 4u);
  }
  EXPECT_EQ(state(source), AL::AL_PLAYING);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(StreamingChannelTest, AStallThatDrainedTheQueueRefillsAndPlaysAgain) {
  auto sound = rt::make<ScriptedSound>(20, true);
  auto ch = play(sound, false);
  const int32_t source = ch->source;
  tick();
  rec->playBuffers(source, 4);
  ASSERT_EQ(state(source), AL::AL_STOPPED);  // ran dry
  // The count is taken here because the source has been played before; only the one extra call
  // matters.
  const size_t plays = rec->callsNamed("sourcePlay").size();
  tick();
  // A stopped source does not mean the end while the sound has pieces left: all four buffers are
  // refilled with 5 to 8, and the source must be played again because new buffers alone do not
  // restart it.
  EXPECT_EQ(queuedPieces(source), (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(rec->callsNamed("sourcePlay").size(), plays + 1);
  EXPECT_EQ(state(source), AL::AL_PLAYING);
  EXPECT_EQ(completes, 0);
}

TEST_F(StreamingChannelTest, TheEndOfTheStreamCompletesOnceAfterTheQueueDrained) {
  auto sound = rt::make<ScriptedSound>(6, true);
  auto ch = play(sound, false);
  const int32_t source = ch->source;
  // Held separately, since the channel lets go of its timer when it dies.
  rt::Ref<platform::Timer> timer = ch->get_timer();
  tick();
  rec->playBuffers(source, 3);
  tick();  // pieces 5 and 6, then the end: one buffer stays out
  EXPECT_EQ(queuedPieces(source), (std::vector<int>{4, 5, 6}));
  // The end of the data is known by now, but pieces 4 to 6 are still to be heard, so the event has
  // to wait for them.
  EXPECT_EQ(completes, 0);
  rec->playBuffers(source, 3);
  ASSERT_EQ(state(source), AL::AL_STOPPED);
  tick();
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(ch->sound);
  EXPECT_FALSE(timer->get_running());
  // The sound is told once that its stream is over, in the same tick that frees the source and the
  // buffers.
  EXPECT_EQ(sound->finishes, 1);
  EXPECT_EQ(rec->liveSources(), 0);
  EXPECT_EQ(rec->liveBuffers(), 0);
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(StreamingChannelTest, AStreamShorterThanTheQueueQueuesOnlyWhatItHas) {
  struct Case {
    int32_t pieces;
    bool loop;
    std::vector<int> firstQueue;
    int completes;  // after the first queue has played
  };
  // Two looping pieces fill the four buffers as 1, 2, 1, 2. A looping sound with no pieces has
  // nothing to restart with, so it completes like a plain empty one instead of asking for data for
  // ever.
  const Case cases[] = {{2, false, {1, 2}, 1}, {0, false, {}, 1}, {2, true, {1, 2, 1, 2}, 0}, {0, true, {}, 1}};
  for (const Case& c : cases) {
    completes = 0;
    auto ch = play(rt::make<ScriptedSound>(c.pieces, true), c.loop);
    const int32_t source = ch->source;
    tick();
    // With nothing to queue the channel has already completed on the first tick, and its source is
    // gone.
    if (!c.firstQueue.empty()) {
      EXPECT_EQ(queuedPieces(source), c.firstQueue);
      rec->playBuffers(source, int32_t(c.firstQueue.size()));
      tick();
    }
    EXPECT_EQ(completes, c.completes) << c.pieces << " " << c.loop;
    EXPECT_EQ(bool(ch->sound), c.completes == 0);
    // The looping case is still alive and would hold its buffers, failing the count below.
    if (ch->sound) ch->kill();
    EXPECT_EQ(rec->liveBuffers(), 0);
  }
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(StreamingChannelTest, StopEndsWithoutAnEventAndReleasesEverything) {
  auto sound = rt::make<ScriptedSound>(20, true);
  auto ch = play(sound, true);
  tick();
  ch->stop();
  // The source is stopped but not yet deleted, so its state can still be read until the tick.
  EXPECT_EQ(state(ch->source), AL::AL_STOPPED);
  tick();
  EXPECT_FALSE(ch->sound);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(sound->finishes, 1);
  EXPECT_EQ(rec->liveSources(), 0);
  EXPECT_EQ(rec->liveBuffers(), 0);
  ch->kill(true);  // already dead
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(StreamingChannelTest, AStartOffsetIsLoggedAndIgnored) {
  // The third argument is the start offset, here 2.5 seconds. The message comes from construction,
  // without a start().
  auto ch = rt::make<StreamingChannel>(rt::make<ScriptedSound>(3, true), 1.0, 2.5);
  ASSERT_EQ(media_fixture::traces().size(), 1u);
  EXPECT_EQ(media_fixture::traces()[0], "Not implemented: streaming sound set position");
  for (const auto& c : rec->callsNamed("sourcef")) EXPECT_NE(c.args[1], AL::AL_SEC_OFFSET);
}

}  // namespace
