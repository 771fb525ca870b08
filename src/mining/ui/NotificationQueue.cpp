#include "mining/ui/NotificationQueue.hpp"

#include "runtime/Trace.hpp"

namespace mining::ui {

int32_t NotificationQueue::OPTIONS = 0;
rt::Ref<rt::Array<rt::Ref<rt::Object>>> NotificationQueue::shown = rt::make<rt::Array<rt::Ref<rt::Object>>>();

void NotificationQueue::showNotification(const rt::Ref<rt::Object>& sprite) {
  if (!shown) shown = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  if (sprite) shown->push(sprite);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::NotificationQueue, "com.tamsinvoll.mining.ui.NotificationQueue", rt::Object)
void mining::ui::NotificationQueue::__reflect(rt::ClassBuilder<NotificationQueue>& b) {
  using C = NotificationQueue;
  b
      .staticField("OPTIONS", &C::OPTIONS)
      .staticField("shown", &C::shown)
      .staticMethod("showNotification", &C::showNotification);
  (void)sizeof(C);
}
