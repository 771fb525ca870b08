#pragma once
// Runs resolved scripts (ember::Program): the function of every node kind,
// chosen once per node by `bind`, and the value rules the reflective
// evaluation (Interp::expr) shares with it.
//
// The results are exactly those of the reflective evaluation of the same
// tree; what differs is only how names are found (frame slots and captured
// cells fixed by the resolve step instead of a local map) and that numbers
// are computed without leaving the fast paths: Int and Float operands never
// allocate, and "%" on two Ints uses integer arithmetic with the same sign
// rule and the same zero-divisor result as the floating remainder.

#include "ember/Code.hpp"
#include "ember/Expr.hpp"
#include "ember/Frame.hpp"
#include "ember/Node.hpp"
#include "ember/Operators.hpp"
#include "runtime/Dynamic.hpp"

namespace ember {

class Interp;
class ScriptFunction;

class Exec {
 public:
  // Chooses the functions that run a node (after its function's slots are final).
  static void bind(Node& n, const Code& code);

  // Runs resolved code in a frame and turns the stop values into the
  // returned value or the failures "Invalid break" / "Invalid continue".
  static rt::Dynamic runCode(const Code& code, Frame& f);

  // The read of field node n on the value o, and the call of method node n
  // on o: game objects answer through the node's member cache.
  static rt::Dynamic field(const Node* n, const rt::Dynamic& o);
  // The value of name node n where it lives now (frame slot, captured
  // cell, starting locals or variables), read in place.
  static const rt::Dynamic& name(const Node* n, Frame& f);
  static rt::Dynamic method(const Node* n, Interp* in, const rt::Dynamic& o, rt::Args args);

  // --- value rules shared with the reflective evaluation -----------------------
  static bool isStop(const rt::Dynamic& v) noexcept;
  // What a function body or a whole script gives for its value v, so that
  // no stop value leaves a call or a run: the return stop value gives the
  // value its "return" handed over, a break or continue that no loop
  // consumed (also one a "return" handed over as its value) fails with
  // "Invalid break" / "Invalid continue". returnValue is left null.
  static rt::Dynamic finish(Interp* in, rt::Dynamic v);
  // The element read of an index expression's target.
  static rt::Dynamic elementOf(const rt::Dynamic& t, const rt::Dynamic& index);
  // Map literal keys that are objects (not numbers, Bools, functions or enum values).
  static bool isObjectKey(const rt::Dynamic& k);
  // A map literal from its keys and values (the key kind decides the map kind).
  static rt::Dynamic mapOf(std::vector<rt::Dynamic>& keys, std::vector<rt::Dynamic>& values);
  // Name or field plus delta for "++"/"--".
  static rt::Dynamic plusDelta(const rt::Dynamic& v, int32_t delta);
  // The text of an operator code.
  static const char* opText(Op code);
  // "%" by the language's rule (floating remainder, float storage).
  static rt::Dynamic mod(const rt::Dynamic& a, const rt::Dynamic& b);
  // "+" by the language's rule. Two Ints: their sum is exact in 64 bits, as
  // it is in a double; two Floats or an Int and a Float: the float sum.
  static rt::Dynamic add(const rt::Dynamic& a, const rt::Dynamic& b) {
    if (a.isInt() && b.isInt()) return integral(static_cast<int64_t>(a.rawInt()) + b.rawInt());
    if (a.isFloat() && b.isFloat()) return Operators::number(a.rawFloat() + b.rawFloat());
    if (a.isFloat() && b.isInt()) return Operators::number(a.rawFloat() + b.rawInt());
    if (a.isInt() && b.isFloat()) return Operators::number(a.rawInt() + b.rawFloat());
    return addSlow(a, b);
  }
  // A binary arithmetic, bitwise or comparison operator on two values, as the
  // resolved tree computes it (a string result is charged to the run).
  static rt::Dynamic binary(Op code, Interp* in, const rt::Dynamic& a, const rt::Dynamic& b);
  // A comparison operator by the language's rule: two Ints as integers, two
  // numbers as floats (a NaN is unordered and unequal to all), else the
  // general order and equality.
  [[gnu::always_inline]] static bool compare(Op code, const rt::Dynamic& a, const rt::Dynamic& b) {
    if (a.isInt() && b.isInt()) {
      const int32_t x = a.rawInt(), y = b.rawInt();
      switch (code) {
        case Op::Eq: return x == y;
        case Op::Neq: return x != y;
        case Op::Ge: return x >= y;
        case Op::Le: return x <= y;
        case Op::Gt: return x > y;
        default: return x < y;
      }
    }
    double x, y;
    if (Operators::quickFloat(a, x) && Operators::quickFloat(b, y)) {
      switch (code) {
        case Op::Eq: return x == y;
        case Op::Neq: return x != y;
        case Op::Ge: return x >= y;
        case Op::Le: return x <= y;
        case Op::Gt: return x > y;
        default: return x < y;
      }
    }
    switch (code) {
      case Op::Eq: return Operators::equals(a, b);
      case Op::Neq: return !Operators::equals(a, b);
      case Op::Ge: return Operators::greaterEq(a, b);
      case Op::Le: return Operators::lessEq(a, b);
      case Op::Gt: return Operators::greater(a, b);
      default: return Operators::less(a, b);
    }
  }
  static rt::Dynamic addSlow(const rt::Dynamic& a, const rt::Dynamic& b);
  // An integral result by the float-storage rule: Int in [-1, 256), else Float.
  static rt::Dynamic integral(int64_t v) noexcept {
    if (v >= -1 && v < 256) return rt::Dynamic(static_cast<int32_t>(v));
    return rt::Dynamic(static_cast<double>(v));
  }
};

}  // namespace ember
