// Deferred calls on the hub and, in paused mode, on the stage's own frame
// event: timing, open windows, the time scale, cancelling, the callbacks'
// order and their registration state.
#include <gtest/gtest.h>

#include "FrameTestSupport.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace orvexfl;
using orvexfl::test::FrameTest;
using rt::Ref;

namespace {

class InvokeLaterTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The hub hooked to the stage as the application does it.
    platform::Lib::stage()->addEventListener("enterFrame", OrvexFL::enterFrameFunction(), false, 1000);
  }
  // A call that records the frame number in which it ran.
  Ref<rt::Function> recorder(int* ranAt) {
    return rt::nativeFunction([this, ranAt](rt::Args) {
      *ranAt = frameNo;
      return rt::Dynamic();
    });
  }
  // Stage frames of 20 ms (delta 1); `windowFrames` of them with a modal window open.
  void runFrames(int n, int windowFrom = -1, int windowFrames = 0) {
    for (int i = 0; i < n; ++i) {
      ++frameNo;
      WindowCount::window_ct = (frameNo >= windowFrom && frameNo < windowFrom + windowFrames) ? 2 : 0;
      stageFrame(20);
    }
    WindowCount::window_ct = 0;
  }
  int frameNo = 0;
};

struct TimingCase {
  const char* label;
  double frames;
  bool paused;
  bool gamePauseTest;  // the hub's pause test replaced by one that never pauses
  int windowFrom, windowFrames;
  int expected;  // frame number in which the call runs
};

TEST_F(InvokeLaterTest, RunsAfterItsFramesAndWaitsForOpenWindows) {
  const TimingCase cases[] = {
      {"3 frames", 3, false, false, -1, 0, 4},
      {"0 frames", 0, false, false, -1, 0, 1},
      {"negative frames", -2, false, false, -1, 0, 1},
      {"3 frames, window open 10 frames", 3, false, false, 2, 10, 14},
      {"window check of its own under a game pause test", 3, false, true, 2, 10, 14},
      {"paused mode counts through the window", 3, true, false, 2, 10, 4},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.label);
    OrvexFL::__staticClass().resetStatics();
    frameNo = 0;
    if (c.gamePauseTest) OrvexFL::isPaused = rt::nativeFunction([](rt::Args) { return rt::Dynamic(false); }, 0);
    int ranAt = -1;
    rt::make<InvokeLater>(recorder(&ranAt), c.frames, c.paused);
    runFrames(20, c.windowFrom, c.windowFrames);
    EXPECT_EQ(ranAt, c.expected);
  }
}

TEST_F(InvokeLaterTest, PausedModeStepsByTheHubsScaledDelta) {
  int ranAt = -1;
  auto call = rt::make<InvokeLater>(recorder(&ranAt), 1, true);
  WindowCount::window_ct = 2;
  OrvexFL::speed_mod = 0.25;
  ++frameNo;
  stageFrame(20);  // the hub's first frame: delta 1, scaled 0.25
  EXPECT_DOUBLE_EQ(call->frames, 0.75);
  OrvexFL::speed_mod = 0;  // stopped time: no progress
  for (int i = 0; i < 5; ++i) {
    ++frameNo;
    stageFrame(20);
  }
  EXPECT_DOUBLE_EQ(call->frames, 0.75);
  EXPECT_EQ(ranAt, -1);
  call->frames = 0;  // already due: fires with the time stopped
  ++frameNo;
  stageFrame(20);
  EXPECT_EQ(ranAt, frameNo);
}

TEST_F(InvokeLaterTest, DestroyCancelsAndFiringUnregistersBeforeTheCallbacks) {
  std::vector<std::string> log;
  auto cancelled = rt::make<InvokeLater>(rt::nativeFunction([&](rt::Args) {
                                           log.push_back("cancelled ran");
                                           return rt::Dynamic();
                                         }),
                                         2, false);
  cancelled->onRemoved = rt::nativeFunction([&](rt::Args) {
    log.push_back("cancelled removed");
    return rt::Dynamic();
  });
  cancelled->destroy();
  cancelled->destroy();  // again: nothing registered, nothing happens

  Ref<InvokeLater> fired;
  int64_t liveBefore = rt::Object::liveCount();
  {
    auto call = rt::make<InvokeLater>(rt::nativeFunction([&](rt::Args) {
                                        // Already gone from the hub and the stage.
                                        log.push_back("complete, hub " +
                                                      std::to_string(OrvexFL::listeners_modify->length()));
                                        // A new call from the callback works normally.
                                        rt::make<InvokeLater>(rt::nativeFunction([&](rt::Args) {
                                                                log.push_back("second");
                                                                return rt::Dynamic();
                                                              }),
                                                              0, true);
                                        return rt::Dynamic();
                                      }),
                                      0, false);
    call->onRemoved = rt::nativeFunction([&](rt::Args a) {
      log.push_back(a[0].object() == fired.get() ? "removed with itself" : "removed with something else");
      return rt::Dynamic();
    });
    fired = call;
  }
  stageFrame();
  // The removal was requested during the walk (one pending change), then applied.
  EXPECT_EQ(log, (std::vector<std::string>{"removed with itself", "complete, hub 1"}));
  EXPECT_EQ(OrvexFL::listeners->length(), 0);
  stageFrame();
  EXPECT_EQ(log.back(), "second");
  stageFrame();
  EXPECT_EQ(log.size(), 3u);
  fired = nullptr;
  cancelled = nullptr;
  EXPECT_LE(rt::Object::liveCount(), liveBefore);  // nothing kept alive by a registration
}

TEST_F(InvokeLaterTest, ACallMadeDuringTheWalkStartsNextFrame) {
  int ranAt = -1;
  auto maker = rt::make<orvexfl::test::Probe>("maker", nullptr);
  maker->action = [&](orvexfl::test::Probe& self) {
    self.action = nullptr;
    rt::make<InvokeLater>(recorder(&ranAt), 0, false);
  };
  OrvexFL::addEnterFrame(maker.get());
  runFrames(3);
  EXPECT_EQ(ranAt, 2);
}

TEST_F(InvokeLaterTest, FieldsByName) {
  int ranAt = -1;
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.InvokeLater");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic args[] = {rt::Dynamic(recorder(&ranAt)), rt::Dynamic(5.0)};
  rt::Dynamic call(ci->create(args));
  EXPECT_FALSE(rt::Reflect::field(call, "paused").toBool());
  EXPECT_TRUE(rt::Reflect::field(call, "onRemoved").isNull());
  rt::Reflect::setField(call, "frames", 0);
  runFrames(1);
  EXPECT_EQ(ranAt, 1);
}

}  // namespace
