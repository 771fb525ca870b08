// The audio facade: calls reach the installed backend with their arguments,
// the recording backend keeps the state OpenAL would show, and the real
// OpenAL Soft output (null driver in tests) plays a buffer to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/audio/AL.hpp"
#include "platform/audio/OpenALBackend.hpp"
#include "platform/audio/RecordingBackend.hpp"

using platform::audio::AL;
using platform::audio::OpenALBackend;
using platform::audio::RecordingBackend;

namespace {

// Each test picks its backend through AL's static state, which outlives the test, so the fixture
// puts the default back afterwards.
class ALTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a recording backend cannot stay installed for
  // the next test.
  void TearDown() override { AL::setBackend(nullptr); }
};

TEST_F(ALTest, CallsReachTheRecordingBackendWithTheirArguments) {
  // Installed before the first AL call, so that the ids made below are ones this recorder knows.
  RecordingBackend& rec = RecordingBackend::install();
  const int32_t s = AL::genSource();
  AL::sourcef(s, AL::AL_GAIN, 0.25f);
  AL::sourcef(s, AL::AL_PITCH, 1.5f);
  AL::source3f(s, AL::AL_POSITION, 1, 2, 3);
  AL::sourcei(s, AL::AL_LOOPING, 1);
  const int32_t b = AL::genBuffer();
  const uint8_t pcm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  AL::bufferData(b, AL::AL_FORMAT_STEREO16, pcm, 8, 22050);
  AL::sourcei(s, AL::AL_BUFFER, b);
  AL::sourcePlay(s);

  const auto* st = rec.source(s);
  // Fatal, because st is dereferenced below.
  ASSERT_NE(st, nullptr);
  EXPECT_FLOAT_EQ(AL::getSourcef(s, AL::AL_GAIN), 0.25f);
  EXPECT_FLOAT_EQ(st->pitch, 1.5f);
  EXPECT_FLOAT_EQ(st->position[2], 3);
  EXPECT_TRUE(st->looping);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_BUFFER), b);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_SOURCE_STATE), AL::AL_PLAYING);
  EXPECT_EQ(rec.buffer(b)->data, std::vector<uint8_t>(pcm, pcm + 8));
  EXPECT_EQ(rec.buffer(b)->rate, 22050);

  const auto gains = rec.callsNamed("sourcef");
  ASSERT_EQ(gains.size(), 2u);
  // Calls are listed in the order made, so entry 0 is the gain and entry 1 the pitch. Arguments
  // are kept as doubles, and 0.25 is exact as a float, so plain equality holds.
  EXPECT_EQ(gains[0].args, (std::vector<double>{double(s), double(AL::AL_GAIN), 0.25}));
  EXPECT_EQ(rec.callsNamed("sourcePlay").at(0).args, std::vector<double>{double(s)});

  // Ends playback by hand: the source was still AL_PLAYING above.
  rec.finish(s);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_SOURCE_STATE), AL::AL_STOPPED);
  // Source before buffer: deleting a buffer still attached to a source is refused, which would
  // leave a live buffer and an error in the checks below.
  AL::deleteSource(s);
  AL::deleteBuffer(b);
  EXPECT_EQ(rec.liveSources(), 0);
  EXPECT_EQ(rec.liveBuffers(), 0);
  EXPECT_TRUE(rec.errors().empty());
}

TEST_F(ALTest, RecordedQueueHandsBackProcessedBuffersOldestFirstAndRunsDry) {
  RecordingBackend& rec = RecordingBackend::install();
  const int32_t s = AL::genSource();
  const std::vector<int32_t> bufs = AL::genBuffers(4);
  AL::sourceQueueBuffers(s, 4, bufs.data());
  AL::sourcePlay(s);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_BUFFERS_QUEUED), 4);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_BUFFERS_PROCESSED), 0);

  // Nothing processed yet: unqueueing is refused, as OpenAL refuses it.
  EXPECT_EQ(AL::sourceUnqueueBuffer(s), 0);
  // The refusal shows twice, as id 0 and as one listed error.
  EXPECT_EQ(rec.errors().size(), 1u);

  // Two of the four queued buffers are now played. Unqueueing both leaves 4 - 2 = 2 queued, and
  // the source goes on playing them.
  rec.playBuffers(s, 2);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_BUFFERS_PROCESSED), 2);
  EXPECT_EQ(AL::sourceUnqueueBuffer(s), bufs[0]);
  EXPECT_EQ(AL::sourceUnqueueBuffer(s), bufs[1]);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_SOURCE_STATE), AL::AL_PLAYING);

  // A buffer still queued cannot be deleted; the refusal keeps it.
  AL::deleteBuffers(bufs);
  // The first two were already unqueued, yet they survive as well: one refused id refuses the
  // whole list.
  EXPECT_EQ(rec.liveBuffers(), 4);

  // Asks for five with only two left: the queue runs dry and the source stops.
  rec.playBuffers(s, 5);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_SOURCE_STATE), AL::AL_STOPPED);
  // Playing again after running dry: the queue is pending again.
  AL::sourcePlay(s);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_BUFFERS_PROCESSED), 0);
  AL::sourceStop(s);
  // Stopping counts the whole remaining queue as processed, hence 2 though neither was played
  // again.
  EXPECT_EQ(AL::getSourcei(s, AL::AL_BUFFERS_PROCESSED), 2);
}

