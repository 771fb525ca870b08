/*
 * Defines the enum behind written type annotations and packs each constructor's typed arguments
 * into a positional list of dynamic values. The factories and fromValue meet in one constructor,
 * which hands the Kind's number to the base as the enum index. The table in info and the Kind
 * values must therefore stay in the same order.
 */
#include "ember/CType.hpp"

namespace ember {

const rt::EnumInfo& CType::info() {
  // Each number is the constructor's argument count. The function-local static makes the
  // definition run once, whichever caller comes first.
  static const rt::EnumInfo& e = rt::EnumInfo::define(
      "ember.CType", {{"CTPath", 2}, {"CTFun", 2}, {"CTAnon", 1}, {"CTParent", 1}, {"CTOpt", 1}, {"CTNamed", 2}});
  return e;
}

namespace {
// Defined at start-up, so that the enum can be found by name before first use.
[[maybe_unused]] const rt::EnumInfo& kDefined = CType::info();
}  // namespace

CType::CType(Kind k, std::vector<rt::Dynamic> args)
    : rt::EnumValue(&info(), static_cast<int32_t>(k), std::move(args)), kind(k) {}

rt::Ref<CType> CType::CTPath(rt::Ref<rt::DynArray> path, rt::Ref<rt::DynArray> params) {
  return rt::make<CType>(Kind::CTPath, std::vector<rt::Dynamic>{rt::Dynamic(path), rt::Dynamic(params)});
}

rt::Ref<CType> CType::CTFun(rt::Ref<rt::DynArray> args, rt::Ref<CType> ret) {
  return rt::make<CType>(Kind::CTFun, std::vector<rt::Dynamic>{rt::Dynamic(args), rt::Dynamic(ret)});
}

rt::Ref<CType> CType::CTAnon(rt::Ref<rt::DynArray> fields) {
  return rt::make<CType>(Kind::CTAnon, std::vector<rt::Dynamic>{rt::Dynamic(fields)});
}

rt::Ref<CType> CType::CTParent(rt::Ref<CType> t) {
  return rt::make<CType>(Kind::CTParent, std::vector<rt::Dynamic>{rt::Dynamic(t)});
}

rt::Ref<CType> CType::CTOpt(rt::Ref<CType> t) {
  return rt::make<CType>(Kind::CTOpt, std::vector<rt::Dynamic>{rt::Dynamic(t)});
}

rt::Ref<CType> CType::CTNamed(const rt::String& name, rt::Ref<CType> t) {
  return rt::make<CType>(Kind::CTNamed, std::vector<rt::Dynamic>{rt::Dynamic(name), rt::Dynamic(t)});
}

rt::Ref<CType> CType::fromValue(const rt::Dynamic& v) {
  rt::Object* o = v.object();
  if (!o || o->__kind() != rt::ObjKind::Enum) return nullptr;
  if (auto* t = dynamic_cast<CType*>(o)) return rt::Ref<CType>(t);
  auto* e = static_cast<rt::EnumValue*>(o);
  // Identity of the enum info decides, not the name of the constructor.
  if (&e->enumInfo() != &info()) return nullptr;
  // The arguments pass through unconverted, so a nested type that is not a CType object reads as
  // null through typeArg.
  return rt::make<CType>(static_cast<Kind>(e->index()), e->args());
}

// Null when the argument is null, absent or not a DynArray.
rt::Ref<rt::DynArray> CType::listArg(size_t i) const { return rt::Ref<rt::DynArray>(dynamic_cast<rt::DynArray*>(param(i).object())); }

rt::Ref<CType> CType::typeArg(size_t i) const { return rt::Ref<CType>(dynamic_cast<CType*>(param(i).object())); }

}  // namespace ember
