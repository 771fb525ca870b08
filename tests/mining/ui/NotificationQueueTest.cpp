// The notification queue: the option that hides it, stacking upwards from
// y 142, the 20 + 80 + 20 frame life, sliding the newer notices down after a
// removal (also when removals or new notices come during a slide: notices
// never overlap), leaving the queue on any removal from the stage, and
// leaving nothing alive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/UIOptions.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/Lib.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::NotificationQueue;
using orvexfl::ui::Tooltip;

class NotificationQueueTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
  }
  // A notice of box height h on the stage, as a caller hands it over.
  static rt::Ref<Tooltip> notice(double h = 20) {
    auto t = rt::make<Tooltip>(0, 0, nullptr);
    t->_height = h;
    platform::Lib::current()->addChild(t);
    return t;
  }
  static int32_t queued() { return NotificationQueue::notifications ? NotificationQueue::notifications->length() : 0; }
  // Every queued notice's scaled box [top, bottom) is below the next newer one's.
  static void expectNoOverlap() {
    if (!NotificationQueue::notifications) return;
    const auto& all = NotificationQueue::notifications->items();
    for (size_t i = 1; i < all.size(); ++i)
      EXPECT_LE(all[i]->get_y() + all[i]->_height * 0.5, all[i - 1]->get_y() + 1e-9) << "notice " << i;
  }
};

TEST_F(NotificationQueueTest, TheOptionsLowBitHidesTheQueue) {
  for (int32_t options = 0; options < 8; ++options) {
    SCOPED_TRACE(options);
    NotificationQueue::OPTIONS = options;
    auto t = notice();
    NotificationQueue::showNotification(t);
    const bool hidden = options & 1;
    EXPECT_EQ(t->get_parent() == nullptr, hidden);
    EXPECT_EQ(queued(), hidden ? 0 : 1);
    orvexfl::OrvexFL::remove(t);
    EXPECT_EQ(queued(), 0);
  }
  NotificationQueue::OPTIONS = 0;
}

TEST_F(NotificationQueueTest, TheInterfaceOptionWrapsWritesTheQueueAndStoresTheSetting) {
  if (!orvexfl::adv::AdvApp::settings) orvexfl::adv::AdvApp::openStores(rt::String(mining::Main::PRODUCT));
  auto option = rt::make<mining::ui::_UIOptions::HideNotifications>();
  struct Case {
    int32_t set, want;
  } cases[] = {{3, 3}, {7, 7}, {8, 0}, {-1, 7}, {13, 5}};
  for (const Case& c : cases) {
    option->setOption(c.set);
    EXPECT_EQ(option->getOption(), c.want) << c.set;
    EXPECT_EQ(NotificationQueue::OPTIONS, c.want) << c.set;
    EXPECT_EQ(orvexfl::adv::AdvApp::settings->data->get(rt::Atom("notifications")).toInt(), c.want) << c.set;
  }
  option->setOption(7);
  option->setOption(option->getOption() + 1);
  EXPECT_EQ(option->getOption(), 0);
  option->setOption(option->getOption() - 1);
  EXPECT_EQ(option->getOption(), 7);
  EXPECT_EQ(option->optionToString(1)->get().toString().std(), "Hide notifications");  // the game's own text
  option->setOption(0);
}

