#pragma once
// The text of the value a call throws: tests of refusals compare it with the
// message the player or the log would see.

#include <string>

#include "runtime/Throw.hpp"

namespace testsupport {

// The message of what `f` throws, or "" when it does not throw.
template <class F>
std::string failure(F&& f) {
  try {
    f();
  } catch (const rt::Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

}  // namespace testsupport
