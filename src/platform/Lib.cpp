/*
 * Keeps the current stage with its root sprite, and a replaceable millisecond clock, in one set of
 * slots. Asking for either display object creates both when it is missing. getTimer reads the
 * installed time source, or the steady clock when none is set.
 */
#include "platform/Lib.hpp"

#include <chrono>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Heap slots that live for the whole run (never destroyed at exit, so no
// display object is released during static teardown).
struct Slots {
  rt::Ref<display::Sprite> current;
  rt::Ref<display::Stage> stage;
  std::function<double()> timeSource;
  double manualTime = 0;
};
Slots& slots() {
  static auto* s = new Slots();
  return *s;
}

// Taken during static initialisation; the steady clock is not moved by changes to the system time.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

double systemMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart).count();
}

}  // namespace

rt::Ref<display::Sprite> Lib::current() {
  if (!slots().current) createStage(1280, 720);
  return slots().current;
}

rt::Ref<display::Stage> Lib::stage() {
  if (!slots().stage) createStage(1280, 720);
  return slots().stage;
}

rt::Ref<display::Stage> Lib::createStage(int32_t width, int32_t height) {
  auto stage = rt::make<display::Stage>(width, height);
  auto root = rt::make<display::Sprite>();
  stage->addChild(root);
  slots().stage = stage;
  slots().current = root;
  return stage;
}

void Lib::reset() {
  slots().current = nullptr;
  slots().stage = nullptr;
}

int32_t Lib::getTimer() {
  const Slots& s = slots();
  const double ms = s.timeSource ? s.timeSource() : systemMilliseconds();
  // Written as a negation so that NaN gives 0 as well as negative readings.
  if (!(ms >= 0)) return 0;
  // 16.9 gives 16. Past 2147483647 ms, about 24.8 days, the narrowing keeps the low 32 bits and
  // the result turns negative.
  return static_cast<int32_t>(static_cast<int64_t>(std::floor(ms)));
}

void Lib::setTimeSource(std::function<double()> millisecondsSinceStart) {
  slots().timeSource = std::move(millisecondsSinceStart);
}

void Lib::useManualTime(double ms) {
  slots().manualTime = ms;
  // Reads the slot at each call rather than capturing ms, so later advanceTime steps show up in
  // getTimer.
  slots().timeSource = [] { return slots().manualTime; };
}

void Lib::advanceTime(double ms) { slots().manualTime += ms; }

double Lib::manualTime() { return slots().manualTime; }

}  // namespace platform

RT_REGISTER(platform::Lib, "platform.Lib", rt::Object)
void platform::Lib::__reflect(rt::ClassBuilder<Lib>& b) {
  // Registers the slot's own address, so access by name skips current() and creates no stage. The
  // slots are never freed, which keeps the address valid.
  b.staticField("current", &slots().current).staticMethod("getTimer", &Lib::getTimer);
}
