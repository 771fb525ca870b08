// Operators: the operator table, binary and unary operators, truth tests,
// assignment, compound assignment, "++"/"--" and the statements whose value
// is dropped.

#include "ember/Interp.hpp"

#include <utility>

#include "ember/Error.hpp"
#include "ember/Exec.hpp"
#include "ember/IntIterator.hpp"
#include "ember/interp/Internal.hpp"
#include "ember/OperatorFunction.hpp"
#include "ember/Operators.hpp"
#include "ember/StackGuard.hpp"
#include "ember/ValueFunction.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace ember {

using rt::Dynamic;
using K = Expr::Kind;
using interp_detail::elementOf;
using interp_detail::escapedName;
using interp_detail::isStop;
using interp_detail::ScopeExit;

namespace {

const char* opText(Op code) { return Exec::opText(code); }

// Relies on the order of the Op enumerators: the operators must stay between Mod and AssignXor,
// and the compound ones between AssignAdd and AssignXor, for the range tests in this file to hold.
bool isBinaryCode(Op code) { return code >= Op::Mod && code <= Op::AssignXor; }

// Whether evaluating a node can run code (and so change scopes): constants
// and names cannot.
inline bool isPlain(const Expr* e) { return e->kind == K::EConst || e->kind == K::EIdent; }

Dynamic plusDelta(const Dynamic& v, int32_t delta) { return Exec::plusDelta(v, delta); }

}  // namespace

// The order matters: the old table is let go first, `binops` must point at the new table before
// assignOp writes through it, and the version is read after the last entry has gone in. An entry
// added after that would count as a change and send evalBinop to the slow path.
void Interp::initOps() {
  unwatchTable();  // the table made before, if any, is not the checked one any more
  auto t = rt::make<OpTable>();
  static const Op builtins[] = {Op::Add, Op::Sub, Op::Mul, Op::Div,    Op::Mod,     Op::And,    Op::Or,
                                Op::Xor, Op::Shl, Op::Shr, Op::UShr,   Op::Eq,      Op::Neq,    Op::Ge,
                                Op::Le,  Op::Gt,  Op::Lt,  Op::BoolOr, Op::BoolAnd, Op::Assign, Op::Interval};
  for (Op code : builtins)
    t->set(opText(code), Dynamic(rt::make<OperatorFunction>(this, code, rt::String(opText(code)))));
  table_ = t;
  binops = t;
  static const Op compounds[] = {Op::AssignAdd, Op::AssignSub, Op::AssignMul, Op::AssignDiv,
                                 Op::AssignMod, Op::AssignAnd, Op::AssignOr,  Op::AssignXor,
                                 Op::AssignShl, Op::AssignShr, Op::AssignUShr};
  for (Op code : compounds) assignOp(opText(code), Dynamic(rt::make<ValueFunction>(code)));
  // The table is complete: from here on its first change fails the check.
  tableVersion_ = t->version();
  t->watch(&opsFast_);
  opsFast_ = static_cast<const rt::DynStringMap*>(t.get());
}

// Detaches the old table from this interpreter's member, since others may still hold that table.
// The member's own address then serves as a value that no table's address can equal, so it never
// matches by accident.
void Interp::unwatchTable() noexcept {
  if (table_) table_->watch(nullptr);
  opsFast_ = &opsFast_;
}

// Writes through `binops`, so a call made once initOps has finished changes the watched table, and
// operators are from then on looked up by their text.
void Interp::assignOp(const rt::String& op, const Dynamic& fop) {
  binops->setDyn(Dynamic(op), Dynamic(rt::make<OperatorFunction>(this, op, fop)));
}

// While the table is as initOps left it, the code stored in the node picks the operator and no
// lookup is needed. The compound range is tested first because isBinaryCode accepts those codes
// too.
Dynamic Interp::evalBinop(const Expr* e) {
  if (!builtinOps()) return evalBinopSlow(e);
  const Op code = e->op;
  if (code >= Op::AssignAdd && code <= Op::AssignXor) return compound(code, e->e1.get(), e->e2.get());
  if (!isBinaryCode(code)) Error::raise(Error::Kind::EInvalidOp, e->text);
  return binop(code, e->e1.get(), e->e2.get());
}

