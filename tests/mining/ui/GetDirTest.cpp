// The direction prompt: the first tapped action goes to the callback, any
// action at all, once; the box fades out and leaves, pausing the world
// while it waits.
#include <gtest/gtest.h>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/ui/GetDir.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "orvexfl/WindowCount.hpp"

namespace {

using mining::ui::GetDir;

class GetDirTest : public prompttest::PromptFixture {
 protected:
  static void tap(const char* action) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }
};

TEST_F(GetDirTest, TheFirstTapOfAnyActionIsHandedOverOnce) {
  ASSERT_TRUE(controls::Controller::instance);
  for (const char* key : {"up", "down", "left", "right", "select", "cancel", "inventory"}) {
    SCOPED_TRACE(key);
    calls.clear();
    auto box = rt::make<GetDir>(rt::Dynamic(rt::String("Which way?")), record("dir"));
    ASSERT_TRUE(box->get_parent());  // on the transition layer
    EXPECT_GT(orvexfl::WindowCount::window_ct, 0);
    tap(key);
    tap("left");  // while it fades
    EXPECT_EQ(calls, std::vector<std::string>{std::string("dir:") + key});
    frame(12);
    EXPECT_FALSE(box->get_parent());
    tap("up");
    EXPECT_EQ(calls.size(), 1u);
  }
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);
}

TEST_F(GetDirTest, WithoutATextTheBoxStillWaits) {
  auto box = rt::make<GetDir>(rt::Dynamic(), record("dir"));
  frame(20);
  EXPECT_TRUE(box->get_parent());
  EXPECT_TRUE(calls.empty());
  box->choose(rt::String("right"));
  EXPECT_EQ(calls, std::vector<std::string>{"dir:right"});
  frame(12);
  EXPECT_FALSE(box->get_parent());
}

}  // namespace
