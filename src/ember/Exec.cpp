#include "ember/Exec.hpp"

#include <cmath>
#include <typeinfo>
#include <utility>

#include "ember/ArgList.hpp"
#include "ember/Cell.hpp"
#include "ember/Error.hpp"
#include "ember/IntIterator.hpp"
#include "ember/Interp.hpp"
#include "ember/Limits.hpp"
#include "ember/OperatorFunction.hpp"
#include "ember/Operators.hpp"
#include "ember/Program.hpp"
#include "ember/ScriptFunction.hpp"
#include "ember/StackGuard.hpp"
#include "ember/ValueFunction.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/EnumMap.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Member.hpp"
#include "runtime/ObjectMap.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace ember {

using rt::Dynamic;
using K = Expr::Kind;

// --- shared value rules ----------------------------------------------------------------

bool Exec::isStop(const Dynamic& v) noexcept {
  rt::Object* o = v.object();
  return o && (o == Interp::SBreak.object() || o == Interp::SContinue.object() || o == Interp::SReturn.object());
}

Dynamic Exec::elementOf(const Dynamic& t, const Dynamic& index) {
  rt::Object* o = t.object();
  if (!o) {
    if (t.isNull()) rt::throwNullReference();
    return Dynamic();
  }
  switch (o->__kind()) {
    case rt::ObjKind::Map:
      return static_cast<rt::MapBase*>(o)->getDyn(index);
    case rt::ObjKind::Array:
      return static_cast<rt::ArrayBase*>(o)->getDyn(index.toInt());
    default:
      return Dynamic();
  }
}

bool Exec::isObjectKey(const Dynamic& k) {
  if (k.isString()) return true;
  rt::Object* o = k.object();
  if (!o) return false;
  rt::ObjKind kind = o->__kind();
  return kind != rt::ObjKind::Function && kind != rt::ObjKind::Enum;
}

Dynamic Exec::mapOf(std::vector<Dynamic>& keys, std::vector<Dynamic>& values) {
  bool allInt = true, allString = true, allObject = true, allEnum = true;
  for (const Dynamic& k : keys) {
    allInt = allInt && k.isInt();
    allString = allString && k.isString();
    allObject = allObject && isObjectKey(k);
    allEnum = allEnum && k.isObjKind(rt::ObjKind::Enum);
  }
  rt::RunBudget::chargeSteps(1);  // making the map, as a loop pass costs
  rt::Ref<rt::MapBase> m;
  if (allInt)
    m = rt::make<rt::IntMap<Dynamic>>();
  else if (allString)
    m = rt::make<rt::DynStringMap>();
  else if (allEnum)
    m = rt::make<rt::EnumMap<Dynamic>>();
  else if (allObject)
    m = rt::make<rt::ObjectMap<Dynamic>>();
  else
    rt::throwString("Inconsistent key types");
  for (size_t i = 0; i < keys.size(); ++i) m->setDyn(keys[i], values[i]);
  return Dynamic(m);
}

Dynamic Exec::plusDelta(const Dynamic& v, int32_t delta) {
  if (v.isInt()) return Exec::integral(static_cast<int64_t>(v.rawInt()) + delta);
  if (v.isFloat()) return Operators::number(v.rawFloat() + delta);
  if (v.isString()) return Operators::concat(v, Dynamic(delta));
  return Operators::number(v.toFloat() + delta);
}

const char* Exec::opText(Op code) {
  switch (code) {
    case Op::Mod: return "%";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Shl: return "<<";
    case Op::Shr: return ">>";
    case Op::UShr: return ">>>";
    case Op::Or: return "|";
    case Op::And: return "&";
    case Op::Xor: return "^";
    case Op::Eq: return "==";
    case Op::Neq: return "!=";
    case Op::Gt: return ">";
    case Op::Lt: return "<";
    case Op::Ge: return ">=";
    case Op::Le: return "<=";
    case Op::Interval: return "...";
    case Op::BoolAnd: return "&&";
    case Op::BoolOr: return "||";
    case Op::Assign: return "=";
    case Op::AssignAdd: return "+=";
    case Op::AssignSub: return "-=";
    case Op::AssignMul: return "*=";
    case Op::AssignDiv: return "/=";
    case Op::AssignMod: return "%=";
    case Op::AssignShl: return "<<=";
    case Op::AssignShr: return ">>=";
    case Op::AssignUShr: return ">>>=";
    case Op::AssignOr: return "|=";
    case Op::AssignAnd: return "&=";
    case Op::AssignXor: return "^=";
    case Op::Arrow: return "=>";
    default: return "";
  }
}

Dynamic Exec::addSlow(const Dynamic& a, const Dynamic& b) { return Operators::add(a, b); }

Dynamic Exec::mod(const Dynamic& a, const Dynamic& b) {
  if (a.isInt() && b.isInt()) {
    const int32_t x = a.rawInt(), y = b.rawInt();
    if (y == 0) return Dynamic(std::nan(""));
    // The remainder has the sign of x, as the floating remainder does;
    // x % -1 is 0 (and must not be computed for the smallest Int).
    if (y == -1) return Dynamic(0);
    return integral(x % y);
  }
  double x, y;
  if (Operators::quickFloat(a, x) && Operators::quickFloat(b, y)) {
    // Whole numbers well inside the 64-bit range: the integer remainder is
    // the floating remainder exactly (same sign, and a zero result is Int 0
    // either way by the float-storage rule); everything else, NaN and
    // infinities included, takes fmod.
    constexpr double kRange = 4611686018427387904.0;  // 2^62
    if (x > -kRange && x < kRange && y > -kRange && y < kRange && y != 0) {
      const auto xi = static_cast<int64_t>(x), yi = static_cast<int64_t>(y);
      if (static_cast<double>(xi) == x && static_cast<double>(yi) == y) return integral(yi == -1 ? 0 : xi % yi);
    }
    return Operators::number(std::fmod(x, y));
  }
  return Operators::mod(a, b);
}

