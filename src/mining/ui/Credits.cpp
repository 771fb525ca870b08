#include "mining/ui/Credits.hpp"

#include "runtime/Trace.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::String>> Credits::segments;
int32_t Credits::duration = 1000;

void Credits::addSegment(const rt::String& text, int32_t time) {
  if (!segments) segments = rt::make<rt::Array<rt::String>>();
  segments->push(text);
  duration += 60 * time;
}

void Credits::reset() {
  segments = nullptr;
  duration = 1000;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Credits, "com.tamsinvoll.mining.ui.Credits", rt::Object)
void mining::ui::Credits::__reflect(rt::ClassBuilder<Credits>& b) {
  using C = Credits;
  b
      .staticField("segments", &C::segments)
      .staticField("duration", &C::duration)
      .staticMethod("addSegment", &C::addSegment)
      .staticMethod("reset", &C::reset);
  (void)sizeof(C);
}