// Looks the operator up by its text, so replaced or added entries take effect. An entry that is
// missing or null raises EInvalidOp.
Dynamic Interp::evalBinopSlow(const Expr* e) {
  const Dynamic* entry = binops->find(e->text);
  if (!entry || entry->isNull()) Error::raise(Error::Kind::EInvalidOp, e->text);
  Dynamic fn = *entry;  // held: the table may change while it runs
  // This interpreter's own operator functions get the operand nodes directly, so "&&" can still
  // skip its right side and "=" can still write to its left. Code None marks an entry that carries
  // a value function for a compound assignment.
  if (auto* of = dynamic_cast<OperatorFunction*>(fn.object()); of && of->belongsTo(this)) {
    if (of->code == Op::None) return evalAssignOp(of->text, of->fop, e->e1.get(), e->e2.get());
    return binop(of->code, e->e1.get(), e->e2.get());
  }
  // Any other function receives the two operand expressions unevaluated, not their values.
  Dynamic nodes[2] = {Dynamic(e->e1), Dynamic(e->e2)};
  return rt::callFunction(fn, rt::Args(nodes, 2));
}

namespace {

// The tests of the comparison operators on two values.
inline bool compare(Op code, const Dynamic& a, const Dynamic& b) {
  // Two ints are compared directly, without the general operators. In both switches Lt is the
  // default case, so callers must pass comparison codes and nothing else.
  if (a.isInt() && b.isInt()) {
    const int32_t x = a.rawInt(), y = b.rawInt();
    switch (code) {
      case Op::Eq:
        return x == y;
      case Op::Neq:
        return x != y;
      case Op::Ge:
        return x >= y;
      case Op::Le:
        return x <= y;
      case Op::Gt:
        return x > y;
      default:
        return x < y;
    }
  }
  switch (code) {
    case Op::Eq:
      return Operators::equals(a, b);
    case Op::Neq:
      return !Operators::equals(a, b);
    case Op::Ge:
      return Operators::greaterEq(a, b);
    case Op::Le:
      return Operators::lessEq(a, b);
    case Op::Gt:
      return Operators::greater(a, b);
    default:
      return Operators::less(a, b);
  }
}

inline bool isComparison(Op code) {
  return code == Op::Eq || code == Op::Neq || code == Op::Gt || code == Op::Lt || code == Op::Ge || code == Op::Le;
}

}  // namespace

// The stored value of a constant or name, without copying it (valid until
// the next evaluation); null for other nodes. An undefined name throws, as
// reading it would.
[[gnu::always_inline]] inline const Dynamic* Interp::peek(const Expr* e) {
  if (e->kind == K::EConst) return &e->value;
  if (e->kind != K::EIdent) return nullptr;
  // A local hides a variable of the same name. The pointer leads into the cell or the map itself,
  // so it must not be kept across anything that could replace either.
  if (Cell* c = locals->find(e->atom)) return &c->r;
  const Dynamic* v = std::as_const(*variables).find(e->atom.str());
  if (!v) Error::raise(Error::Kind::EUnknownVariable, e->text);
  return v;
}

// Gives a condition's truth without wrapping it in a Dynamic where it can. For "a < b && c" it
// compares a and b, and if that is false c is not evaluated. With a changed operator table, or for
// other nodes, the whole expression is evaluated and its value tested.
bool Interp::test(const Expr* e) {
  if (e && e->kind == K::EBinop && builtinOps()) {
    const Op code = e->op;
    if (isComparison(code)) {
      const Expr* l = e->e1.get();
      const Expr* r = e->e2.get();
      // Both sides must be plain: running code for one of them could change or free the storage
      // the other's pointer leads to.
      if (l && r && isPlain(l) && isPlain(r)) {
        const Dynamic* a = peek(l);
        const Dynamic* b = peek(r);
        return compare(code, *a, *b);
      }
      Dynamic a = expr(l);
      Dynamic b = expr(r);
      return compare(code, a, b);
    }
    if (code == Op::BoolAnd) return test(e->e1.get()) && test(e->e2.get());
    if (code == Op::BoolOr) return test(e->e1.get()) || test(e->e2.get());
  }
  return Operators::isTrue(expr(e));
}