namespace {

// --- names ------------------------------------------------------------------------------

inline Cell* cellAt(Frame& f, int32_t s) noexcept { return static_cast<Cell*>(f.slots[s].object()); }

// Where a name lives now: the stored value and, when it is in a cell, the
// cell; a null value pointer stands for the variables map.
struct Place {
  Dynamic* p = nullptr;
  Cell* cell = nullptr;
};

[[gnu::always_inline]] inline Place place(const NameRef& r, Frame& f) {
  if (r.slot >= 0 && (r.definite || f.active[r.slot])) {
    if (f.code->cell[static_cast<size_t>(r.slot)]) {
      Cell* c = cellAt(f, r.slot);
      return Place{&c->r, c};
    }
    return Place{&f.slots[r.slot], nullptr};
  }
  if (r.cap >= 0) {
    Cell* c = f.caps[r.cap].get();
    return c ? Place{&c->r, c} : Place{};
  }
  if (f.base)
    if (Cell* c = f.base->find(r.atom)) return Place{&c->r, c};
  return Place{};
}

[[noreturn]] void unknown(const NameRef& r) { Error::raise(Error::Kind::EUnknownVariable, r.text); }

const Dynamic& globalLookup(const NameRef& r, Frame& f) {
  rt::DynStringMap& vars = *f.in->variables;
  const int32_t slot = vars.slotOf(r.atom.str());
  const auto* e = vars.entryAt(slot);
  if (!e) unknown(r);
  // Kept only for a key that is the name's own interned text: then the
  // check of the key's pointer at the slot is exact.
  if (e->key.data() == r.atom.data()) {
    r.varsMap = &vars;
    r.varsSlot = slot;
  }
  return e->value;
}

// A read of the variables map: at the slot where the name was found last
// time, while the entry there is still live and holds the name.
inline const Dynamic& global(const NameRef& r, Frame& f) {
  const rt::DynStringMap* vars = f.in->variables.get();
  if (vars && vars == r.varsMap) {
    const auto* e = vars->entryAt(r.varsSlot);
    if (e && e->live && e->key.data() == r.atom.data()) return e->value;
  }
  return globalLookup(r, f);
}

// The stored value of a name, read in place (valid until the next evaluation).
[[gnu::always_inline]] inline const Dynamic& peekName(const NameRef& r, Frame& f) {
  Place pl = place(r, f);
  return pl.p ? *pl.p : global(r, f);
}

void storeName(const NameRef& r, Frame& f, Place pl, Dynamic v) {
  if (pl.p)
    *pl.p = std::move(v);
  else
    f.in->variables->set(r.atom.str(), std::move(v));
}

inline Dynamic run(const Node* n, Frame& f) { return n->run(n, f); }
inline bool test(const Node* n, Frame& f) { return n->test(n, f); }

// A node whose value can be read in place: constants and names.
inline bool plain(const Node* n) { return n->op == NodeOp::Const || n->op == NodeOp::Name; }
// A constant, or a name held in its own frame slot (not in a map or a cell).
inline bool ownValue(const Node* n) { return n->op == NodeOp::Const || n->local >= 0; }
[[gnu::always_inline]] inline const Dynamic& peek(const Node* n, Frame& f) {
  if (n->op == NodeOp::Const) return n->value;
  if (n->local >= 0) return f.slots[n->local];
  return peekName(n->name, f);
}

Dynamic runConst(const Node* n, Frame&) { return n->value; }
Dynamic runName(const Node* n, Frame& f) { return peekName(n->name, f); }
Dynamic runLocal(const Node* n, Frame& f) { return f.slots[n->name.slot]; }
Dynamic runLocalCell(const Node* n, Frame& f) { return cellAt(f, n->name.slot)->r; }
Dynamic runCaptured(const Node* n, Frame& f) {
  if (Cell* c = f.caps[n->name.cap].get()) return c->r;
  return global(n->name, f);
}

bool testValue(const Node* n, Frame& f) { return Operators::isTrue(n->run(n, f)); }

// --- scopes ------------------------------------------------------------------------------

// Ends a scope: what repeated declarations saved comes back, and the slots
// of names declared once in it are cleared.
inline void endScope(Frame& f, size_t mark, const std::vector<int32_t>& clears) noexcept {
  f.in->rollback(mark);
  for (int32_t s : clears) {
    f.slots[s] = Dynamic();
    f.active[s] = 0;
  }
}

// Binds a declared name to a value: a new cell where the name is captured.
inline void bindSlot(Frame& f, int32_t s, Dynamic v) {
  if (f.code->cell[static_cast<size_t>(s)])
    f.slots[s] = Dynamic(rt::make<Cell>(std::move(v)));
  else
    f.slots[s] = std::move(v);
  f.active[s] = 1;
}

Dynamic runDeclare(const Node* n, Frame& f) {
  // The initial value sees the outer binding of the name (and may change
  // it); what the slot holds after it is saved for the scope's end.
  Dynamic v = n->a ? run(n->a, f) : Dynamic();
  if (n->shadow) f.in->save(f, n->name.slot);
  bindSlot(f, n->name.slot, std::move(v));
  return Dynamic();
}

Dynamic runBlock(const Node* n, Frame& f) {
  if (!StackGuard::ok()) f.in->overflow();
  const size_t count = n->list.size();
  if (count == 0) return Dynamic();
  const size_t mark = f.in->saved();
  Dynamic v;
  for (size_t i = 0; i < count; ++i) {
    const Node* x = n->list[i];
    v = x->run(x, f);
    if (f.returned || Exec::isStop(v)) break;
  }
  if (!n->frameScope) endScope(f, mark, n->clears);
  return v;
}

// --- operators ----------------------------------------------------------------------------

Dynamic viaTable(const Node* n, Frame& f);
Dynamic builtin(const Node* n, Frame& f);

inline bool compareValues(Op code, const Dynamic& a, const Dynamic& b) { return Exec::compare(code, a, b); }

template <Op C>
inline Dynamic arith(Interp* in, const Dynamic& a, const Dynamic& b) {
  if constexpr (C == Op::Add) {
    Dynamic r = Exec::add(a, b);
    if (r.isString()) in->chargeText(r);
    return r;
  } else if constexpr (C == Op::Sub) {
    return Operators::sub(a, b);
  } else if constexpr (C == Op::Mul) {
    return Operators::mul(a, b);
  } else if constexpr (C == Op::Div) {
    return Operators::div(a, b);
  } else if constexpr (C == Op::Mod) {
    return Exec::mod(a, b);
  } else if constexpr (C == Op::And) {
    return Operators::bitAnd(a, b);
  } else if constexpr (C == Op::Or) {
    return Operators::bitOr(a, b);
  } else if constexpr (C == Op::Xor) {
    return Operators::bitXor(a, b);
  } else if constexpr (C == Op::Shl) {
    return Operators::shl(a, b);
  } else if constexpr (C == Op::Shr) {
    return Operators::shr(a, b);
  } else if constexpr (C == Op::UShr) {
    return Operators::ushr(a, b);
  } else {
    return Dynamic(compareValues(C, a, b));
  }
}

}  // namespace

