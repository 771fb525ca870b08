#pragma once
// The value function of a compound assignment operator ("+=", "-=" ...): a
// function value taking the target's current value and the right side's
// value and giving the new value. The interpreter's table registers one per
// compound operator; called directly when the operator runs.

#include "ember/Expr.hpp"
#include "runtime/Function.hpp"

namespace ember {

class ValueFunction : public rt::Function {
 public:
  explicit ValueFunction(Op code) : code(code) {}
  int arity() const override { return 2; }
  rt::Dynamic call(rt::Args args) override { return apply(code, rt::arg(args, 0), rt::arg(args, 1)); }

  // The new value for compound operator `code` (Op::AssignAdd ...).
  static rt::Dynamic apply(Op code, const rt::Dynamic& a, const rt::Dynamic& b);

  const Op code;
};

}  // namespace ember
