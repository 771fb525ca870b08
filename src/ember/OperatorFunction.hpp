#pragma once
// An entry of the operator table (`Interp.binops`): a function value taking
// the two operand nodes, unevaluated, and giving the operator's value. The
// built-in operators run the interpreter's own code for their operator; a
// compound assignment entry made by `Interp.assignOp` runs evalAssignOp with
// its value function.
//
// The entry does not keep its interpreter alive (the interpreter holds its
// table); calling it after the interpreter is gone throws
// "Null Object Reference".

#include "ember/Expr.hpp"
#include "ember/Interp.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace ember {

class OperatorFunction : public rt::Function {
 public:
  // A built-in operator.
  OperatorFunction(Interp* interp, Op code, rt::String text);
  // A compound assignment with the value function `fop`.
  OperatorFunction(Interp* interp, rt::String text, rt::Dynamic fop);

  int arity() const override { return 2; }
  // (left node, right node) -> value.
  rt::Dynamic call(rt::Args args) override;

  // The interpreter the entry belongs to (null when it is gone).
  rt::Ref<Interp> owner() const noexcept { return interp_.lock(); }
  bool belongsTo(const Interp* i) const noexcept;

  const Op code;          // Op::None for an assignOp entry
  const rt::String text;  // the operator text
  const rt::Dynamic fop;  // the value function of an assignOp entry

 private:
  rt::WeakRef<Interp> interp_;
};

}  // namespace ember