Dynamic Exec::binary(Op code, Interp* in, const Dynamic& a, const Dynamic& b) {
  switch (code) {
    case Op::Add: return arith<Op::Add>(in, a, b);
    case Op::Sub: return arith<Op::Sub>(in, a, b);
    case Op::Mul: return arith<Op::Mul>(in, a, b);
    case Op::Div: return arith<Op::Div>(in, a, b);
    case Op::Mod: return arith<Op::Mod>(in, a, b);
    case Op::And: return arith<Op::And>(in, a, b);
    case Op::Or: return arith<Op::Or>(in, a, b);
    case Op::Xor: return arith<Op::Xor>(in, a, b);
    case Op::Shl: return arith<Op::Shl>(in, a, b);
    case Op::Shr: return arith<Op::Shr>(in, a, b);
    case Op::UShr: return arith<Op::UShr>(in, a, b);
    default: return Dynamic(compare(code, a, b));
  }
}

namespace {

// Left, then right; constants and names are read in place.
template <Op C>
Dynamic arithBody(const Node* n, Frame& f) {
  if (plain(n->a) && plain(n->b)) {
    const Dynamic& a = peek(n->a, f);
    const Dynamic& b = peek(n->b, f);
    return arith<C>(f.in, a, b);
  }
  Dynamic a = run(n->a, f);
  Dynamic b = run(n->b, f);
  return arith<C>(f.in, a, b);
}

template <Op C>
Dynamic runArith(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return viaTable(n, f);
  return arithBody<C>(n, f);
}

template <Op C>
bool testCompare(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return Operators::isTrue(viaTable(n, f));
  if (plain(n->a) && plain(n->b)) {
    const Dynamic& a = peek(n->a, f);
    const Dynamic& b = peek(n->b, f);
    return compareValues(C, a, b);
  }
  Dynamic a = run(n->a, f);
  Dynamic b = run(n->b, f);
  return compareValues(C, a, b);
}

// Operands fixed by the resolve step: a local slot that certainly holds its
// value (L) or a constant (K). The operator reads both in place, with no
// dispatch to the operand nodes.
enum Src { InSlot, InConst };
template <Src S>
[[gnu::always_inline]] inline const Dynamic& operand(const Node* x, Frame& f) {
  if constexpr (S == InSlot)
    return f.slots[x->name.slot];
  else
    return x->value;
}

template <Op C, Src A, Src B>
Dynamic runArithFixed(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) [[unlikely]]
    return viaTable(n, f);
  return arith<C>(f.in, operand<A>(n->a, f), operand<B>(n->b, f));
}

template <Op C, Src A, Src B>
bool testCompareFixed(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) [[unlikely]]
    return Operators::isTrue(viaTable(n, f));
  return compareValues(C, operand<A>(n->a, f), operand<B>(n->b, f));
}

// Any node on the left and a constant or slot on the right: the left runs
// first, then the right is read in place.
template <Op C, Src B>
Dynamic runArithNode(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) [[unlikely]]
    return viaTable(n, f);
  Dynamic a = run(n->a, f);
  return arith<C>(f.in, a, operand<B>(n->b, f));
}

template <Op C, Src B>
bool testCompareNode(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) [[unlikely]]
    return Operators::isTrue(viaTable(n, f));
  Dynamic a = run(n->a, f);
  return compareValues(C, a, operand<B>(n->b, f));
}

// A slot on the left and any node on the right: the slot's value is taken
// first (the right side may assign the slot).
template <Op C>
Dynamic runArithSlotNode(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) [[unlikely]]
    return viaTable(n, f);
  Dynamic a = f.slots[n->a->name.slot];
  Dynamic b = run(n->b, f);
  return arith<C>(f.in, a, b);
}

// A constant on the left and any node on the right.
template <Op C>
Dynamic runArithConstNode(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) [[unlikely]]
    return viaTable(n, f);
  Dynamic b = run(n->b, f);
  return arith<C>(f.in, n->a->value, b);
}

Dynamic invalidOpBody(const Node* n) { Error::raise(Error::Kind::EInvalidOp, n->text); }

Dynamic runInvalidBinop(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return viaTable(n, f);
  return invalidOpBody(n);
}

bool logicBody(const Node* n, Frame& f) {
  if (n->code == Op::BoolAnd) return test(n->a, f) && test(n->b, f);
  return test(n->a, f) || test(n->b, f);
}
Dynamic runLogic(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return viaTable(n, f);
  return Dynamic(logicBody(n, f));
}
bool testLogic(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return Operators::isTrue(viaTable(n, f));
  return logicBody(n, f);
}

Dynamic intervalBody(const Node* n, Frame& f) {
  Dynamic a = run(n->a, f);
  Dynamic b = run(n->b, f);
  return Dynamic(rt::make<IntIterator>(a.toInt(), b.toInt()));
}
Dynamic runInterval(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return viaTable(n, f);
  return intervalBody(n, f);
}

Dynamic runUnop(const Node* n, Frame& f) {
  switch (n->code) {
    case Op::Not:
      return Dynamic(!test(n->a, f));
    case Op::Neg:
      return Operators::number(-run(n->a, f).toFloat());
    default:
      return Dynamic(~run(n->a, f).toInt());
  }
}
bool testNot(const Node* n, Frame& f) { return !test(n->a, f); }

Dynamic runInvalid(const Node* n, Frame&) { return invalidOpBody(n); }

// --- assignment --------------------------------------------------------------------------

Dynamic assignBody(const Node* n, Frame& f) {
  Dynamic v = run(n->a, f);
  switch (n->targetKind) {
    case K::EIdent:
      storeName(n->name, f, place(n->name, f), v);
      break;
    case K::EField: {
      Dynamic o = run(n->b, f);
      if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, n->text);
      rt::Reflect::setProperty(o, n->escaped, v);
      break;
    }
    case K::EArray: {
      if (ownValue(n->b) && ownValue(n->c)) {
        f.in->storeElement(peek(n->b, f), peek(n->c, f), v);
        break;
      }
      Dynamic t = run(n->b, f);
      Dynamic i = run(n->c, f);
      f.in->storeElement(t, i, v);
      break;
    }
    default:
      Error::raise(Error::Kind::EInvalidOp, rt::String("="));
  }
  return v;
}
Dynamic runAssign(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return viaTable(n, f);
  return assignBody(n, f);
}
// "=" to a local whose declaration has certainly run, held by value.
Dynamic runAssignLocal(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return viaTable(n, f);
  Dynamic v = run(n->a, f);
  f.slots[n->name.slot] = v;
  return v;
}

// A compound value function as a callable: the built-in ones run directly.
struct ValueFn {
  Op code;
  const Dynamic* fop;
  Dynamic operator()(const Dynamic& a, const Dynamic& b) const {
    if (code == Op::AssignAdd) return Exec::add(a, b);
    if (code == Op::AssignMod) return Exec::mod(a, b);
    if (code != Op::None) return ValueFunction::apply(code, a, b);
    if (auto* vf = dynamic_cast<ValueFunction*>(fop->object())) return ValueFunction::apply(vf->code, a, b);
    Dynamic args[2] = {a, b};
    return rt::callFunction(*fop, rt::Args(args, 2));
  }
};

