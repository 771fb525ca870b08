#pragma once
// Keys pressed and let go through the stage's keyboard events, as the
// platform delivers them. The keys held are remembered so a test's tear-down
// can let them all go (`releaseKeys`).

#include <cstdint>
#include <vector>

#include "platform/Lib.hpp"
#include "platform/events/KeyboardEvent.hpp"

namespace playertest {

struct StageKeys {
  static constexpr int32_t KEY_LEFT = 37, KEY_RIGHT = 39, KEY_ATTACK = 'C';

  void keyDown(int32_t code) {
    held.push_back(code);
    platform::Lib::stage()->dispatchEvent(
        rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_DOWN, true, false, 0, code));
  }
  void keyUp(int32_t code) {
    platform::Lib::stage()->dispatchEvent(
        rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  void releaseKeys() {
    for (int32_t code : held) keyUp(code);
    held.clear();
  }

  std::vector<int32_t> held;
};

}  // namespace playertest
