#include "orvexfl/FrameJsonReader.hpp"

#include <utility>

#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

int32_t FrameJsonReader::count_ = 0;

FrameJsonReader::~FrameJsonReader() {
  if (reading_) --count_;
}

rt::Ref<FrameJsonReader> FrameJsonReader::start(const rt::String& text, Done done, size_t slice) {
  auto r = rt::make<FrameJsonReader>();
  r->reader_.emplace(text);
  r->done_ = std::move(done);
  r->slice_ = slice == 0 ? 1 : slice;
  r->reading_ = true;
  ++count_;
  r->readSlice();
  if (r->reading_)
    r->frame_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME,
                                 rt::self(r.get(), &FrameJsonReader::enter_frame));
  return r;
}

void FrameJsonReader::cancel() {
  if (!reading_) return;
  reading_ = false;
  --count_;
  frame_.clear();
  reader_.reset();
  done_ = nullptr;
}

void FrameJsonReader::enter_frame(const rt::Ref<rt::Event>&) {
  if (!reading_) return;
  rt::Ref<FrameJsonReader> keep(this);  // the callback may drop the caller's reference
  readSlice();
}

void FrameJsonReader::readSlice() {
  bool read = false;
  try {
    read = reader_->step(slice_);
  } catch (...) {
    finish(rt::Dynamic(), rt::currentExceptionValue().toString());
    return;
  }
  if (read) finish(reader_->value(), rt::String());
}

// Leaves the stage and forgets the text first, then tells the callback.
void FrameJsonReader::finish(const rt::Dynamic& value, const rt::String& error) {
  Done done = std::move(done_);
  cancel();
  if (done) done(value, error);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::FrameJsonReader, "com.tamsinvoll.orvexfl.FrameJsonReader", rt::Object)
void orvexfl::FrameJsonReader::__reflect(rt::ClassBuilder<FrameJsonReader>& b) {
  b.method("cancel", &FrameJsonReader::cancel)
      .method("reading", &FrameJsonReader::reading)
      .method("enter_frame", &FrameJsonReader::enter_frame)
      .staticMethod("readingCount", &FrameJsonReader::readingCount);
}
