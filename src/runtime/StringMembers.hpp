#pragma once
// What scripts reach on a string value by name: "length" and the string
// methods (charAt, charCodeAt, indexOf, lastIndexOf, split, substr,
// substring, toLowerCase, toUpperCase, toString), and the class value
// "String" with its static fromCharCode.

#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"

namespace rt {

class ClassInfo;

class StringMembers {
 public:
  // A member of `s`: "length" as an Int, a method as a function bound to `s`,
  // null for other names.
  static Dynamic get(const String& s, Atom name);
  static bool has(Atom name);
  // Calls a method of `s` directly; `found` tells whether the name is one.
  static Dynamic call(const String& s, Atom name, Args args, bool* found);
  // The class record of strings (name "String").
  static const ClassInfo* classInfo();
};

}  // namespace rt
