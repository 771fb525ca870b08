#pragma once
// The record of blows that stand-in world objects (enemies, trees) keep for
// tests: while a test has set an object kind's list, each blow is appended to
// it as {amount, flags, attacker, element, direction} before the world
// object's rules apply it.

#include <cstdint>

#include "mining/world/Element.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::world {

class HitLog {
 public:
  using List = rt::Ref<rt::Array<rt::Ref<rt::Anon>>>;
  // Appends one blow to `list`; nothing when it is not set.
  static void blow(const List& list, int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                   const rt::Ref<Element>& element, double direction);
};

}  // namespace mining::world
