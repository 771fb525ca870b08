/*
 * Picks the Operators rule for a compound assignment and returns the new value, leaving the store
 * to the caller.
 */
#include "ember/ValueFunction.hpp"

#include "ember/Operators.hpp"

namespace ember {

rt::Dynamic ValueFunction::apply(Op code, const rt::Dynamic& a, const rt::Dynamic& b) {
  switch (code) {
    case Op::AssignAdd:
      return Operators::add(a, b);
    // Computed as floats, unlike binary "-", which wraps two Ints: -2147483648 less 1 gives
    // -2147483649 here, not 2147483647.
    case Op::AssignSub:
      return Operators::subFloat(a, b);
    case Op::AssignMul:
      return Operators::mulFloat(a, b);
    case Op::AssignDiv:
      return Operators::div(a, b);
    case Op::AssignMod:
      return Operators::mod(a, b);
    case Op::AssignAnd:
      return Operators::bitAnd(a, b);
    case Op::AssignOr:
      return Operators::bitOr(a, b);
    case Op::AssignXor:
      return Operators::bitXor(a, b);
    case Op::AssignShl:
      return Operators::shl(a, b);
    case Op::AssignShr:
      return Operators::shr(a, b);
    case Op::AssignUShr:
      return Operators::ushr(a, b);
    // Any other operator yields null and raises no failure.
    default:
      return rt::Dynamic();
  }
}

}  // namespace ember
