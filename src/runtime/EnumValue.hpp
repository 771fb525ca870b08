#pragma once
// A value of an enum type: the constructor (index into its EnumInfo) and its
// arguments, immutable once made. Made only through EnumInfo::make.
//
// Text form "Name" or "Name(arg,arg)", arguments in their text form with
// strings unquoted: EInvalidChar(35), EUnexpected(else). Values of
// constructors without arguments are one object each, so `==` (identity)
// works for them; equals() compares structurally: same enum, same
// constructor, arguments equal by Dynamic == with enum arguments compared
// structurally in turn.
//
// Scripts read "name", "index" and "params" (a fresh Array of the arguments).
//
// A subclass may make its arguments on first use (the deferred constructor
// and makeArgs): the syntax nodes of the script engine are read through
// typed fields nearly always, and through their arguments only by scripts.
// Such values are used on one thread.

#include <vector>

#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/Object.hpp"

namespace rt {

class EnumValue : public Object {
 public:
  // Use EnumInfo::make; this is public only for rt::make.
  EnumValue(const EnumInfo* info, int32_t index, std::vector<Dynamic> args);
  ObjKind __kind() const override { return ObjKind::Enum; }

  const EnumInfo& enumInfo() const noexcept { return *info_; }
  // The constructor name.
  String name() const;
  int32_t index() const { return index_; }
  // The arguments as a new array.
  Ref<Array<Dynamic>> params() const;
  const std::vector<Dynamic>& args() const {
    if (deferred_) [[unlikely]] fill();
    return args_;
  }
  // Argument i, null past the end.
  const Dynamic& param(size_t i) const;
  // True when the value was made by constructor `name` of its enum.
  bool is(Atom name) const;

  bool equals(const EnumValue& other) const;
  // Structural equality when both are enum values, else Dynamic ==.
  static bool enumEq(const Dynamic& a, const Dynamic& b);
  // Consistent with equals().
  size_t hashCode() const;

  String toString() override;

  // Object arguments are reported; clearing sets them to null (the value is
  // garbage then, so nothing compares or hashes it any more).
  bool __holdsRefs() const override;
  void __traverse(Tracer& t) override;
  void __clearRefs() override;

  RT_CLASS(EnumValue)

 protected:
  struct Deferred {};
  // Arguments made by makeArgs when first read.
  EnumValue(const EnumInfo* info, int32_t index, Deferred);
  // The arguments of a deferred value, called once.
  virtual std::vector<Dynamic> makeArgs() const;
  // Whether the arguments are made (always, unless deferred).
  bool argsMade() const noexcept { return !deferred_; }

 private:
  void fill() const;

  const EnumInfo* info_;
  int32_t index_;
  mutable bool deferred_ = false;
  mutable std::vector<Dynamic> args_;
};

}  // namespace rt
