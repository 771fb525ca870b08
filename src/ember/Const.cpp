#include "ember/Const.hpp"

#include "runtime/Throw.hpp"

namespace ember {

const rt::EnumInfo& Const::info() {
  static const rt::EnumInfo& e = rt::EnumInfo::define("ember.Const", {{"CInt", 1}, {"CFloat", 1}, {"CString", 1}});
  return e;
}

namespace {
// Defined at start-up, so that the enum can be found by name before first use.
[[maybe_unused]] const rt::EnumInfo& kDefined = Const::info();
}  // namespace

Const::Const(Kind k, const rt::Dynamic& v)
    : rt::EnumValue(&info(), static_cast<int32_t>(k), std::vector<rt::Dynamic>{v}), kind(k), value(v) {}

rt::Ref<Const> Const::CInt(int32_t v) { return rt::make<Const>(Kind::CInt, rt::Dynamic(v)); }

rt::Ref<Const> Const::CFloat(double v) { return rt::make<Const>(Kind::CFloat, rt::Dynamic(v)); }

rt::Ref<Const> Const::CString(const rt::String& v) {
  // A constant string is never the null string.
  return rt::make<Const>(Kind::CString, rt::Dynamic(v.isNull() ? rt::String("") : v));
}

rt::Ref<Const> Const::fromValue(const rt::Dynamic& v) {
  rt::Object* o = v.object();
  if (!o || o->__kind() != rt::ObjKind::Enum) return nullptr;
  if (auto* c = dynamic_cast<Const*>(o)) return rt::Ref<Const>(c);
  auto* e = static_cast<rt::EnumValue*>(o);
  if (&e->enumInfo() != &info()) return nullptr;
  const rt::Dynamic& a = e->param(0);
  switch (static_cast<Kind>(e->index())) {
    case Kind::CInt:
      if (!a.isInt()) rt::throwInvalidCast();
      return CInt(a.rawInt());
    case Kind::CFloat:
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