// The first switch deals with operators that decide for themselves what to evaluate and when.
// Those that just need two values leave it by `break` and share the evaluation below.
Dynamic Interp::binop(Op code, const Expr* e1, const Expr* e2) {
  switch (code) {
    case Op::BoolOr: {
      // The result is a bool, not the operand that decided it.
      if (test(e1)) return Dynamic(true);
      return Dynamic(test(e2));
    }
    case Op::BoolAnd: {
      if (!test(e1)) return Dynamic(false);
      return Dynamic(test(e2));
    }
    case Op::Assign:
      return assign(e1, e2);
    case Op::Interval: {
      Dynamic a = expr(e1);
      Dynamic b = expr(e2);
      return Dynamic(rt::make<IntIterator>(a.toInt(), b.toInt()));
    }
    case Op::AssignAdd:
    case Op::AssignSub:
    case Op::AssignMul:
    case Op::AssignDiv:
    case Op::AssignMod:
    case Op::AssignShl:
    case Op::AssignShr:
    case Op::AssignUShr:
    case Op::AssignOr:
    case Op::AssignAnd:
    case Op::AssignXor:
      return compound(code, e1, e2);
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::Mod:
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Shl:
    case Op::Shr:
    case Op::UShr:
    case Op::Eq:
    case Op::Neq:
    case Op::Ge:
    case Op::Le:
    case Op::Gt:
    case Op::Lt:
      break;
    default:
      Error::raise(Error::Kind::EInvalidOp, rt::String(opText(code)));
  }
  // Left, then right; constants and names are read in place.
  if (!e1 || !e2) rt::throwNullReference();
  const Dynamic* pa;
  const Dynamic* pb;
  Dynamic a, b;
  // With a side that can run code, both are copied into `a` and `b`, left first. If x is 1 and f()
  // sets x to 5 and returns 2, "x + f()" adds 1 and 2 and gives 3.
  if (isPlain(e1) && isPlain(e2)) {
    pa = peek(e1);
    pb = peek(e2);
  } else {
    a = expr(e1);
    b = expr(e2);
    pa = &a;
    pb = &b;
  }
  switch (code) {
    case Op::Add: {
      Dynamic r = Operators::add(*pa, *pb);
      // Joining text can make ever longer strings, so a string result is charged before it is
      // handed on.
      if (r.isString()) chargeText(r);
      return r;
    }
    case Op::Sub:
      return Operators::sub(*pa, *pb);
    case Op::Mul:
      return Operators::mul(*pa, *pb);
    case Op::Div:
      return Operators::div(*pa, *pb);
    case Op::Mod:
      return Operators::mod(*pa, *pb);
    case Op::And:
      return Operators::bitAnd(*pa, *pb);
    case Op::Or:
      return Operators::bitOr(*pa, *pb);
    case Op::Xor:
      return Operators::bitXor(*pa, *pb);
    case Op::Shl:
      return Operators::shl(*pa, *pb);
    case Op::Shr:
      return Operators::shr(*pa, *pb);
    case Op::UShr:
      return Operators::ushr(*pa, *pb);
    // The first switch let through the arithmetic, bit and comparison codes; the first two groups
    // are handled above, so what is left is a comparison.
    default:
      return Dynamic(compare(code, *pa, *pb));
  }
}

Dynamic Interp::evalUnop(const Expr* e) {
  switch (e->op) {
    case Op::Not:
      return Dynamic(!test(e->e1.get()));
    case Op::Neg:
      // Negated as a float, so the int -2147483648 becomes 2147483648 instead of overflowing.
      return Operators::number(-expr(e->e1.get()).toFloat());
    // The operand goes on as a node, because increment has to write to it as well as read it.
    case Op::Inc:
      return increment(e->e1.get(), e->prefix, 1);
    case Op::Dec:
      return increment(e->e1.get(), e->prefix, -1);
    case Op::BitNot:
      return Dynamic(~expr(e->e1.get()).toInt());
    default:
      Error::raise(Error::Kind::EInvalidOp, e->text);
  }
}

// `cell` is what the caller found before evaluating the right side, null when the name had no
// local. Using it again keeps the write on the same target even if the scope has changed since;
// the caller must keep the cell alive until here.
void Interp::storeName(rt::Atom id, Cell* cell, Dynamic v) {
  if (cell)
    cell->r = std::move(v);
  else
    variables->set(id.str(), std::move(v));
}

