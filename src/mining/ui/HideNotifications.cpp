/*
 * Keeps the option as one integer in NotificationQueue::OPTIONS, with no copy in the object, so
 * all instances share it. Reading, writing and naming go through wrap, which is why out-of-range
 * numbers are accepted everywhere. Stepping is a read followed by a write, so it stores the
 * setting too.
 */
#include "mining/ui/HideNotifications.hpp"

#include "mining/ui/NotificationQueue.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"

namespace mining::ui {

namespace {
// The position is the option value, so the order must follow the bits: entry 5 is 1 + 4, queue and
// critical.
const char* const kNames[HideNotifications::VALUES] = {"show_all",
                                                       "hide_queue",
                                                       "hide_element",
                                                       "hide_queue_element",
                                                       "hide_critical",
                                                       "hide_queue_critical",
                                                       "hide_element_critical",
                                                       "hide_queue_element_critical"};
// The remainder keeps the sign of its dividend, so negatives need the added 8: -1 becomes 7, -8
// becomes 0, and 8 becomes 0.
int32_t wrap(int64_t v) {
  const int64_t m = v % HideNotifications::VALUES;
  return static_cast<int32_t>(m < 0 ? m + HideNotifications::VALUES : m);
}
}  // namespace

const char* HideNotifications::nameId(int32_t v) { return kNames[wrap(v)]; }

int32_t HideNotifications::getValue() { return wrap(NotificationQueue::OPTIONS); }

void HideNotifications::setValue(int32_t v) {
  NotificationQueue::OPTIONS = wrap(v);
  // Without a settings object or its data the option still takes effect but is not stored. What is
  // stored is the wrapped number.
  if (rt::Ref<platform::SharedObject> s = orvexfl::adv::AdvApp::settings)
    if (s->data) s->data->set(rt::Atom(SETTING), rt::Dynamic(NotificationQueue::OPTIONS));
}

void HideNotifications::step(int32_t dir) {
  // Only the sign of dir counts: 5 from value 7 gives 8, wrapped to 0, and 0 stores the present
  // value again. The 64-bit sum leaves the wrapping to setValue.
  setValue(static_cast<int32_t>(static_cast<int64_t>(getValue()) + (dir > 0 ? 1 : dir < 0 ? -1 : 0)));
}

rt::Ref<orvex::common::mutables::Mutable> HideNotifications::getName(int32_t v) {
  return orvex::common::Lang::getText(rt::String("options"), rt::String(nameId(v)));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::HideNotifications, "com.tamsinvoll.mining.ui.HideNotifications", rt::Object)
void mining::ui::HideNotifications::__reflect(rt::ClassBuilder<HideNotifications>& b) {
  using T = HideNotifications;
  b.ctor<>()
      .method("getValue", &T::getValue)
      .method("setValue", &T::setValue)
      .method("step", &T::step)
      .method("getName", &T::getName);
}
