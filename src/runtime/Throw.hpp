#pragma once
// Thrown values. Any Dynamic can be thrown and caught; the one C++ exception
// type that carries it also records the native call stack at the throw, so a
// handler can print the frames between the throw and itself.

#include <exception>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace rt {

// A captured native call stack (return addresses), symbolised on demand.
class StackTrace {
 public:
  static StackTrace capture(int skip = 1);
  bool empty() const noexcept { return frames_.empty(); }
  size_t size() const noexcept { return frames_.size(); }
  // Frames as "Called from" lines: the demangled function name with C++
  // namespaces written with dots ("mining.world.Area.tick"), one per frame,
  // innermost first. Frames without a symbol are left out.
  std::vector<std::string> describe() const;

 private:
  std::vector<void*> frames_;
};

class Throw : public std::exception {
 public:
  explicit Throw(Dynamic value, int skip = 2);
  const Dynamic& value() const noexcept { return value_; }
  const StackTrace& stack() const noexcept { return stack_; }
  const char* what() const noexcept override;

 private:
  Dynamic value_;
  StackTrace stack_;
  mutable std::string text_;
};

[[noreturn]] void throwValue(const Dynamic& v);
[[noreturn]] void throwString(const String& s);
[[noreturn]] void throwString(const char* s);

// The value of a caught exception as scripts see it: a thrown value as it
// was thrown, any other C++ exception as its message text.
Dynamic caughtValue(std::exception_ptr e);
// Same for the exception being handled (call inside a catch block).
Dynamic currentExceptionValue();
// The stack recorded with the exception being handled (empty if it carries none).
StackTrace currentExceptionStack();

// Fixed texts that game code relies on catching.
inline constexpr const char* kNullObjectReference = "Null Object Reference";
inline constexpr const char* kNullFunctionPointer = "Null Function Pointer";
inline constexpr const char* kInvalidCast = "Invalid Cast";
inline constexpr const char* kAbstractMethod = "abstract method, must override";

[[noreturn]] void throwNullFunction();

}  // namespace rt

// Body of an abstract operation.
#define RT_ABSTRACT() ::rt::throwString(::rt::kAbstractMethod)