// The right side runs before the target's object and index, the reverse of evalAssignOp: in
// "a[i()] = v()", v runs first. The assigned value is returned, so "a = b = 3" sets both.
Dynamic Interp::assign(const Expr* e1, const Expr* e2) {
  Dynamic v = expr(e2);
  if (!e1) rt::throwNullReference();
  switch (e1->kind) {
    case K::EIdent: {
      // Looked up after the right side has run, so no cell has to be held. A name without a local
      // goes to the variable map, with no check that it exists there.
      if (Cell* c = locals->find(e1->atom))
        c->r = v;
      else
        variables->set(e1->atom.str(), v);
      break;
    }
    case K::EField: {
      Dynamic o = expr(e1->e1.get());
      if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, e1->text);
      rt::Reflect::setProperty(o, escapedName(e1), v);
      break;
    }
    case K::EArray: {
      Dynamic t = expr(e1->e1.get());
      Dynamic i = expr(e1->e2.get());
      storeElement(t, i, v);
      break;
    }
    default:
      Error::raise(Error::Kind::EInvalidOp, rt::String("="));
  }
  return v;
}

namespace {

// A compound value function as a callable: the built-in ones run directly.
struct ValueFn {
  Op code;
  // Not owned: the value must outlive this object. It is read when `code` is None.
  const Dynamic* fop;
  Dynamic operator()(const Dynamic& a, const Dynamic& b) const {
    if (code != Op::None) return ValueFunction::apply(code, a, b);
    if (auto* vf = dynamic_cast<ValueFunction*>(fop->object())) return ValueFunction::apply(vf->code, a, b);
    Dynamic args[2] = {a, b};
    return rt::callFunction(*fop, rt::Args(args, 2));
  }
};

}  // namespace

// For places where a value is dropped, so compound assignments and blocks can return null instead
// of a result. Stop values are the exception: they travel up through blocks and ifs to the
// enclosing loop or function, and callers must check for them.
Dynamic Interp::stmt(const Expr* e) {
  if (!e) rt::throwNullReference();
  switch (e->kind) {
    case K::EBinop: {
      const Op code = e->op;
      if (code < Op::AssignAdd || code > Op::AssignXor || !builtinOps()) break;
      const Expr* t = e->e1.get();
      const Expr* r = e->e2.get();
      // Evaluating a plain right side runs no script, so the cell needs no hold here, unlike in
      // compound().
      if (t && r && t->kind == K::EIdent && isPlain(r)) {
        if (Cell* c = locals->find(t->atom)) {
          const Dynamic& rhs = *peek(r);
          // Computed apart from the cell, as `rhs` may be the cell's own value: with x at 3, "x +=
          // x" stores 6. The charge comes before the store, so if it throws, x keeps its old
          // value.
          Dynamic v = code == Op::AssignAdd ? Operators::add(c->r, rhs) : ValueFunction::apply(code, c->r, rhs);
          if (v.isString()) chargeText(v);
          c->r = std::move(v);
          return Dynamic();
        }
      }
      compound(code, t, r);
      return Dynamic();
    }
    case K::EBlock: {
      // Nested blocks recurse on the native stack, so the room left is checked at each level.
      if (!StackGuard::ok()) overflow();
      // Undoes the block's declarations on the normal end, on a stop value and on an exception
      // alike.
      ScopeExit exit{*this, declaredLength()};
      for (const rt::Ref<Expr>& x : e->list) {
        Dynamic v = stmt(x.get());
        if (isStop(v)) return v;
      }
      return Dynamic();
    }
    case K::EIf:
      if (test(e->e1.get())) return stmt(e->e2.get());
      return e->e3 ? stmt(e->e3.get()) : Dynamic();
    default:
      break;
  }
  return expr(e);
}

