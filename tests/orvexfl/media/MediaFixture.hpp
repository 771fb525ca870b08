#pragma once
// Shared set-up of the engine sound tests: a recording audio backend, a
// manual clock for the channels' timers, captured trace lines, the generated
// sound files, and a scripted sound whose pieces a test chooses.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>
#include <vector>

#include "orvexfl/Assets.hpp"
#include "orvexfl/media/Sound.hpp"
#include "platform/Lib.hpp"
#include "platform/Timer.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/media/MediaTestSupport.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

namespace media_fixture {

inline rt::String fixture(const char* name) {
  return rt::String((std::string(CRAGMERE_SOUND_FIXTURES) + "/" + name).c_str());
}

using media_test::traces;

// The text of what fn throws as a game value; "" when it throws nothing.
template <class F>
std::string thrown(F fn) {
  try {
    fn();
  } catch (const rt::Throw& t) {
    return t.value().toString().c_str();
  }
  return "";
}

// A sound of fixed pieces: piece k is `pieceBytes` bytes of the value k + 1.
// Counts what its channels ask of it.
class ScriptedSound : public orvexfl::media::Sound {
 public:
  ScriptedSound(int32_t pieces, bool streaming, int32_t pieceBytes = 16)
      : Sound(rt::make<orvexfl::media::AudioInfo>(2, 2, 44100), streaming), pieces(pieces), pieceBytes(pieceBytes) {}

  int32_t pieces;
  int32_t pieceBytes;
  int32_t next = 0;
  int32_t resets = 0, finishes = 0, bufferRequests = 0;
  int32_t wholeBuffer = 0;

  void reset() override {
    ++resets;
    next = 0;
  }
  void finish() override { ++finishes; }
  rt::Ref<rt::io::Bytes> readNext() override {
    if (next >= pieces) return rt::io::Bytes::alloc(0);
    std::vector<uint8_t> piece(static_cast<size_t>(pieceBytes), static_cast<uint8_t>(++next));
    return rt::io::Bytes::ofData(std::move(piece));
  }
  int32_t getBuffer(int32_t format, int32_t rate) override {
    ++bufferRequests;
    if (wholeBuffer == 0) {
      wholeBuffer = platform::audio::AL::genBuffer();
      const uint8_t pcm[8] = {};
      platform::audio::AL::bufferData(wholeBuffer, format, pcm, 8, rate);
    }
    return wholeBuffer;
  }
};

// The platform media tests' fixture (recording backend, manual clock, captured
// traces) with the asset cache emptied afterwards.
class MediaTest : public media_test::MediaTest {
 protected:
  void TearDown() override {
    media_test::MediaTest::TearDown();
    orvexfl::Assets::reset();
  }
  // Moves the clock on by one channel tick and fires the timers due.
  static void tick() {
    platform::Lib::advanceTime(10);
    platform::Timer::fireDue(platform::Lib::getTimer());
  }
  // The first byte of each buffer in the source's queue, oldest first.
  std::vector<int> queuedPieces(int32_t source) const {
    std::vector<int> out;
    for (int32_t b : rec->source(source)->queue) {
      const auto* buf = rec->buffer(b);
      out.push_back(buf && !buf->data.empty() ? buf->data[0] : 0);
    }
    return out;
  }
};

}  // namespace media_fixture
