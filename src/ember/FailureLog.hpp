#pragma once
// The log line of a script failure that a script function swallows (one
// called while no script "try" runs): the failure's text form followed by a
// "\nCalled from <frame>" line per native frame between the throw and the
// function that caught it, written through the runtime's trace output.

#include "runtime/Dynamic.hpp"

namespace ember {

class FailureLog {
 public:
  // Call from inside the catch block of the failure.
  static void report(const rt::Dynamic& failure);
};

}  // namespace ember
