#pragma once
// Which C++ value types hold strong references, and how the cycle collector
// sees and drops them: Dynamic (its object, if any) and Ref<T>. Everything
// else holds none here; WeakRef is not strong. Used by the reflected-field
// thunks and by the containers' __traverse/__clearRefs.

#include <utility>

#include "runtime/Dynamic.hpp"

namespace rt {

template <class T>
struct Traced {
  static constexpr bool strong = false;
  static void visit(Tracer&, const T&) {}
  static void clear(T&) {}
};

template <>
struct Traced<Dynamic> {
  static constexpr bool strong = true;
  static void visit(Tracer& t, const Dynamic& v) { t.visit(v); }
  // Sets the value to null when it holds an object; the object is released
  // after the slot already reads null.
  static void clear(Dynamic& v) {
    if (v.isObject()) Dynamic gone = std::move(v);
  }
};

template <class U>
struct Traced<Ref<U>> {
  static constexpr bool strong = true;
  static void visit(Tracer& t, const Ref<U>& r) { t.visit(r); }
  static void clear(Ref<U>& r) { Ref<U> gone = std::move(r); }
};

}  // namespace rt