Dynamic compoundWith(const Node* n, Frame& f, ValueFn fn) {
  Interp* in = f.in;
  Dynamic v;
  switch (n->targetKind) {
    case K::EIdent: {
      // The cell is taken before anything is evaluated, and held.
      Place pl = place(n->name, f);
      rt::Ref<Cell> hold(pl.cell);
      if (plain(n->a) && pl.p) {
        const Dynamic& rhs = peek(n->a, f);
        v = fn(*pl.p, rhs);
      } else {
        Dynamic cur = pl.p ? *pl.p : global(n->name, f);
        Dynamic rhs = run(n->a, f);
        v = fn(cur, rhs);
      }
      in->chargeText(v);
      storeName(n->name, f, pl, v);
      return v;
    }
    case K::EField: {
      Dynamic o = run(n->b, f);
      if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, n->text);
      Dynamic cur = rt::Reflect::getProperty(o, n->escaped);
      Dynamic rhs = run(n->a, f);
      v = fn(cur, rhs);
      rt::Reflect::setProperty(o, n->escaped, v);
      break;
    }
    case K::EArray: {
      Dynamic t = run(n->b, f);
      Dynamic i = run(n->c, f);
      Dynamic cur = Exec::elementOf(t, i);
      Dynamic rhs = run(n->a, f);
      v = fn(cur, rhs);
      in->storeElement(t, i, v);
      break;
    }
    default:
      Error::raise(Error::Kind::EInvalidOp, rt::String(Exec::opText(n->code)));
  }
  in->chargeText(v);
  return v;
}

Dynamic compoundBody(const Node* n, Frame& f) {
  static const Dynamic none;
  return compoundWith(n, f, ValueFn{n->code, &none});
}
// A compound assignment to a local held by value whose declaration has
// certainly run.
template <Op C>
Dynamic runCompoundLocal(const Node* n, Frame& f) {
  Interp* in = f.in;
  if (!in->builtinOps()) return viaTable(n, f);
  Dynamic* cur = &f.slots[n->name.slot];
  Dynamic v;
  if (plain(n->a)) {
    const Dynamic& rhs = peek(n->a, f);
    if constexpr (C == Op::AssignAdd)
      v = Exec::add(*cur, rhs);
    else
      v = ValueFunction::apply(C, *cur, rhs);
  } else {
    Dynamic old = *cur;
    Dynamic rhs = run(n->a, f);
    if constexpr (C == Op::AssignAdd)
      v = Exec::add(old, rhs);
    else
      v = ValueFunction::apply(C, old, rhs);
  }
  in->chargeText(v);
  *cur = v;
  return v;
}

// "+=" on a local slot that holds its value, with a local or a constant on
// the right: two numbers add straight into the slot.
template <Src B>
Dynamic runAddLocal(const Node* n, Frame& f) {
  Interp* in = f.in;
  if (!in->builtinOps()) [[unlikely]]
    return viaTable(n, f);
  Dynamic* cur = &f.slots[n->name.slot];
  const Dynamic& rhs = operand<B>(n->a, f);
  double x, y;
  if (Operators::quickFloat(*cur, x) && Operators::quickFloat(rhs, y)) {
    // Exact for two Ints as well, so the float-storage rule gives the same value.
    *cur = Operators::number(x + y);
    return *cur;
  }
  Dynamic v = Exec::add(*cur, rhs);
  in->chargeText(v);
  *cur = v;
  return v;
}

Dynamic runCompound(const Node* n, Frame& f) {
  if (!f.in->builtinOps()) return viaTable(n, f);
  return compoundBody(n, f);
}

// "++"/"--" on a local slot that certainly holds its value.
Dynamic runIncrementLocal(const Node* n, Frame& f) {
  Dynamic* p = &f.slots[n->name.slot];
  Dynamic v = *p;
  *p = Exec::plusDelta(v, n->delta);
  return n->flag ? *p : v;
}

Dynamic runIncrement(const Node* n, Frame& f) {
  switch (n->targetKind) {
    case K::EIdent: {
      Place pl = place(n->name, f);
      Dynamic v;
      if (pl.p)
        v = *pl.p;
      else if (const Dynamic* g = std::as_const(*f.in->variables).find(n->name.atom.str()))
        v = *g;
      Dynamic nv = Exec::plusDelta(v, n->delta);
      storeName(n->name, f, pl, nv);
      return n->flag ? nv : v;
    }
    case K::EField: {
      Dynamic o = run(n->b, f);
      if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, n->text);
      Dynamic v = rt::Reflect::getProperty(o, n->escaped);
      Dynamic nv = Exec::plusDelta(v, n->delta);
      rt::Reflect::setProperty(o, n->escaped, nv);
      return n->flag ? nv : v;
    }
    default: {
      Dynamic t = run(n->b, f);
      Dynamic i = run(n->c, f);
      const int32_t cur = Exec::elementOf(t, i).toInt();
      const auto nv = static_cast<int32_t>(static_cast<uint32_t>(cur) + static_cast<uint32_t>(n->delta));
      f.in->storeElement(t, i, Dynamic(nv));
      return Dynamic(n->flag ? nv : cur);
    }
  }
}

// The built-in meaning of an operator node, whatever the table holds.
Dynamic builtin(const Node* n, Frame& f) {
  switch (n->op) {
    case NodeOp::Logic:
      return Dynamic(logicBody(n, f));
    case NodeOp::Assign:
      return assignBody(n, f);
    case NodeOp::Compound:
      return compoundBody(n, f);
    case NodeOp::Interval:
      return intervalBody(n, f);
    default:
      break;
  }
  switch (n->code) {
    case Op::Add: return arithBody<Op::Add>(n, f);
    case Op::Sub: return arithBody<Op::Sub>(n, f);
    case Op::Mul: return arithBody<Op::Mul>(n, f);
    case Op::Div: return arithBody<Op::Div>(n, f);
    case Op::Mod: return arithBody<Op::Mod>(n, f);
    case Op::And: return arithBody<Op::And>(n, f);
    case Op::Or: return arithBody<Op::Or>(n, f);
    case Op::Xor: return arithBody<Op::Xor>(n, f);
    case Op::Shl: return arithBody<Op::Shl>(n, f);
    case Op::Shr: return arithBody<Op::Shr>(n, f);
    case Op::UShr: return arithBody<Op::UShr>(n, f);
    case Op::Eq: return arithBody<Op::Eq>(n, f);
    case Op::Neq: return arithBody<Op::Neq>(n, f);
    case Op::Gt: return arithBody<Op::Gt>(n, f);
    case Op::Lt: return arithBody<Op::Lt>(n, f);
    case Op::Ge: return arithBody<Op::Ge>(n, f);
    case Op::Le: return arithBody<Op::Le>(n, f);
    default: return invalidOpBody(n);
  }
}

