#pragma once
// Field access and calls by name on any dynamic value: objects of the
// program (through their class tables), anonymous records, maps, arrays,
// class values (statics) and strings.

#include <vector>

#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"

namespace rt {

class ClassInfo;

class Reflect {
 public:
  // Plain field read; a method reads as a bound function; unknown names give null.
  static Dynamic field(const Dynamic& o, Atom name);
  // Read through the property's getter when it has one.
  static Dynamic getProperty(const Dynamic& o, Atom name);
  // Plain write; a name no class in the chain declares throws "Invalid field:" + name.
  static void setField(const Dynamic& o, Atom name, const Dynamic& v);
  static void setProperty(const Dynamic& o, Atom name, const Dynamic& v);
  static bool hasField(const Dynamic& o, Atom name);
  // Field names exactly as the class lists them (own first, then the base's).
  static std::vector<String> fields(const Dynamic& o);
  // Calls a function value with `o` as the object it was read from.
  static Dynamic callMethod(const Dynamic& o, const Dynamic& fn, Args args);
  // Reads method `name` of `o` and calls it; a missing method gives null
  // (and `found` reports it).
  static Dynamic callField(const Dynamic& o, Atom name, Args args, bool* found = nullptr);
  static Dynamic callField(const Dynamic& o, Atom name, std::initializer_list<Dynamic> args) {
    return callField(o, name, Args(args.begin(), args.size()));
  }

  // The class of a value, or null for values without one (anonymous
  // records, null, numbers).
  static const ClassInfo* classOf(const Dynamic& o);
  // The full class name of a value's class, or a null String when it has none.
  static String className(const Dynamic& o);
  static bool isInstance(const Dynamic& o, const ClassInfo* c);

  // Iteration by name: arrays yield elements, maps values, objects with an
  // "iterator" method what it returns, objects with "hasNext"/"next" themselves.
  static Dynamic iterator(const Dynamic& o);
};

}  // namespace rt
