#include "mining/ui/NotificationQueue.hpp"

#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

int32_t NotificationQueue::OPTIONS = 0;
rt::Ref<rt::Array<rt::Ref<rt::Object>>> NotificationQueue::shown = rt::make<rt::Array<rt::Ref<rt::Object>>>();

void NotificationQueue::showNotification(const rt::Ref<rt::Object>& sprite) {
  if (!shown) shown = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  if (sprite) shown->push(sprite);
}

rt::Ref<rt::Array<rt::String>> NotificationQueue::texts = rt::make<rt::Array<rt::String>>();

void NotificationQueue::showFormatted(const rt::String& text, int32_t color, int32_t bg) {
  const rt::String shownText = text.isNull() ? rt::String("") : text;
  if (!texts) texts = rt::make<rt::Array<rt::String>>();
  texts->push(shownText);
  showNotification(rt::make<orvexfl::ui::FormattedTooltip>(0, 0, shownText, false, color, bg));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::NotificationQueue, "com.tamsinvoll.mining.ui.NotificationQueue", rt::Object)
void mining::ui::NotificationQueue::__reflect(rt::ClassBuilder<NotificationQueue>& b) {
  using C = NotificationQueue;
  b
      .staticField("OPTIONS", &C::OPTIONS)
      .staticField("shown", &C::shown)
      .staticMethod("showNotification", &C::showNotification)
      .staticField("texts", &C::texts)
      .staticMethod("showFormatted", &C::showFormatted);
  (void)sizeof(C);
}