// An operator while `binops` is not the table initOps made: the entry for
// the operator's text decides. This interpreter's own entry for the same
// operator, or a compound entry with its value function, runs here; any
// other function gets the operand nodes, with the running locals in view
// as `locals` for the reflective evaluation it may do.
Dynamic viaTable(const Node* n, Frame& f) {
  Interp* in = f.in;
  const Dynamic* entry = in->binops->find(n->src->text);
  if (!entry || entry->isNull()) Error::raise(Error::Kind::EInvalidOp, n->src->text);
  Dynamic fn = *entry;  // held: the table may change while it runs
  auto* of = dynamic_cast<OperatorFunction*>(fn.object());
  if (of && of->belongsTo(in)) {
    if (of->code != Op::None && of->code == n->src->op) return builtin(n, f);
    if (of->code == Op::None && n->op == NodeOp::Compound) return compoundWith(n, f, ValueFn{Op::None, &of->fop});
  }
  rt::Ref<Scope> saved = std::move(in->locals);
  in->locals = in->currentLocals();
  struct Back {
    Interp* in;
    rt::Ref<Scope>& saved;
    ~Back() { in->locals = std::move(saved); }
  } back{in, saved};
  const Expr* e = n->src;
  if (of && of->belongsTo(in)) {
    if (of->code == Op::None) return in->evalAssignOp(of->text, of->fop, e->e1.get(), e->e2.get());
    return in->binop(of->code, e->e1.get(), e->e2.get());
  }
  Dynamic nodes[2] = {Dynamic(e->e1), Dynamic(e->e2)};
  return rt::callFunction(fn, rt::Args(nodes, 2));
}

// --- control flow -------------------------------------------------------------------------

Dynamic runIf(const Node* n, Frame& f) {
  if (test(n->a, f)) return run(n->b, f);
  return n->c ? run(n->c, f) : Dynamic();
}

Dynamic runWhile(const Node* n, Frame& f) {
  Interp* in = f.in;
  const size_t mark = in->saved();
  for (;;) {
    in->tick();
    if (!test(n->a, f)) break;
    Dynamic v = run(n->b, f);
    if (rt::Object* o = v.object()) {
      if (o == Interp::SBreak.object()) break;
      if (o == Interp::SReturn.object()) {
        endScope(f, mark, n->clears);
        return Interp::SReturn;
      }
    }
  }
  endScope(f, mark, n->clears);
  return Dynamic();
}

Dynamic runDoWhile(const Node* n, Frame& f) {
  Interp* in = f.in;
  const size_t mark = in->saved();
  for (;;) {
    in->tick();
    Dynamic v = run(n->b, f);
    if (rt::Object* o = v.object()) {
      if (o == Interp::SBreak.object()) break;
      if (o == Interp::SReturn.object()) {
        endScope(f, mark, n->clears);
        return Interp::SReturn;
      }
    }
    if (!test(n->a, f)) break;
  }
  endScope(f, mark, n->clears);
  return Dynamic();
}

// One pass of a for loop: 0 ends the loop, 2 ends it with a return.
inline int forPass(const Node* n, Frame& f, Dynamic value) {
  const int32_t s = n->name.slot;
  if (f.code->cell[static_cast<size_t>(s)]) {
    // A fresh cell per pass (a closure made in a pass keeps that pass's
    // value); the cell is reused when nothing else holds it.
    Cell* c = f.active[s] ? cellAt(f, s) : nullptr;
    if (c && c->refCount() == 1)
      c->r = std::move(value);
    else
      f.slots[s] = Dynamic(rt::make<Cell>(std::move(value)));
  } else {
    f.slots[s] = std::move(value);
  }
  f.active[s] = 1;
  Dynamic v = run(n->b, f);
  if (rt::Object* o = v.object()) {
    if (o == Interp::SBreak.object()) return 0;
    if (o == Interp::SReturn.object()) return 2;
  }
  return 1;
}

Dynamic runFor(const Node* n, Frame& f) {
  Interp* in = f.in;
  const size_t mark = in->saved();
  // The iterated expression sees an outer binding of the name (and may
  // change it); the slot's content after it is saved, and the name bound at
  // the first pass.
  int r = 1;
  const Node* it = n->a;
  if (it->op == NodeOp::Interval && in->builtinOps()) {
    // A range written in the loop itself is counted directly.
    Dynamic a = run(it->a, f);
    Dynamic b = run(it->b, f);
    if (n->shadow) in->save(f, n->name.slot);
    const int32_t hi = b.toInt();
    for (int32_t x = a.toInt(); x < hi;) {
      in->tick();
      r = forPass(n, f, Dynamic(x++));
      if (r != 1) break;
    }
  } else {
    Dynamic iterable = run(it, f);
    if (n->shadow) in->save(f, n->name.slot);
    rt::Object* obj = iterable.object();
    if (obj && obj->__kind() == rt::ObjKind::Array) {
      rt::Ref<rt::ArrayBase> arr(static_cast<rt::ArrayBase*>(obj));
      for (int32_t i = 0; i < arr->length();) {
        in->tick();
        r = forPass(n, f, arr->getDyn(i++));
        if (r != 1) break;
      }
    } else if (obj && obj->__kind() == rt::ObjKind::Map) {
      std::vector<Dynamic> values = static_cast<rt::MapBase*>(obj)->valuesDyn();
      for (Dynamic& x : values) {
        in->tick();
        r = forPass(n, f, std::move(x));
        if (r != 1) break;
      }
    } else if (obj && obj->__class() == &IntIterator::__staticClass()) {
      rt::Ref<IntIterator> range(static_cast<IntIterator*>(obj));
      while (range->hasNext()) {
        in->tick();
        r = forPass(n, f, Dynamic(range->next()));
        if (r != 1) break;
      }
    } else {
      Dynamic iter = in->makeIterator(iterable);
      Dynamic hasNext = rt::Reflect::getProperty(iter, rt::Atom("hasNext"));
      Dynamic next = rt::Reflect::getProperty(iter, rt::Atom("next"));
      for (;;) {
        in->tick();
        Dynamic h = rt::callFunction(hasNext, rt::Args());
        if (h.isNull() || h.toInt() == 0) break;
        r = forPass(n, f, rt::callFunction(next, rt::Args()));
        if (r != 1) break;
      }
    }
  }
  endScope(f, mark, n->clears);
  return r == 2 ? Interp::SReturn : Dynamic();
}

