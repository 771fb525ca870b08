// Control flow: loops, iterators, switch and try.

#include "ember/Interp.hpp"

#include <vector>

#include "ember/Error.hpp"
#include "ember/IntIterator.hpp"
#include "ember/interp/Internal.hpp"
#include "ember/Operators.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace ember {

using rt::Dynamic;
using interp_detail::atomHasNext;
using interp_detail::atomNext;
using interp_detail::isUnwinding;

namespace {

const rt::Atom& atomIterator() {
  static const rt::Atom a("iterator");
  return a;
}

}  // namespace

Dynamic Interp::whileLoop(const Expr* cond, const Expr* body) {
  const int32_t old = declaredLength();
  for (;;) {
    tick();
    if (!test(cond)) break;
    Dynamic v = stmt(body);
    if (rt::Object* o = v.object()) {
      if (o == SBreak.object()) break;
      if (o == SReturn.object()) {
        restore(old);
        return SReturn;
      }
    }
  }
  restore(old);
  return Dynamic();
}

Dynamic Interp::doWhileLoop(const Expr* cond, const Expr* body) {
  const int32_t old = declaredLength();
  for (;;) {
    tick();
    Dynamic v = stmt(body);
    if (rt::Object* o = v.object()) {
      if (o == SBreak.object()) break;
      if (o == SReturn.object()) {
        restore(old);
        return SReturn;
      }
    }
    if (!test(cond)) break;
  }
  restore(old);
  return Dynamic();
}

Dynamic Interp::makeIterator(const Dynamic& v0) {
  Dynamic v = v0;
  // A value with an "iterator" function is replaced by what it returns;
  // any failure here leaves the value as it was.
  try {
    Dynamic f = rt::Reflect::getProperty(v, atomIterator());
    if (!f.isNull()) v = rt::callFunction(f, rt::Args());
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (const rt::Throw& t) {
    if (isUnwinding(t.value())) throw;
    v = v0;
  } catch (...) {
    v = v0;
  }
  if (v.isNull()) rt::throwNullReference();
  if (rt::Reflect::getProperty(v, atomHasNext()).isNull() || rt::Reflect::getProperty(v, atomNext()).isNull())
    Error::raise(Error::Kind::EInvalidIterator, v.toString());
  return v;
}

Dynamic Interp::forLoop(rt::Atom n, const Expr* it, const Expr* body) {
  const int32_t old = declaredLength();
  // The record now, the cell with the first value: the iterated expression
  // still sees an outer local of the same name.
  declared_.push_back(Decl{n, rt::Ref<Cell>(locals->find(n))});
  Dynamic iterable = expr(it);
  bool returned = false;
  // One pass with `value`; false when the loop ends.
  auto pass = [&](Dynamic value) -> bool {
    locals->rebind(n, std::move(value));
    Dynamic v = stmt(body);
    if (rt::Object* o = v.object()) {
      if (o == SBreak.object()) return false;
      if (o == SReturn.object()) {
        returned = true;
        return false;
      }
    }
    return true;
  };
  // Arrays, maps and integer ranges are walked directly, exactly as their
  // iterators would walk them (arrays live, maps over a snapshot of their
  // values, ranges through the range object itself).
  rt::Object* obj = iterable.object();
  if (obj && obj->__kind() == rt::ObjKind::Array) {
    rt::Ref<rt::ArrayBase> a(static_cast<rt::ArrayBase*>(obj));
    for (int32_t i = 0; i < a->length();) {
      tick();
      if (!pass(a->getDyn(i++))) break;
    }
  } else if (obj && obj->__kind() == rt::ObjKind::Map) {
    std::vector<Dynamic> values = static_cast<rt::MapBase*>(obj)->valuesDyn();
    for (Dynamic& x : values) {
      tick();
      if (!pass(std::move(x))) break;
    }
  } else if (obj && obj->__class() == &IntIterator::__staticClass()) {
    rt::Ref<IntIterator> r(static_cast<IntIterator*>(obj));
    IntIterator* range = r.get();
    while (range->hasNext()) {
      tick();
      const int32_t x = range->next();
      // As pass(), with the cell written in place when nothing but the
      // scope holds it.
      Scope::Entry* en = locals->entry(n);
      if (en && en->cell && en->cell->refCount() == 1)
        en->cell->r = Dynamic(x);
      else
        locals->put(n, newCell(Dynamic(x)));
      Dynamic v = stmt(body);
      if (rt::Object* o = v.object()) {
        if (o == SBreak.object()) break;
        if (o == SReturn.object()) {
          returned = true;
          break;
        }
      }
    }
  } else {
    Dynamic iter = makeIterator(iterable);
    Dynamic hasNext = rt::Reflect::getProperty(iter, atomHasNext());
    Dynamic next = rt::Reflect::getProperty(iter, atomNext());
    for (;;) {
      tick();
      Dynamic h = rt::callFunction(hasNext, rt::Args());
      if (h.isNull() || h.toInt() == 0) break;
      if (!pass(rt::callFunction(next, rt::Args()))) break;
    }
  }
  restore(old);
  return returned ? SReturn : Dynamic();
}

Dynamic Interp::evalSwitch(const Expr* e) {
  Dynamic val = expr(e->e1.get());
  for (const Expr::Case& c : e->cases)
    for (const rt::Ref<Expr>& x : c.values)
      if (Operators::equals(expr(x.get()), val)) return expr(c.expr.get());
  return e->e2 ? expr(e->e2.get()) : Dynamic();
}

Dynamic Interp::evalTry(const Expr* e) {
  const int32_t old = declaredLength();
  const bool oldTry = inTry;
  inTry = true;
  Dynamic err;
  try {
    Dynamic v = expr(e->e1.get());
    restore(old);
    inTry = oldTry;
    return v;
  } catch (const rt::LimitExceeded&) {
    // A run past its budget is not the script's to catch.
    restore(old);
    inTry = oldTry;
    throw;
  } catch (const rt::Throw& t) {
    restore(old);
    inTry = oldTry;
    err = t.value();
  } catch (...) {
    restore(old);
    inTry = oldTry;
    err = rt::currentExceptionValue();
  }
  // The catch body runs outside the C++ handler, as a scope of its own.
  declare(e->atom, std::move(err));
  Dynamic v = expr(e->e2.get());
  restore(old);
  return v;
}

}  // namespace ember
