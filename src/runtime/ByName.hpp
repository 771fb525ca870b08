#pragma once
// Reaching a member by its name, for the few places where a direct C++ call
// is not possible. Each kind of such use has its own pair of names, so a
// reader (and a search) sees why the call is by name:
//
//   script...   the target is a value that a script or the data supplied
//               (an anonymous record, a map, a function, a mod's object):
//               its members are only known by name.
//   reflect...  the behaviour itself is by name: a member named in the data,
//               or a field that scripts may replace and the game must read
//               back as they left it.
//   window...   the target is a window or widget a higher layer made for the
//               caller by name (the game's window opener): the caller may not
//               include its class, so it knows the members it sets by name.
//
// All reads are null-safe (a null target reads as null). Calls on a null
// target throw the null-reference error; a call to a method the target does
// not have returns null, and reports it through `found` when given.

#include <initializer_list>

#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

namespace rt {

class ByName {
 public:
  static Dynamic scriptField(const Dynamic& o, Atom name) { return get(o, name); }
  static void setScriptField(const Dynamic& o, Atom name, const Dynamic& v) { set(o, name, v); }
  static Dynamic callScript(const Dynamic& o, Atom name, std::initializer_list<Dynamic> args = {},
                            bool* found = nullptr) {
    return call(o, name, args, found);
  }

  static Dynamic windowField(const Dynamic& o, Atom name) { return get(o, name); }
  static void setWindowField(const Dynamic& o, Atom name, const Dynamic& v) { set(o, name, v); }
  static Dynamic callWindow(const Dynamic& o, Atom name, std::initializer_list<Dynamic> args = {},
                            bool* found = nullptr) {
    return call(o, name, args, found);
  }

  static Dynamic reflectField(const Dynamic& o, Atom name) { return get(o, name); }
  static void setReflectField(const Dynamic& o, Atom name, const Dynamic& v) { set(o, name, v); }
  static Dynamic callReflected(const Dynamic& o, Atom name, std::initializer_list<Dynamic> args = {},
                               bool* found = nullptr) {
    return call(o, name, args, found);
  }

 private:
  // Reads go through getters, as a script's read would.
  static Dynamic get(const Dynamic& o, Atom name) { return o.isNull() ? Dynamic() : Reflect::getProperty(o, name); }
  static void set(const Dynamic& o, Atom name, const Dynamic& v) { Reflect::setProperty(o, name, v); }
  static Dynamic call(const Dynamic& o, Atom name, std::initializer_list<Dynamic> args, bool* found);
};

}  // namespace rt
