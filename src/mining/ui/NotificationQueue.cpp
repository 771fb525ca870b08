#include "mining/ui/NotificationQueue.hpp"

#include "runtime/Trace.hpp"

namespace mining::ui {

int32_t NotificationQueue::OPTIONS = 0;

}  // namespace mining::ui

RT_REGISTER(mining::ui::NotificationQueue, "com.tamsinvoll.mining.ui.NotificationQueue", rt::Object)
void mining::ui::NotificationQueue::__reflect(rt::ClassBuilder<NotificationQueue>& b) {
  using C = NotificationQueue;
  b
      .staticField("OPTIONS", &C::OPTIONS);
  (void)sizeof(C);
}
