#pragma once
// An enum type: its full dotted name and its constructors (name and number
// of arguments), in declaration order. Values are made through it:
//
//   static rt::EnumInfo& Error = rt::EnumInfo::define("ember.Error",
//       {{"EInvalidChar", 1}, {"EUnexpected", 1}, {"EUnterminatedString", 0}});
//   Ref<EnumValue> e = Error.make("EUnexpected", {Dynamic("else")});
//
// Constructors without arguments have one value each, made at definition
// and handed out by every make() (so they compare by identity). A call with
// the wrong number of arguments is padded with null or cut, as function
// calls are. Enum types live to the end of the process.
//
// As a dynamic value (value()), an enum answers like a class: each
// constructor without arguments is a static value, each one with arguments a
// static function making the value, so a script given the enum can write
// `Error.EInvalidOp("x")` or `Error.EUnterminatedString`.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Ref.hpp"

namespace rt {

class ClassInfo;
class ClassValue;
class EnumValue;

class EnumInfo {
 public:
  struct Ctor {
    String name;
    int32_t arity;
  };

  // Defines an enum type (once per name: defining a known name again returns
  // the existing type).
  static EnumInfo& define(const char* fullName, std::initializer_list<Ctor> ctors);
  // A defined enum type by full name, or null.
  static const EnumInfo* byName(std::string_view fullName);

  EnumInfo(const EnumInfo&) = delete;
  EnumInfo& operator=(const EnumInfo&) = delete;

  const String& name() const noexcept { return name_; }
  int32_t constructorCount() const noexcept { return static_cast<int32_t>(ctors_.size()); }
  // Name and argument count of constructor i (i must be in range).
  const String& constructorName(int32_t i) const;
  int32_t arity(int32_t i) const;
  // Index of the constructor called `name`, or -1.
  int32_t indexOf(Atom name) const;
  std::vector<String> constructorNames() const;

  // Makes a value. A bad index or an unknown name throws.
  Ref<EnumValue> make(int32_t index, Args args = {}) const;
  Ref<EnumValue> make(int32_t index, std::initializer_list<Dynamic> args) const;
  Ref<EnumValue> make(Atom name, Args args = {}) const;
  Ref<EnumValue> make(Atom name, std::initializer_list<Dynamic> args) const;
  // The value of constructor i when it takes no arguments, else null.
  Ref<EnumValue> instance(int32_t index) const;
  // The values of all constructors without arguments, in declaration order.
  std::vector<Ref<EnumValue>> allInstances() const;

  // The class record behind the enum's dynamic value (statics only).
  const ClassInfo& classInfo() const noexcept { return *class_; }
  Ref<ClassValue> value() const;

 private:
  EnumInfo(const char* fullName, std::initializer_list<Ctor> ctors);
  String name_;
  std::vector<Ctor> ctors_;
  std::vector<Atom> atoms_;
  std::vector<Ref<EnumValue>> singletons_;  // null for constructors with arguments
  ClassInfo* class_;
};

}  // namespace rt
