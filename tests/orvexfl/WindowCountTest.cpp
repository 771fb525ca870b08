// The open-window count through open, close and kill of modal windows, kept by
// each window's counted flag; and the hub's default pause test that reads it.
#include <gtest/gtest.h>

#include "FrameTestSupport.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using namespace orvexfl;
using orvexfl::test::FrameTest;
using rt::Ref;

namespace {

// Counts the way a modal window does: init first runs its own destroy(null)
// (the repeat-safe pairing), then opens; destroy closes. Non-modal windows
// never touch the count.
class ModalLike : public InitSprite {
 public:
  explicit ModalLike(bool modal = true) : modal(modal) {}
  void init(const Ref<rt::Event>&) override {
    destroy(nullptr);
    if (modal) WindowCount::__windowOpened(counted);
  }
  void destroy(const Ref<rt::Event>&) override {
    if (modal) WindowCount::__windowClosed(counted);
  }
  bool modal;
  bool counted = false;
};

using WindowCountTest = FrameTest;

TEST_F(WindowCountTest, OpenCloseAndKill) {
  auto root = platform::Lib::current();
  EXPECT_EQ(WindowCount::window_ct, 0);
  EXPECT_FALSE(OrvexFL::hasWindow());

  auto first = rt::make<ModalLike>();
  auto second = rt::make<ModalLike>();
  auto plain = rt::make<ModalLike>(false);
  root->addChild(first);
  EXPECT_EQ(WindowCount::window_ct, 2);
  EXPECT_TRUE(OrvexFL::hasWindow());
  root->addChild(second);
  root->addChild(plain);
  EXPECT_EQ(WindowCount::window_ct, 4);
  second->init(nullptr);  // a repeated init counts once
  EXPECT_EQ(WindowCount::window_ct, 4);

  root->removeChild(second);
  root->removeChild(first);
  EXPECT_EQ(WindowCount::window_ct, 0);
  root->removeChild(plain);
  EXPECT_EQ(WindowCount::window_ct, 0);

  // Re-added: counted again.
  root->addChild(first);
  EXPECT_EQ(WindowCount::window_ct, 2);
  root->removeChild(first);
  EXPECT_EQ(WindowCount::window_ct, 0);
}

TEST_F(WindowCountTest, KillingAWindowThatNeverOpenedLeavesTheCount) {
  auto root = platform::Lib::current();
  auto open = rt::make<ModalLike>();
  root->addChild(open);
  // A transition killed before it started cleans up a window that was never
  // on the stage, once or twice: the open window still counts.
  auto never = rt::make<ModalLike>();
  never->destroy(nullptr);
  never->destroy(nullptr);
  EXPECT_EQ(WindowCount::window_ct, 2);
  EXPECT_TRUE(OrvexFL::hasWindow());
  // Killed again after it closed normally: nothing more is taken.
  root->removeChild(open);
  open->destroy(nullptr);
  EXPECT_EQ(WindowCount::window_ct, 0);
  auto later = rt::make<ModalLike>();
  root->addChild(later);
  EXPECT_EQ(WindowCount::window_ct, 2);  // later windows still pause the world
}

TEST_F(WindowCountTest, SavedZeroedAndRestoredAroundControlSetup) {
  auto root = platform::Lib::current();
  auto w = rt::make<ModalLike>();
  root->addChild(w);
  int32_t saved = WindowCount::window_ct;
  WindowCount::window_ct = 0;
  EXPECT_FALSE(OrvexFL::hasWindow());
  WindowCount::window_ct = saved;
  root->removeChild(w);
  EXPECT_EQ(WindowCount::window_ct, 0);

  bool counted = false;
  EXPECT_TRUE(WindowCount::__windowOpened(counted));
  EXPECT_FALSE(WindowCount::__windowOpened(counted));
  EXPECT_TRUE(WindowCount::__windowClosed(counted));
  EXPECT_FALSE(WindowCount::__windowClosed(counted));

  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.WindowCount")->value());
  rt::Reflect::setField(cls, "window_ct", 6);
  EXPECT_EQ(WindowCount::window_ct, 6);
}

}  // namespace
