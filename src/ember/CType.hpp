#pragma once
// A written type annotation: the enum "ember.CType", constructors in order
//
//   0 CTPath(path: list of String, params: list of CType or null)
//   1 CTFun(args: list of CType, ret: CType)
//   2 CTAnon(fields: list of records {name: String, t: CType, meta: null or
//            list of records {name: String, params: list of Expr or null}})
//   3 CTParent(t)   4 CTOpt(t)   5 CTNamed(name: String, t: CType or null)
//
// A CType is an rt::EnumValue; its arguments are read by position (arg(i)).
// The interpreter ignores types, so no typed copy of them is kept.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace ember {

class CType : public rt::EnumValue {
 public:
  enum class Kind : int32_t { CTPath = 0, CTFun = 1, CTAnon = 2, CTParent = 3, CTOpt = 4, CTNamed = 5 };

  // The enum type "ember.CType".
  static const rt::EnumInfo& info();

  static rt::Ref<CType> CTPath(rt::Ref<rt::DynArray> path, rt::Ref<rt::DynArray> params);
  static rt::Ref<CType> CTFun(rt::Ref<rt::DynArray> args, rt::Ref<CType> ret);
  static rt::Ref<CType> CTAnon(rt::Ref<rt::DynArray> fields);
  static rt::Ref<CType> CTParent(rt::Ref<CType> t);
  static rt::Ref<CType> CTOpt(rt::Ref<CType> t);
  static rt::Ref<CType> CTNamed(const rt::String& name, rt::Ref<CType> t);
  // v itself when it is a CType; a CType with the same arguments when v is
  // an enum value of "ember.CType" made elsewhere; else null.
  static rt::Ref<CType> fromValue(const rt::Dynamic& v);

  // Argument i (null past the end), and typed readers of it.
  const rt::Dynamic& arg(size_t i) const { return param(i); }
  rt::Ref<rt::DynArray> listArg(size_t i) const;
  rt::Ref<CType> typeArg(size_t i) const;

  // Use the factories; public only for rt::make.
  CType(Kind k, std::vector<rt::Dynamic> args);

  const Kind kind;
};

}  // namespace ember