TEST_F(ALTest, MisuseIsListedAndChangesNothing) {
  RecordingBackend& rec = RecordingBackend::install();
  const int32_t s = AL::genSource();
  const int32_t b = AL::genBuffer();
  AL::sourcei(s, AL::AL_BUFFER, b);
  AL::deleteBuffer(b);       // attached
  AL::deleteSource(s + 100);  // unknown
  AL::sourcef(s, AL::AL_GAIN, -1);
  // One error for each of the three calls above.
  ASSERT_EQ(rec.errors().size(), 3u);
  EXPECT_NE(rec.buffer(b), nullptr);
  // The gain is still its initial 1, not the rejected -1.
  EXPECT_FLOAT_EQ(rec.source(s)->gain, 1);
}

TEST_F(ALTest, NoBackendSetMeansTheRealOutput) {
  AL::setBackend(nullptr);
  // Null selects the OpenAL backend instead of leaving the facade without one.
  EXPECT_NE(dynamic_cast<OpenALBackend*>(AL::backend()), nullptr);
}

// The real OpenAL Soft, on the null output the test start selects: it plays
// in real time without a sound card.
TEST_F(ALTest, OpenALSoftPlaysABufferToItsEnd) {
  AL::setBackend(nullptr);
  ASSERT_TRUE(AL::hasOutput()) << "OpenAL Soft's null output did not open";
  const int32_t s = AL::genSource();
  const int32_t b = AL::genBuffer();
  ASSERT_NE(s, 0);
  ASSERT_NE(b, 0);
  std::vector<int16_t> pcm(2205, 1000);  // 50 ms of mono at 44100 Hz
  // The size is in bytes, not samples: 2205 samples of 2 bytes make 4410.
  AL::bufferData(b, AL::AL_FORMAT_MONO16, reinterpret_cast<const uint8_t*>(pcm.data()),
                 static_cast<int32_t>(pcm.size() * 2), 44100);
  AL::sourcei(s, AL::AL_BUFFER, b);
  AL::sourcef(s, AL::AL_GAIN, 0.5f);
  EXPECT_FLOAT_EQ(AL::getSourcef(s, AL::AL_GAIN), 0.5f);
  AL::sourcePlay(s);

  // Playback needs about 50 ms; the limit only keeps a stalled output from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (AL::getSourcei(s, AL::AL_SOURCE_STATE) != AL::AL_STOPPED && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Checked again because the loop also ends at the deadline.
  EXPECT_EQ(AL::getSourcei(s, AL::AL_SOURCE_STATE), AL::AL_STOPPED);
  AL::deleteSource(s);
  AL::deleteBuffer(b);
}

TEST_F(ALTest, OpenALSoftProcessesQueuedBuffers) {
  AL::setBackend(nullptr);
  ASSERT_TRUE(AL::hasOutput());
  const int32_t s = AL::genSource();
  const std::vector<int32_t> bufs = AL::genBuffers(3);
  // 441 frames of 2 channels make 882 samples, or 1764 bytes. OpenAL copies the data, so one
  // vector can fill all three buffers.
  std::vector<int16_t> pcm(441 * 2, 0);  // 10 ms of stereo each
  for (int32_t b : bufs) {
    AL::bufferData(b, AL::AL_FORMAT_STEREO16, reinterpret_cast<const uint8_t*>(pcm.data()),
                   static_cast<int32_t>(pcm.size() * 2), 44100);
  }
  AL::sourceQueueBuffers(s, 3, bufs.data());
  AL::sourcePlay(s);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (AL::getSourcei(s, AL::AL_BUFFERS_PROCESSED) < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Fatal, since unqueueing three buffers is only valid once all three are processed.
  ASSERT_EQ(AL::getSourcei(s, AL::AL_BUFFERS_PROCESSED), 3);
  // Comparing with bufs also checks the order, oldest first.
  EXPECT_EQ(AL::sourceUnqueueBuffers(s, 3), bufs);
  EXPECT_EQ(AL::getSourcei(s, AL::AL_SOURCE_STATE), AL::AL_STOPPED);
  // The buffers are off the queue by now, so they can be deleted too.
  AL::deleteSource(s);
  AL::deleteBuffers(bufs);
}

}  // namespace