Dynamic Interp::compound(Op code, const Expr* e1, const Expr* e2) {
  // Same as evalAssignOp with the built-in value function of `code`.
  static const Dynamic none;
  // `code` must not be None here; the empty value is just something for the pointer to refer to
  // and is not read.
  ValueFn fn{code, &none};
  if (!e1) rt::throwNullReference();
  switch (e1->kind) {
    case K::EIdent: {
      // The cell is taken before anything is evaluated; it is held while the
      // right side may run code.
      Cell* c = locals->find(e1->atom);
      if (c && e2 && isPlain(e2)) {
        const Dynamic& rhs = *peek(e2);
        Dynamic v = code == Op::AssignAdd ? Operators::add(c->r, rhs) : ValueFunction::apply(code, c->r, rhs);
        if (v.isString()) chargeText(v);
        c->r = v;
        return v;
      }
      // The right side may drop the cell from its scope; this reference keeps it alive for the
      // store. The old value is read first, so if x is 1 and f() sets x to 5 and returns 2, "x +=
      // f()" stores 3.
      rt::Ref<Cell> hold(c);
      Dynamic cur = evalIdent(e1);
      Dynamic rhs = expr(e2);
      Dynamic v = fn(cur, rhs);
      if (v.isString()) chargeText(v);
      storeName(e1->atom, c, v);
      return v;
    }
    default:
      // Fields and elements go the general way; the null function tells evalAssignOp to get the
      // code back from the operator's text.
      return evalAssignOp(rt::String(opText(code)), Dynamic(), e1, e2);
  }
}

// The object and index are evaluated once and used for both the read and the write, so "a[i++] +=
// 2" moves i by one. The current value is read before the right side runs.
Dynamic Interp::evalAssignOp(const rt::String& op, const Dynamic& fop, const Expr* e1, const Expr* e2) {
  Op code = fop.isNull() ? Expr::opCode(op.view(), false) : Op::None;
  ValueFn fn{code, &fop};
  if (!e1) rt::throwNullReference();
  Dynamic v;
  switch (e1->kind) {
    case K::EIdent: {
      rt::Ref<Cell> c(locals->find(e1->atom));
      Dynamic cur = evalIdent(e1);
      Dynamic rhs = expr(e2);
      v = fn(cur, rhs);
      storeName(e1->atom, c.get(), v);
      break;
    }
    case K::EField: {
      Dynamic o = expr(e1->e1.get());
      Dynamic cur = fieldRead(e1, o);
      Dynamic rhs = expr(e2);
      v = fn(cur, rhs);
      rt::Reflect::setProperty(o, escapedName(e1), v);
      break;
    }
    case K::EArray: {
      Dynamic t = expr(e1->e1.get());
      Dynamic i = expr(e1->e2.get());
      Dynamic cur = elementOf(t, i);
      Dynamic rhs = expr(e2);
      v = fn(cur, rhs);
      storeElement(t, i, v);
      break;
    }
    default:
      Error::raise(Error::Kind::EInvalidOp, op);
  }
  if (v.isString()) chargeText(v);
  return v;
}

// A name found nowhere counts as null here, where peek would raise EUnknownVariable. Prefix gives
// the new value, postfix the one from before.
Dynamic Interp::increment(const Expr* e, bool prefix, int32_t delta) {
  if (!e) rt::throwNullReference();
  switch (e->kind) {
    case K::EIdent: {
      Cell* c = locals->find(e->atom);
      Dynamic v;
      if (c) {
        v = c->r;
      } else if (const Dynamic* g = std::as_const(*variables).find(e->atom.str())) {
        v = *g;
      }
      Dynamic nv = plusDelta(v, delta);
      storeName(e->atom, c, nv);
      return prefix ? nv : v;
    }
    case K::EField: {
      Dynamic o = expr(e->e1.get());
      Dynamic v = fieldRead(e, o);
      Dynamic nv = plusDelta(v, delta);
      rt::Reflect::setProperty(o, escapedName(e), nv);
      return prefix ? nv : v;
    }
    case K::EArray: {
      Dynamic t = expr(e->e1.get());
      Dynamic i = expr(e->e2.get());
      int32_t cur = elementOf(t, i).toInt();
      // Elements are stepped as ints, with unsigned addition so that the sum wraps: 2147483647
      // plus 1 gives -2147483648 rather than a signed overflow.
      int32_t nv = static_cast<int32_t>(static_cast<uint32_t>(cur) + static_cast<uint32_t>(delta));
      storeElement(t, i, Dynamic(nv));
      return Dynamic(prefix ? nv : cur);
    }
    default:
      Error::raise(Error::Kind::EInvalidOp, rt::String(delta > 0 ? "++" : "--"));
  }
}

}  // namespace ember
