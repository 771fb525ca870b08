// The notice sink lower folders hand notices to: the notice queue answers it
// from start-up (texts and the "notifications" option pass through), and
// without a sink notices are dropped and the option reads 0.
#include <gtest/gtest.h>

#include "mining/seam/NoticeSink.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::seam::NoticeSink;
using mining::ui::NotificationQueue;

TEST(NoticeSinkTest, TheNoticeQueueAnswersFromStartUp) {
  ASSERT_NE(NoticeSink::installed(), nullptr);
  NotificationQueue::OPTIONS = 5;
  EXPECT_EQ(NoticeSink::notificationOptions(), 5);
  NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
  // Without a running game the notice's sprite cannot be drawn; the queue
  // has taken its text by then.
  try {
    NoticeSink::notifyFormatted(rt::String("worn out"), 0xFFFFFF, static_cast<int32_t>(0xAA000000u));
  } catch (const rt::Throw&) {
  }
  ASSERT_EQ(NotificationQueue::texts->length(), 1);
  EXPECT_EQ(NotificationQueue::texts->get(0).std(), "worn out");
}

TEST(NoticeSinkTest, WithoutASinkNoticesAreDroppedAndTheOptionReadsZero) {
  NoticeSink* queue = NoticeSink::installed();
  NotificationQueue::OPTIONS = 7;
  NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
  NoticeSink::install(nullptr);
  NoticeSink::notifyFormatted(rt::String("lost"), 0xFFFFFF, 0);
  NoticeSink::notify(nullptr);
  const int32_t options = NoticeSink::notificationOptions();
  NoticeSink::install(queue);
  EXPECT_EQ(options, 0);
  EXPECT_EQ(NotificationQueue::texts->length(), 0);
}

}  // namespace