// A for loop over a range written in the loop itself, into a slot that holds
// its value (no cell): the counter goes straight into the slot each pass.
Dynamic runForRangeLocal(const Node* n, Frame& f) {
  Interp* in = f.in;
  if (!in->builtinOps()) [[unlikely]]
    return runFor(n, f);
  const size_t mark = in->saved();
  const int32_t s = n->name.slot;
  const Node* it = n->a;
  const int32_t lo = run(it->a, f).toInt();
  const int32_t hi = run(it->b, f).toInt();
  if (n->shadow) in->save(f, s);
  const Node* body = n->b;
  bool returned = false;
  for (int32_t x = lo; x < hi; ++x) {
    in->tick();
    f.slots[s] = Dynamic(x);
    f.active[s] = 1;
    Dynamic v = body->run(body, f);
    if (rt::Object* o = v.object()) [[unlikely]] {
      if (o == Interp::SBreak.object()) break;
      if (o == Interp::SReturn.object()) {
        returned = true;
        break;
      }
    }
  }
  endScope(f, mark, n->clears);
  return returned ? Interp::SReturn : Dynamic();
}

Dynamic runBreak(const Node*, Frame&) { return Interp::SBreak; }
Dynamic runContinue(const Node*, Frame&) { return Interp::SContinue; }

// A return whose value is itself the return stop value (a "return" run
// inside its expression, as in "return return x") keeps the value that
// return handed over: the function ends with it.
Dynamic runReturn(const Node* n, Frame& f) {
  Interp* in = f.in;
  Dynamic v = n->a ? run(n->a, f) : Dynamic();
  if (v.object() != Interp::SReturn.object()) in->returnValue = std::move(v);
  return Interp::SReturn;
}
// A return in tail position hands its value over directly.
Dynamic runTailReturn(const Node* n, Frame& f) {
  Dynamic v = Exec::finish(f.in, n->a ? run(n->a, f) : Dynamic());
  f.returned = true;
  return v;
}

// A throw records the native stack: it costs Limits::throwSteps.
[[noreturn]] Dynamic runThrow(const Node* n, Frame& f) {
  Dynamic v = run(n->a, f);
  rt::RunBudget::chargeSteps(Limits::throwSteps);
  rt::throwValue(v);
}

Dynamic runSwitch(const Node* n, Frame& f) {
  Dynamic val = run(n->a, f);
  for (size_t i = 0; i < n->caseValues.size(); ++i)
    for (const Node* x : n->caseValues[i])
      if (Operators::equals(run(x, f), val)) return run(n->list[i], f);
  return n->b ? run(n->b, f) : Dynamic();
}

Dynamic runTry(const Node* n, Frame& f) {
  Interp* in = f.in;
  const size_t mark = in->saved();
  const bool oldTry = in->inTry;
  in->inTry = true;
  Dynamic err;
  try {
    Dynamic v = run(n->a, f);
    endScope(f, mark, n->clears);
    in->inTry = oldTry;
    return v;
  } catch (const rt::LimitExceeded&) {
    endScope(f, mark, n->clears);
    in->inTry = oldTry;
    throw;
  } catch (const rt::Throw& t) {
    endScope(f, mark, n->clears);
    in->inTry = oldTry;
    err = t.value();
  } catch (...) {
    endScope(f, mark, n->clears);
    in->inTry = oldTry;
    err = rt::currentExceptionValue();
  }
  // The catch body, outside the C++ handler, as a scope of its own.
  if (n->shadow) in->save(f, n->name.slot);
  bindSlot(f, n->name.slot, std::move(err));
  Dynamic v = run(n->b, f);
  endScope(f, mark, n->catchClears);
  return v;
}

// --- objects and calls --------------------------------------------------------------------

Dynamic runField(const Node* n, Frame& f) { return Exec::field(n, run(n->a, f)); }

Dynamic runMethodCall(const Node* n, Frame& f) {
  if (!StackGuard::ok()) f.in->overflow();
  const size_t count = n->list.size();
  ArgList args(count);
  for (size_t i = 0; i < count; ++i) args.emplace([&] { return run(n->list[i], f); });
  Dynamic o = run(n->a, f);
  return Exec::method(n, f.in, o, args.span());
}

Dynamic runCall(const Node* n, Frame& f) {
  Interp* in = f.in;
  if (!StackGuard::ok()) in->overflow();
  const size_t count = n->list.size();
  ArgList args(count);
  for (size_t i = 0; i < count; ++i) args.emplace([&] { return run(n->list[i], f); });
  Dynamic fv = run(n->a, f);
  if (fv.isNull()) return Dynamic();
  // Script functions of this interpreter are called directly (fv holds the
  // function through the call).
  if (rt::Object* o = fv.object(); o && typeid(*o) == typeid(ScriptFunction)) {
    auto* sf = static_cast<ScriptFunction*>(o);
    if (sf->interp().get() == in) return in->callScript(*sf, args.span());
  }
  return rt::callFunction(fv, args.span());
}

Dynamic runNew(const Node* n, Frame& f) {
  const size_t count = n->list.size();
  ArgList args(count);
  for (size_t i = 0; i < count; ++i) args.emplace([&] { return run(n->list[i], f); });
  Dynamic c = peekName(n->name, f);
  if (c.isObjKind(rt::ObjKind::Class)) return Dynamic(static_cast<rt::ClassValue*>(c.object())->createInstance(args.span()));
  return Dynamic();
}

Dynamic runIndex(const Node* n, Frame& f) {
  // A name or constant indexed by a name or constant: nothing runs between
  // the two reads, so both are read in place (no count taken on the array).
  if (ownValue(n->a) && ownValue(n->b)) return Exec::elementOf(peek(n->a, f), peek(n->b, f));
  Dynamic t = run(n->a, f);
  Dynamic i = run(n->b, f);
  return Exec::elementOf(t, i);
}

Dynamic runArrayDecl(const Node* n, Frame& f) {
  if (n->mapLiteral) {
    std::vector<Dynamic> keys, values;
    keys.reserve(n->keys.size());
    values.reserve(n->keys.size());
    for (size_t i = 0; i < n->keys.size(); ++i) {
      keys.push_back(run(n->keys[i], f));
      values.push_back(run(n->list[i], f));
    }
    if (n->badArrow) rt::throwString("=> expected");
    return Exec::mapOf(keys, values);
  }
  // The slots are charged (and taken) at once, as the reflective evaluation does.
  rt::RunBudget::chargeBlock(static_cast<int64_t>(n->list.size()), sizeof(Dynamic), 64);
  rt::RunBudget::chargeSteps(1);  // making the array, as a loop pass costs
  auto a = rt::make<rt::DynArray>();
  a->items().reserve(n->list.size());
  for (const Node* x : n->list) a->push(run(x, f));
  return Dynamic(a);
}

