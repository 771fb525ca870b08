// Reading JSON over the stage's frames: a slice per frame until the text is
// read, the same value or error as a whole read, a short text at once, a
// modal window does not stop it, and cancelling or dropping the reader
// leaves nothing on the stage and no callback to come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.hpp"
#include "orvex/common/Json.hpp"
#include "orvexfl/FrameJsonReader.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using orvexfl::FrameJsonReader;
using orvexfl::test::FrameTest;

namespace {

class FrameJsonReaderTest : public FrameTest {
 protected:
  struct Result {
    int calls = 0;
    rt::Dynamic value;
    std::string error;
  };
  static FrameJsonReader::Done into(Result* r) {
    return [r](const rt::Dynamic& value, const rt::String& error) {
      ++r->calls;
      r->value = value;
      r->error = error.isNull() ? "" : error.std();
    };
  }
  // Stage frames until the callback has run (at most `limit`); the number run.
  static int framesUntil(const Result& r, int limit = 100000) {
    int n = 0;
    while (r.calls == 0 && n < limit) {
      stageFrame();
      ++n;
    }
    return n;
  }
  static int32_t stageListeners() { return platform::Lib::stage()->listenerCount(rt::Event::ENTER_FRAME); }
};

// A list of records, about `bytes` long.
std::string records(size_t bytes) {
  std::string s = "{\"list\":[";
  for (int i = 0; s.size() < bytes; ++i)
    s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"name\":\"n\\u00e9" + std::to_string(i) + "\"}";
  return s + "],\"latest\":\"1.2\"}";
}

TEST_F(FrameJsonReaderTest, ALongTextIsReadASlicePerFrame) {
  const std::string text = records(20000);
  const int32_t before = stageListeners();
  Result r;
  auto reader = FrameJsonReader::start(rt::String(text), into(&r), 1000);
  EXPECT_TRUE(reader->reading());
  EXPECT_EQ(r.calls, 0);
  EXPECT_EQ(FrameJsonReader::readingCount(), 1);
  EXPECT_EQ(stageListeners(), before + 1);
  orvexfl::WindowCount::window_ct = 2;  // a modal window pauses the hub, not this
  const int frames = framesUntil(r);
  orvexfl::WindowCount::window_ct = 0;
  // The first slice was read at start; one more per frame.
  EXPECT_EQ(frames, static_cast<int>((text.size() + 999) / 1000) - 1);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(rt::Reflect::field(r.value, rt::Atom("latest")).toString().std(), "1.2");
  EXPECT_EQ(r.value.toString().std(), orvex::common::Json::parse(rt::String(text)).toString().std());
  EXPECT_FALSE(reader->reading());
  EXPECT_EQ(FrameJsonReader::readingCount(), 0);
  EXPECT_EQ(stageListeners(), before);
  stageFrame();
  EXPECT_EQ(r.calls, 1);
}

TEST_F(FrameJsonReaderTest, AShortTextIsReadAtOnceAndErrorsAreHandedOver) {
  struct Case {
    std::string text;
    size_t slice;
    std::string error;
    int frames;  // frames before the callback
  } cases[] = {
      {"{\"latest\":\"1.0\"}", FrameJsonReader::SLICE_BYTES, "", 0},
      {"[1,2,x]", FrameJsonReader::SLICE_BYTES, "Invalid JSON: unexpected character at 5", 0},
      {"[1,2,x]", 2, "Invalid JSON: unexpected character at 5", 2},
      {std::string(5000, ' ') + "{", 1000, "Invalid JSON: expected a field name at 5001", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    Result r;
    auto reader = FrameJsonReader::start(rt::String(c.text), into(&r), c.slice);
    EXPECT_EQ(framesUntil(r), c.frames);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.value.isNull(), !c.error.empty());
    EXPECT_FALSE(reader->reading());
  }
  Result none;
  auto reader = FrameJsonReader::start(rt::String(), into(&none));
  EXPECT_EQ(none.error, "Invalid JSON: no text at 0");
  EXPECT_EQ(FrameJsonReader::readingCount(), 0);
}

TEST_F(FrameJsonReaderTest, CancellingOrDroppingTheReaderStopsIt) {
  const std::string text = records(20000);
  const int32_t before = stageListeners();
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropped" : "cancelled");
    Result r;
    auto reader = FrameJsonReader::start(rt::String(text), into(&r), 1000);
    stageFrame();
    stageFrame();
    if (drop) {
      reader = nullptr;
    } else {
      reader->cancel();
      EXPECT_FALSE(reader->reading());
    }
    EXPECT_EQ(FrameJsonReader::readingCount(), 0);
    EXPECT_EQ(stageListeners(), before);
    for (int i = 0; i < 40; ++i) stageFrame();
    EXPECT_EQ(r.calls, 0);
  }
}

// The callback may start the next reading, and drop the reader that called it.
TEST_F(FrameJsonReaderTest, TheCallbackMayStartAnotherReading) {
  rt::Ref<FrameJsonReader> current;
  std::vector<std::string> seen;
  FrameJsonReader::Done next = [&](const rt::Dynamic& v, const rt::String&) {
    seen.push_back(v.toString().std());
    if (seen.size() < 3) current = FrameJsonReader::start(rt::String("[" + std::to_string(seen.size()) + ",  0]"), next, 2);
    else current = nullptr;
  };
  current = FrameJsonReader::start(rt::String("[0,  0]"), next, 2);
  for (int i = 0; i < 20; ++i) stageFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"[0,0]", "[1,0]", "[2,0]"}));
  EXPECT_EQ(FrameJsonReader::readingCount(), 0);
}

}  // namespace
