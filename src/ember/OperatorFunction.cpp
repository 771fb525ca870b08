/*
 * Applies one operator to two operand nodes: call locks its weak interpreter reference, turns both
 * arguments into nodes and picks evalAssignOp or binop by the operation code.
 */
#include "ember/OperatorFunction.hpp"

#include "ember/Interp.hpp"
#include "runtime/Throw.hpp"

namespace ember {

OperatorFunction::OperatorFunction(Interp* interp, Op code, rt::String text)
    : code(code), text(std::move(text)), interp_(interp) {}

OperatorFunction::OperatorFunction(Interp* interp, rt::String text, rt::Dynamic fop)
    : code(Op::None), text(std::move(text)), fop(std::move(fop)), interp_(interp) {}

bool OperatorFunction::belongsTo(const Interp* i) const noexcept {
  // The address alone proves nothing, since a new interpreter may be made where a dead one was, so
  // the reference must also be live.
  return interp_.unsafeGet() == i && !interp_.expired();
}

rt::Dynamic OperatorFunction::call(rt::Args args) {
  rt::Ref<Interp> in = interp_.lock();
  if (!in) rt::throwNullReference();
  rt::Ref<Expr> l = Expr::fromValue(rt::arg(args, 0));
  rt::Ref<Expr> r = Expr::fromValue(rt::arg(args, 1));
  if (!l || !r) rt::throwNullReference();
  if (code == Op::None) return in->evalAssignOp(text, fop, l.get(), r.get());
  return in->binop(code, l.get(), r.get());
}

}  // namespace ember