Dynamic runObject(const Node* n, Frame& f) {
  rt::RunBudget::chargeSteps(1);  // making the record, as a loop pass costs
  auto r = rt::make<rt::Anon>();
  for (size_t i = 0; i < n->list.size(); ++i) {
    Dynamic v = run(n->list[i], f);
    r->set(n->fieldNames[i], v);
  }
  return Dynamic(r);
}

// Makes a script function: the cells of the names it uses, as they are
// bound here and now.
Dynamic runFunction(const Node* n, Frame& f) {
  Interp* in = f.in;
  const bool local = n->name.slot >= 0;
  const Code& fn = *n->fn;
  // The cells are gathered on the stack when few (the function keeps that
  // many inside itself), so making a closure allocates nothing more. They
  // are gathered uncounted (the frame, its captures or its starting locals
  // hold them, and `self` the function's own) and counted once, by the
  // function.
  constexpr size_t kFew = 8;
  Cell* few[kFew];
  std::vector<Cell*> many;
  const size_t count = n->captures.size();
  if (count > kFew) many.resize(count);
  Cell** cells = count > kFew ? many.data() : few;
  size_t at = 0;
  rt::Ref<Cell> self;
  for (const CaptureSource& s : n->captures) {
    if (s.self) {
      if (!self) self = rt::make<Cell>();
      cells[at++] = self.get();
      continue;
    }
    const NameRef& r = s.ref;
    Cell* c = nullptr;
    if (r.slot >= 0 && (r.definite || f.active[r.slot]))
      c = cellAt(f, r.slot);
    else if (r.cap >= 0)
      c = f.caps[r.cap].get();
    else if (f.base)
      c = f.base->find(r.atom);
    cells[at++] = c;
  }
  auto sf = rt::make<ScriptFunction>(in, fn.decl, f.program, &fn, std::span<Cell* const>(cells, count), in->variables);
  if (n->name.atom.valid()) {
    if (!local) {
      in->variables->set(n->name.atom.str(), Dynamic(sf));
    } else {
      // A local of the enclosing function, also seen by the function itself
      // when it calls itself by name.
      if (n->shadow) in->save(f, n->name.slot);
      if (f.code->cell[static_cast<size_t>(n->name.slot)]) {
        if (!self) self = rt::make<Cell>();
        self->r = Dynamic(sf);
        f.slots[n->name.slot] = Dynamic(self);
      } else {
        f.slots[n->name.slot] = Dynamic(sf);
      }
      f.active[n->name.slot] = 1;
    }
  }
  // Handed over, not copied: a copy would drop the function's count from
  // two to one here, which makes it a cycle candidate for nothing.
  return Dynamic(std::move(sf));
}

}  // namespace

// --- binding and running ----------------------------------------------------------------------

namespace {

// A name node that reads a local slot certainly holding its value.
bool localOperand(const Node* x, const Code& code) {
  if (!x || x->op != NodeOp::Name) return false;
  const NameRef& r = x->name;
  return r.slot >= 0 && r.definite && !code.cell[static_cast<size_t>(r.slot)];
}

template <Op C, Src A, Src B>
void setFixed(Node& n, bool compare) {
  n.run = &runArithFixed<C, A, B>;
  if (compare) n.test = &testCompareFixed<C, A, B>;
}

template <Op C>
bool fixedOf(Node& n, const Code& code, bool compare) {
  const bool la = localOperand(n.a, code), lb = localOperand(n.b, code);
  const bool ka = n.a->op == NodeOp::Const, kb = n.b->op == NodeOp::Const;
  if (la && lb) {
    setFixed<C, InSlot, InSlot>(n, compare);
  } else if (la && kb) {
    setFixed<C, InSlot, InConst>(n, compare);
  } else if (ka && lb) {
    setFixed<C, InConst, InSlot>(n, compare);
  } else if (kb || lb) {
    // A slot on the right is read after the left side ran, as it is when
    // the right side runs second.
    if (kb) {
      n.run = &runArithNode<C, InConst>;
      if (compare) n.test = &testCompareNode<C, InConst>;
    } else {
      n.run = &runArithNode<C, InSlot>;
      if (compare) n.test = &testCompareNode<C, InSlot>;
    }
  } else if (ka) {
    n.run = &runArithConstNode<C>;
  } else if (la) {
    n.run = &runArithSlotNode<C>;
  } else {
    return false;
  }
  return true;
}

// Operators on local slots and constants run without operand dispatch.
void bindFixed(Node& n, const Code& code) {
  switch (n.code) {
    case Op::Add: fixedOf<Op::Add>(n, code, false); break;
    case Op::Sub: fixedOf<Op::Sub>(n, code, false); break;
    case Op::Mul: fixedOf<Op::Mul>(n, code, false); break;
    case Op::Div: fixedOf<Op::Div>(n, code, false); break;
    case Op::Mod: fixedOf<Op::Mod>(n, code, false); break;
    case Op::Eq: fixedOf<Op::Eq>(n, code, true); break;
    case Op::Neq: fixedOf<Op::Neq>(n, code, true); break;
    case Op::Gt: fixedOf<Op::Gt>(n, code, true); break;
    case Op::Lt: fixedOf<Op::Lt>(n, code, true); break;
    case Op::Ge: fixedOf<Op::Ge>(n, code, true); break;
    case Op::Le: fixedOf<Op::Le>(n, code, true); break;
    default: break;
  }
}

}  // namespace