TEST_F(NotificationQueueTest, NoticesStackUpwardsAndLive120Frames) {
  auto a = notice(), b = notice(), c = notice();
  a->set_alpha(0.7);
  for (const auto& t : {a, b, c}) NotificationQueue::showNotification(t);
  EXPECT_DOUBLE_EQ(a->get_y(), 132);  // its scaled box ends at 142
  EXPECT_DOUBLE_EQ(b->get_y(), 122);
  EXPECT_DOUBLE_EQ(c->get_y(), 112);
  for (const auto& t : {a, b, c}) {
    EXPECT_DOUBLE_EQ(t->get_x(), 128);
    EXPECT_DOUBLE_EQ(t->get_scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(t->get_scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(t->get_alpha(), 0);
  }
  frame(20);
  EXPECT_DOUBLE_EQ(a->get_alpha(), 1);
  frame(80);
  EXPECT_DOUBLE_EQ(a->get_alpha(), 1);
  frame(10);
  EXPECT_LT(a->get_alpha(), 1);
  EXPECT_GT(a->get_alpha(), 0);
  EXPECT_EQ(queued(), 3);
  frame(10);
  EXPECT_FALSE(a->get_parent());
  EXPECT_FALSE(c->get_parent());
  EXPECT_EQ(queued(), 0);
}

TEST_F(NotificationQueueTest, RemovalsSlideNewerNoticesDownAndNewOnesSlideAlong) {
  auto a = notice(), b = notice(), c = notice();
  for (const auto& t : {a, b, c}) NotificationQueue::showNotification(t);
  frame(30);
  orvexfl::OrvexFL::remove(a);  // the oldest leaves early
  EXPECT_EQ(queued(), 2);
  frame(2);
  EXPECT_GT(b->get_y(), 122);  // on their way down
  EXPECT_LT(b->get_y(), 132);
  auto d = notice();
  NotificationQueue::showNotification(d);  // handed over during the slide
  frame(3);
  EXPECT_DOUBLE_EQ(b->get_y(), 132);
  EXPECT_DOUBLE_EQ(c->get_y(), 122);
  EXPECT_DOUBLE_EQ(d->get_y(), 112);  // directly above the newest
  expectNoOverlap();
}

TEST_F(NotificationQueueTest, RemovalsDuringASlideCloseEveryGap) {
  struct Case {
    const char* name;
    std::vector<double> heights;
    std::vector<int> removed;  // indices removed one after another
    int framesBetween;
  } cases[] = {
      {"two oldest, two frames apart", {20, 20, 20, 20}, {0, 1}, 2},
      {"middle then oldest at once", {10, 30, 20, 16}, {1, 0}, 0},
      {"oldest twice quickly, mixed heights", {24, 12, 18, 30}, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rt::Ref<Tooltip>> all;
    for (double h : c.heights) {
      all.push_back(notice(h));
      NotificationQueue::showNotification(all.back());
    }
    frame(25);
    for (int i : c.removed) {
      orvexfl::OrvexFL::remove(all[static_cast<size_t>(i)]);
      frame(c.framesBetween);
    }
    frame(5);
    // The survivors stand packed from 142 upwards.
    double bottom = 142;
    for (const auto& t : NotificationQueue::notifications->items()) {
      EXPECT_DOUBLE_EQ(t->get_y() + t->_height * 0.5, bottom);
      bottom = t->get_y();
    }
    expectNoOverlap();
    for (const auto& t : all) orvexfl::OrvexFL::remove(t);
    EXPECT_EQ(queued(), 0);
  }
}

TEST_F(NotificationQueueTest, ANoticeRemovedDuringItsFadeInLeavesTheQueue) {
  auto a = notice();
  NotificationQueue::showNotification(a);
  frame(5);
  orvexfl::OrvexFL::remove(a);
  EXPECT_EQ(queued(), 0);
  frame(200);  // its running fade does no harm
  EXPECT_EQ(queued(), 0);
  auto twice = notice();
  NotificationQueue::showNotification(twice);
  NotificationQueue::showNotification(twice);  // handed over again: still one entry
  EXPECT_EQ(queued(), 1);
  orvexfl::OrvexFL::remove(twice);
  EXPECT_EQ(queued(), 0);
  auto b = notice();
  NotificationQueue::showNotification(b);
  EXPECT_DOUBLE_EQ(b->get_y(), 132);
}

TEST_F(NotificationQueueTest, TextNoticesRunTheirCourseAndLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto once = [this] {
    const auto box = static_cast<int32_t>(0xAA000000u);
    NotificationQueue::showFormatted(rt::String("Your [b]drill[/b] broke"), 0xFFFFFF, box);
    NotificationQueue::showFormatted(rt::String("Quest added"), 0xFFFFFF, box);
    ASSERT_EQ(queued(), 2);
    EXPECT_TRUE(NotificationQueue::notifications->get(0)->get_parent());  // on the UI layer
    frame(121);
    EXPECT_EQ(queued(), 0);
  };
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace
