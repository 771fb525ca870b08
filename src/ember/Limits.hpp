#pragma once
// Bounds of the script engine, kept in one place so the parser and the
// interpreter agree. No real script comes near them; a script that goes past
// one fails with the thrown string `stackOverflow`, which callers report like
// any other script error, instead of exhausting the native stack.

#include <cstdint>

namespace ember {

struct Limits {
  // Nesting levels the parser follows: nested expressions, blocks, chained
  // field accesses, calls and indexes, operator chains, types, preprocessor
  // conditions and number exponents all count.
  static constexpr int32_t parseDepth = 512;
  // Script function calls the interpreter runs inside one another.
  static constexpr int32_t callDepth = 1000;
  // The thrown text for both.
  static constexpr const char* stackOverflow = "Stack overflow";
  // Run-budget steps a logged failure costs: writing its text and native
  // stack is far more work than a loop pass, so a script that keeps failing
  // runs out of its budget as soon as one that loops.
  static constexpr int64_t failureSteps = 2000;
  // Steps a script's throw costs (it records the native stack, which takes
  // about as long as this many loop passes).
  static constexpr int64_t throwSteps = 64;
};

}  // namespace ember