void Exec::bind(Node& n, const Code& code) {
  n.test = &testValue;
  switch (n.op) {
    case NodeOp::Const:
      n.run = &runConst;
      return;
    case NodeOp::Name: {
      const NameRef& r = n.name;
      if (r.slot >= 0 && r.definite && !code.cell[static_cast<size_t>(r.slot)]) n.local = r.slot;
      if (r.slot >= 0 && r.definite)
        n.run = code.cell[static_cast<size_t>(r.slot)] ? &runLocalCell : &runLocal;
      else if (r.slot < 0 && r.cap >= 0)
        n.run = &runCaptured;
      else
        n.run = &runName;
      return;
    }
    case NodeOp::Declare:
      n.run = &runDeclare;
      return;
    case NodeOp::Block:
      n.run = &runBlock;
      return;
    case NodeOp::Field:
      n.run = &runField;
      return;
    case NodeOp::Binop:
      switch (n.code) {
        case Op::Add: n.run = &runArith<Op::Add>; break;
        case Op::Sub: n.run = &runArith<Op::Sub>; break;
        case Op::Mul: n.run = &runArith<Op::Mul>; break;
        case Op::Div: n.run = &runArith<Op::Div>; break;
        case Op::Mod: n.run = &runArith<Op::Mod>; break;
        case Op::And: n.run = &runArith<Op::And>; break;
        case Op::Or: n.run = &runArith<Op::Or>; break;
        case Op::Xor: n.run = &runArith<Op::Xor>; break;
        case Op::Shl: n.run = &runArith<Op::Shl>; break;
        case Op::Shr: n.run = &runArith<Op::Shr>; break;
        case Op::UShr: n.run = &runArith<Op::UShr>; break;
        case Op::Eq: n.run = &runArith<Op::Eq>; n.test = &testCompare<Op::Eq>; break;
        case Op::Neq: n.run = &runArith<Op::Neq>; n.test = &testCompare<Op::Neq>; break;
        case Op::Gt: n.run = &runArith<Op::Gt>; n.test = &testCompare<Op::Gt>; break;
        case Op::Lt: n.run = &runArith<Op::Lt>; n.test = &testCompare<Op::Lt>; break;
        case Op::Ge: n.run = &runArith<Op::Ge>; n.test = &testCompare<Op::Ge>; break;
        case Op::Le: n.run = &runArith<Op::Le>; n.test = &testCompare<Op::Le>; break;
        default: n.run = &runInvalidBinop; break;
      }
      bindFixed(n, code);
      return;
    case NodeOp::Logic:
      n.run = &runLogic;
      n.test = &testLogic;
      return;
    case NodeOp::Assign:
      n.run = n.targetKind == K::EIdent && n.name.slot >= 0 && n.name.definite &&
                      !code.cell[static_cast<size_t>(n.name.slot)]
                  ? &runAssignLocal
                  : &runAssign;
      return;
    case NodeOp::Compound:
      n.run = &runCompound;
      if (n.targetKind == K::EIdent && n.name.slot >= 0 && n.name.definite &&
          !code.cell[static_cast<size_t>(n.name.slot)]) {
        if (n.code == Op::AssignAdd) {
          n.run = &runCompoundLocal<Op::AssignAdd>;
          if (localOperand(n.a, code)) n.run = &runAddLocal<InSlot>;
          if (n.a->op == NodeOp::Const) n.run = &runAddLocal<InConst>;
        }
        if (n.code == Op::AssignSub) n.run = &runCompoundLocal<Op::AssignSub>;
        if (n.code == Op::AssignMul) n.run = &runCompoundLocal<Op::AssignMul>;
      }
      return;
    case NodeOp::Interval:
      n.run = &runInterval;
      return;
    case NodeOp::Unop:
      n.run = &runUnop;
      if (n.code == Op::Not) n.test = &testNot;
      return;
    case NodeOp::Increment:
      n.run = &runIncrement;
      if (n.targetKind == K::EIdent && n.name.slot >= 0 && n.name.definite &&
          !code.cell[static_cast<size_t>(n.name.slot)])
        n.run = &runIncrementLocal;
      return;
    case NodeOp::Call:
      n.run = &runCall;
      return;
    case NodeOp::MethodCall:
      n.run = &runMethodCall;
      return;
    case NodeOp::If:
      n.run = &runIf;
      return;
    case NodeOp::While:
      n.run = &runWhile;
      return;
    case NodeOp::DoWhile:
      n.run = &runDoWhile;
      return;
    case NodeOp::For:
      n.run = &runFor;
      if (n.a->op == NodeOp::Interval && !code.cell[static_cast<size_t>(n.name.slot)]) n.run = &runForRangeLocal;
      return;
    case NodeOp::Break:
      n.run = &runBreak;
      return;
    case NodeOp::Continue:
      n.run = &runContinue;
      return;
    case NodeOp::Function:
      n.run = &runFunction;
      return;
    case NodeOp::Return:
      n.run = n.flag ? &runTailReturn : &runReturn;
      return;
    case NodeOp::Index:
      n.run = &runIndex;
      return;
    case NodeOp::ArrayDecl:
      n.run = &runArrayDecl;
      return;
    case NodeOp::New:
      n.run = &runNew;
      return;
    case NodeOp::Throw:
      n.run = &runThrow;
      return;
    case NodeOp::Try:
      n.run = &runTry;
      return;
    case NodeOp::Object:
      n.run = &runObject;
      return;
    case NodeOp::Switch:
      n.run = &runSwitch;
      return;
    case NodeOp::Invalid:
      n.run = &runInvalid;
      return;
  }
}

const Dynamic& Exec::name(const Node* n, Frame& f) { return peekName(n->name, f); }

Dynamic Exec::field(const Node* n, const Dynamic& o) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, n->text);
  rt::Object* obj = o.object();
  if (obj && obj->__kind() == rt::ObjKind::Instance) {
    // Game objects answer by name through their class's member table: the
    // member found for the last class seen is kept.
    const rt::ClassInfo* cls = obj->__class();
    if (cls != n->cacheClass) {
      const rt::Member* m = cls->find(n->escaped);
      if (!m) return Dynamic();
      n->cacheClass = cls;
      n->cacheMember = m;
    }
    return n->cacheMember->getProperty(obj);
  }
  return rt::Reflect::getProperty(o, n->escaped);
}

Dynamic Exec::method(const Node* n, Interp* in, const Dynamic& o, rt::Args args) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, n->text);
  rt::Object* obj = o.object();
  // Game objects and arrays answer methods through their class's member
  // table alone (neither kind overrides __get), so a declared method is
  // called straight from the member found for the last class seen, without
  // making a bound method value for each call (a push in a loop then
  // allocates nothing but the array's own growth).
  if (obj && (obj->__kind() == rt::ObjKind::Instance || obj->__kind() == rt::ObjKind::Array)) {
    const rt::ClassInfo* cls = obj->__class();
    if (cls == n->cacheClass) return n->cacheMember->call(obj, args);
    const rt::Member* m = cls->find(n->escaped);
    if (m && m->kind == rt::MemberKind::Method) {
      n->cacheClass = cls;
      n->cacheMember = m;
      return m->call(obj, args);
    }
  }
  return in->callMethod(o, n->escaped, n->text, args);
}

Dynamic Exec::runCode(const Code& code, Frame& f) {
  Dynamic v = code.body->run(code.body, f);
  if (f.returned) return v;
  return finish(f.in, std::move(v));
}

Dynamic Exec::finish(Interp* in, Dynamic v) {
  if (rt::Object* o = v.object()) [[unlikely]] {
    if (o == Interp::SReturn.object()) {
      v = std::move(in->returnValue);
      in->returnValue = Dynamic();
      o = v.object();
      // Only a write of returnValue by name can leave a stop value there.
      if (o == Interp::SReturn.object()) return Dynamic();
    }
    if (o == Interp::SBreak.object()) rt::throwString("Invalid break");
    if (o == Interp::SContinue.object()) rt::throwString("Invalid continue");
  }
  // A return run inside an expression whose value was then dropped leaves
  // nothing behind for a later run.
  if (!in->returnValue.isNull()) in->returnValue = Dynamic();
  return v;
}

}  // namespace ember
