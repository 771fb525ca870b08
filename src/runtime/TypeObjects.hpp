#pragma once
// The five built-in types scripts name in type checks: Int, Float, String,
// Array and Bool. Each is the class value of a class record, so a script
// holds it like any other class value ("Std.is(x, Int)"). Strings and arrays
// use their existing records ("String", "Array"); Int, Float and Bool get
// records of their own here, with no members and no constructor.

#include <string_view>

#include "runtime/ClassValue.hpp"

namespace rt {

class TypeObjects {
 public:
  static Ref<ClassValue> Int();
  static Ref<ClassValue> Float();
  static Ref<ClassValue> String();
  static Ref<ClassValue> Array();
  static Ref<ClassValue> Bool();

  // The class records behind them.
  static const ClassInfo* intInfo();
  static const ClassInfo* floatInfo();
  static const ClassInfo* stringInfo();
  static const ClassInfo* arrayInfo();
  static const ClassInfo* boolInfo();

  // The type object a script receives under `name` ("Int", "Float",
  // "String", "Array", "Bool"); null for any other name.
  static Ref<ClassValue> byName(std::string_view name);
};

}  // namespace rt
