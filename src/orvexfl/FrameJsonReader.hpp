#pragma once
// Reads a JSON text (orvex::common::JsonReader) over frames, so that a large
// web reply does not hold up the frame it arrives in: one slice of
// SLICE_BYTES as soon as it starts, then one slice on each of the stage's
// "enterFrame" events until the text is read, and then the callback gets the
// value (error null) or the reader's error (value null). The stage's own
// event, not the frame hub, so the reading goes on while a modal window
// pauses the world.
//
//   reply_ = FrameJsonReader::start(text, [weak](const rt::Dynamic& v, const rt::String& error) { ... });
//
// A short text is read in the first slice, and its callback runs before
// start returns. The stage's listener holds the reader weakly: the caller
// keeps the returned reader while it reads, and dropping it, or `cancel`,
// stops the reading; the callback then never runs. The reader leaves the
// stage before its callback runs, so the callback may start another.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "orvex/common/JsonReader.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl {

class FrameJsonReader : public rt::Object {
 public:
  RT_CLASS(FrameJsonReader)
  using Done = std::function<void(const rt::Dynamic& value, const rt::String& error)>;

  // Bytes of text read per frame. The costliest replies per byte are lists
  // of small records (60 MB/s optimised on the development machine, one of
  // distinct names 100 MB/s): a slice costs about 0.25 ms optimised and
  // 1.5 ms unoptimised, well under the 2 ms a frame can spare, and a 64 KiB
  // service answer takes 4 frames (bench/JsonReplyBench.cpp, BM_JsonReplySliced*).
  static constexpr size_t SLICE_BYTES = 16 << 10;

  FrameJsonReader() = default;
  ~FrameJsonReader() override;

  // Starts reading `text` in slices of `slice` bytes.
  static rt::Ref<FrameJsonReader> start(const rt::String& text, Done done, size_t slice = SLICE_BYTES);

  // Stops the reading; the callback will not run.
  void cancel();
  // Still reading (started, not finished, not cancelled).
  bool reading() const { return reading_; }
  // Readers reading now, in the whole program.
  static int32_t readingCount() { return count_; }

  // The stage's "enterFrame": one slice.
  void enter_frame(const rt::Ref<rt::Event>& event);

 private:
  void readSlice();
  void finish(const rt::Dynamic& value, const rt::String& error);

  std::optional<orvex::common::JsonReader> reader_;
  Done done_;
  size_t slice_ = SLICE_BYTES;
  bool reading_ = false;
  rt::Subscription frame_;
  static int32_t count_;
};

}  // namespace orvexfl
