// Objects: fields, elements (with what writes past an array's end cost),
// and array, map and object literals.

#include "ember/Interp.hpp"

#include <vector>

#include "ember/Error.hpp"
#include "ember/Exec.hpp"
#include "ember/interp/Internal.hpp"
#include "ember/SafeReflect.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace ember {

using rt::Dynamic;
using K = Expr::Kind;
using interp_detail::elementOf;
using interp_detail::escapedName;

Dynamic Interp::evalField(const Expr* e) {
  Dynamic o = expr(e->e1.get());
  return fieldRead(e, o);
}

// Takes the object already evaluated, so compound assignment and "++" can read a field and then
// write it while the object expression runs once. The error carries the node's text, the lookup
// its escaped name.
Dynamic Interp::fieldRead(const Expr* field, const Dynamic& o) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, field->text);
  return rt::Reflect::getProperty(o, escapedName(field));
}

// There is no node here to keep the escaped name in, so it is worked out on each call; the error
// still carries the unescaped name.
Dynamic Interp::get(const Dynamic& o, rt::Atom f) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, f.str());
  return rt::Reflect::getProperty(o, SafeReflect::escapeAtom(f));
}

Dynamic Interp::set(const Dynamic& o, rt::Atom f, const Dynamic& v) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, f.str());
  rt::Reflect::setProperty(o, SafeReflect::escapeAtom(f), v);
  return v;
}

// A null target fails as a null reference; any other value that is not an object, or an object
// that is neither map nor array, throws the string. The index becomes an int for arrays alone,
// while a map gets the key as it is.
void Interp::storeElement(const Dynamic& t, const Dynamic& i, const Dynamic& v) {
  rt::Object* o = t.object();
  if (!o) {
    if (t.isNull()) rt::throwNullReference();
    rt::throwString("Invalid array access");
  }
  if (o->__kind() == rt::ObjKind::Map) {
    static_cast<rt::MapBase*>(o)->setDyn(i, v);
  } else if (o->__kind() == rt::ObjKind::Array) {
    auto* a = static_cast<rt::ArrayBase*>(o);
    const int32_t idx = i.toInt();
    // A write at or past the end: the array's dynamic face charges the
    // slots it adds.
    a->setDyn(idx, v);
  } else {
    rt::throwString("Invalid array access");
  }
}

Dynamic Interp::evalIndex(const Expr* e) {
  Dynamic t = expr(e->e1.get());
  Dynamic i = expr(e->e2.get());
  return elementOf(t, i);
}

Dynamic Interp::evalArrayDecl(const Expr* e) {
  const auto& items = e->list;
  auto isArrow = [](const Expr* x) { return x && x->kind == K::EBinop && x->op == Op::Arrow; };
  // The first item decides what the literal is: an arrow there makes a map, and a later item
  // without one then throws, after the pairs before it have been evaluated. An empty list makes an
  // array.
  if (!items.empty() && isArrow(items[0].get())) {
    std::vector<Dynamic> keys, values;
    keys.reserve(items.size());
    values.reserve(items.size());
    for (const rt::Ref<Expr>& x : items) {
      if (!isArrow(x.get())) rt::throwString("=> expected");
      Dynamic k = expr(x->e1.get());
      Dynamic v = expr(x->e2.get());
      keys.push_back(std::move(k));
      values.push_back(std::move(v));
    }
    return Exec::mapOf(keys, values);
  }
  // Charged by the item count before anything is allocated, so a refused charge leaves no array
  // behind.
  rt::RunBudget::chargeBlock(static_cast<int64_t>(items.size()), sizeof(Dynamic), 64);
  rt::RunBudget::chargeSteps(1);  // making the array, as a loop pass costs
  auto a = rt::make<rt::DynArray>();
  a->items().reserve(items.size());
  for (const rt::Ref<Expr>& x : items) a->push(expr(x.get()));
  return Dynamic(a);
}

Dynamic Interp::evalObject(const Expr* e) {
  rt::RunBudget::chargeSteps(1);  // making the record, as a loop pass costs
  auto r = rt::make<rt::Anon>();
  for (const Expr::Field& f : e->fields) {
    Dynamic v = expr(f.e.get());
    // Worked out the first time this literal runs, then kept in the node for later runs.
    if (!f.escaped.valid()) f.escaped = SafeReflect::escapeAtom(f.name);
    r->set(f.escaped, v);
  }
  return Dynamic(r);
}

}  // namespace ember
