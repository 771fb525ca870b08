/*
 * Builds and copies an event carrying an exit code, and registers it for reflection.
 */
#include "platform/app/ExitEvent.hpp"

#include <utility>

namespace platform::app {

ExitEvent::ExitEvent(rt::Atom type, int32_t exitCode)
    : rt::Event(type, false, false), exitCode(exitCode) {}

// Only these two values reach the copy, so a new field must be passed here too.
rt::Ref<rt::Event> ExitEvent::clone() { return rt::make<ExitEvent>(type, exitCode); }

}  // namespace platform::app

RT_REGISTER(platform::app::ExitEvent, "platform.app.ExitEvent", rt::Event)
void platform::app::ExitEvent::__reflect(rt::ClassBuilder<ExitEvent>& b) {
  b.ctor<rt::Atom, int32_t>().field("exitCode", &ExitEvent::exitCode).staticValue("EXIT", EXIT);
}
