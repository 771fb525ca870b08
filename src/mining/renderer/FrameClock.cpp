/*
 * Answers the frame delta from an installed function, or from `OrvexFL::frameTime` when there is
 * none.
 */
#include "mining/renderer/FrameClock.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace mining::renderer {

rt::Ref<rt::Function> FrameClock::source;

double FrameClock::delta() {
  // Tested at every call, so installing or clearing a source takes effect at once.
  if (source) return source->call(rt::Args()).toFloat();
  return orvexfl::OrvexFL::frameTime;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::FrameClock, "com.tamsinvoll.mining.renderer.FrameClock", rt::Object)
void mining::renderer::FrameClock::__reflect(rt::ClassBuilder<FrameClock>& b) {
  using C = FrameClock;
  b.staticField("source", &C::source).staticMethod("delta", &C::delta);
}
