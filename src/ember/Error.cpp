/*
 * Defines the script engine's error enum and makes, throws and recognises its values. make()
 * builds a value from the single type that info() holds, raise() throws what make() returns, and
 * the tests compare a value's type with info() by address.
 */
#include "ember/Error.hpp"

#include "runtime/Throw.hpp"

namespace ember {

const rt::EnumInfo& Error::info() {
  // The order must match Error::Kind, whose numbers are cast straight to constructor indices:
  // EInvalidOp is 7 in both.
  static const rt::EnumInfo& e = rt::EnumInfo::define("ember.Error", {{"EInvalidChar", 1},
                                                                       {"EUnexpected", 1},
                                                                       {"EUnterminatedString", 0},
                                                                       {"EUnterminatedComment", 0},
                                                                       {"EInvalidPreprocessor", 1},
                                                                       {"EUnknownVariable", 1},
                                                                       {"EInvalidIterator", 1},
                                                                       {"EInvalidOp", 1},
                                                                       {"EInvalidAccess", 1},
                                                                       {"ECustom", 1}});
  return e;
}

namespace {
// Defined at start-up, so that the enum can be found by name before first use.
[[maybe_unused]] const rt::EnumInfo& kErrorDefined = Error::info();
}  // namespace

rt::Ref<rt::EnumValue> Error::make(Kind k, const rt::Dynamic& arg) {
  // One argument is passed for every kind, even those defined with 0 parameters.
  return info().make(static_cast<int32_t>(k), rt::Args(&arg, 1));
}

void Error::raise(Kind k, const rt::Dynamic& arg) { rt::throwValue(rt::Dynamic(make(k, arg))); }

bool Error::isError(const rt::Dynamic& v) {
  rt::Object* o = v.object();
  return o && o->__kind() == rt::ObjKind::Enum && &static_cast<rt::EnumValue*>(o)->enumInfo() == &info();
}

bool Error::is(const rt::Dynamic& v, Kind k) {
  // isError() must run first, since the cast and index() need an enum object.
  return isError(v) && static_cast<rt::EnumValue*>(v.object())->index() == static_cast<int32_t>(k);
}

}  // namespace ember
