// Lib: the root sprite on its stage, made on demand or by the application,
// and getTimer over the replaceable clock.
#include <gtest/gtest.h>

#include "platform/Lib.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using namespace platform;
using rt::Ref;

namespace {

// Checks that the stage and its root sprite belong together and that the timer follows whichever
// clock is installed. Both are reached directly and by name through reflection, as scripts would.
// The stage and the clock are shared state, so each test ends by restoring the system time and
// dropping the stage.
class LibTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Lib::useSystemTime();
    Lib::reset();
  }
};

TEST_F(LibTest, CurrentIsTheRootSpriteOfTheStage) {
  Ref<display::Sprite> root = Lib::current();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->get_stage().get(), Lib::stage().get());
  EXPECT_EQ(root->get_parent().get(), Lib::stage().get());
  EXPECT_EQ(Lib::stage()->get_stageWidth(), 1280);
  EXPECT_EQ(Lib::current().get(), root.get());  // the same one on every call

  // A new stage brings its own root sprite, so the reference taken above no longer is the current
  // one.
  Ref<display::Stage> s = Lib::createStage(256, 144);
  EXPECT_EQ(Lib::stage().get(), s.get());
  EXPECT_NE(Lib::current().get(), root.get());
  EXPECT_EQ(Lib::current()->get_stage()->get_stageHeight(), 144);

  rt::Dynamic lib(rt::ClassInfo::byName("platform.Lib")->value());
  rt::Dynamic current = rt::Reflect::field(lib, "current");
  EXPECT_EQ(current.object(), Lib::current().get());
  rt::Dynamic stage = rt::Reflect::getProperty(current, "stage");
  EXPECT_EQ(rt::Reflect::getProperty(stage, "stageWidth").toInt(), 256);
}

TEST_F(LibTest, GetTimerCountsWholeMillisecondsFromTheInstalledClock) {
  Lib::useManualTime(0);
  EXPECT_EQ(Lib::getTimer(), 0);
  Lib::advanceTime(16.9);
  EXPECT_EQ(Lib::getTimer(), 16);  // rounded down
  // The clock keeps the fraction and rounds only when read: 16.9 + 0.1 gives 17, where adding
  // whole milliseconds would stay at 16.
  Lib::advanceTime(0.1);
  EXPECT_EQ(Lib::getTimer(), 17);
  Lib::setTimeSource([] { return 1234.99; });
  EXPECT_EQ(Lib::getTimer(), 1234);
  rt::Dynamic lib(rt::ClassInfo::byName("platform.Lib")->value());
  EXPECT_EQ(rt::Reflect::callField(lib, "getTimer", {}).toInt(), 1234);

  Lib::useSystemTime();
  const int32_t a = Lib::getTimer();
  const int32_t b = Lib::getTimer();
  EXPECT_GE(a, 0);
  // Both reads may fall within the same millisecond, so equal values are allowed.
  EXPECT_GE(b, a);
}

}  // namespace
