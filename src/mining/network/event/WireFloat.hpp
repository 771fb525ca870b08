#pragma once
// The 32-bit float fields of event bodies that had no check of their own
// (the enemy position and dig events' speeds).
// A received value that is not a finite number within +-LIMIT would put a
// NaN or an infinity into a position or a movement that the game then keeps:
// reading refuses the event instead with "<event>: <field> <value> is out of
// range" (a message error; nothing of the event applies).

#include "runtime/io/Input.hpp"

namespace mining::network::event {

class WireFloat {
 public:
  // Far beyond any coordinate, speed or angle a game uses.
  static constexpr double LIMIT = 1.0e7;

  // Whether `v` may reach game state.
  static bool fits(double v);
  // Reads one float and refuses it when it does not fit.
  static double read(const rt::Ref<rt::io::Input>& in, const char* event, const char* field);
};

}  // namespace mining::network::event
