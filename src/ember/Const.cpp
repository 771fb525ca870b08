/*
 * Makes literal constants in an expression arena and reads them back from dynamic values. The
 * three typed factories go through create(), whose constructor takes a hold on the picked arena
 * that the destroying delete later drops. fromValue() returns an existing Const as it is and
 * rebuilds one from a plain enum value through the same factories.
 */
#include "ember/Const.hpp"

#include "runtime/Throw.hpp"

namespace ember {

const rt::EnumInfo& Const::info() {
  static const rt::EnumInfo& e = rt::EnumInfo::define("ember.Const", {{"CInt", 1}, {"CFloat", 1}, {"CString", 1}});
  return e;
}

namespace {
// Defined at start-up, so that the enum can be found by name before first use.
[[maybe_unused]] const rt::EnumInfo& kConstDefined = Const::info();
}  // namespace

Const::Const(Kind k, const rt::Dynamic& v, ExprArena& arena)
    : rt::EnumValue(&info(), static_cast<int32_t>(k), Deferred{}), kind(k), value(v), arena_(&arena) {
  arena_->hold();
}

void Const::operator delete(Const* c, std::destroying_delete_t) noexcept {
  // Read before the destructor ends the member's life; the drop comes last because the object's
  // own memory lies in that arena.
  ExprArena* arena = c->arena_;
  c->~Const();
  arena->drop();
}

rt::Ref<Const> Const::create(Kind k, const rt::Dynamic& v) {
  ExprArena::Pick pick;
  return rt::Ref<Const>(new (pick.arena()) Const(k, v, pick.arena()), rt::adopt);
}

rt::Ref<Const> Const::CInt(int32_t v) { return create(Kind::CInt, rt::Dynamic(v)); }

rt::Ref<Const> Const::CFloat(double v) { return create(Kind::CFloat, rt::Dynamic(v)); }

rt::Ref<Const> Const::CString(const rt::String& v) {
  // A constant string is never the null string.
  return create(Kind::CString, rt::Dynamic(v.isNull() ? rt::String("") : v));
}

rt::Ref<Const> Const::fromValue(const rt::Dynamic& v) {
  rt::Object* o = v.object();
  if (!o || o->__kind() != rt::ObjKind::Enum) return nullptr;
  if (auto* c = dynamic_cast<Const*>(o)) return rt::Ref<Const>(c);
  auto* e = static_cast<rt::EnumValue*>(o);
  // Types are compared by address, which works because info() keeps one definition.
  if (&e->enumInfo() != &info()) return nullptr;
  const rt::Dynamic& a = e->param(0);
  switch (static_cast<Kind>(e->index())) {
    case Kind::CInt:
      if (!a.isInt()) rt::throwInvalidCast();
      return CInt(a.rawInt());
    case Kind::CFloat:
      // Any number passes and is converted, while the other two cases demand their exact type.
      if (!a.isNumber()) rt::throwInvalidCast();
      return CFloat(a.toFloat());
    case Kind::CString:
      if (!a.isString()) rt::throwInvalidCast();
      return CString(a.rawString());
  }
  return nullptr;
}

rt::String Const::text() const { return value.toString(); }

}  // namespace ember
