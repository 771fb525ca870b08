#pragma once
// What the window tests do as a player would: a key pressed and let go
// through the stage's keyboard events, a gamepad connected on first use
// whose stick is pushed once along an axis or whose button is pressed once,
// a text read from the language tables, and the rows of a list's grid of a
// given kind.

#include <cstdint>
#include <string>
#include <vector>

#include "orvex/common/Lang.hpp"
#include "platform/Lib.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/Ref.hpp"

namespace stageinput {

constexpr int32_t KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40, KEY_ENTER = 13;

inline void press(int32_t code) {
  using platform::events::KeyboardEvent;
  platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, true, false, 0, code));
  platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_UP, true, false, 0, code));
}

inline std::string text(const char* section, const char* key) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(key))->getValue().toString().std();
}

// One gamepad, connected at its first use; `release` disconnects it (tests
// call it in their tear-down, so no pad outlives the test).
struct TestPad {
  rt::Ref<platform::app::Gamepad> pad;

  platform::app::Gamepad& get() {
    if (!pad) pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
    return *pad;
  }
  // The left stick pushed once along an axis (0 across, 1 down) and let go.
  void stick(int32_t axis, double value) {
    get().__axis(axis, value);
    get().__axis(axis, 0.0);
  }
  // A button pressed once (0: A).
  void button(int32_t index = 0) {
    get().__button(index, true);
    get().__button(index, false);
  }
  void release() {
    if (pad) pad->__disconnect();
    pad = nullptr;
  }
};

// The children of a list's grid that are rows of the kind `Row`, in order.
template <class Row, class Grid>
std::vector<rt::Ref<Row>> rowsOf(const rt::Ref<Grid>& grid) {
  std::vector<rt::Ref<Row>> out;
  for (int32_t i = 0; i < grid->get_numChildren(); ++i)
    if (auto r = rt::as<Row>(grid->getChildAt(i))) out.push_back(r);
  return out;
}

}  // namespace stageinput
