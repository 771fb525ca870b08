#pragma once
// Insertion-ordered map with 32-bit integer keys. IntMap<Dynamic> is what
// scripts make with `new IntMap()`; typed maps answer scripts through the
// same MapBase face (class "IntMap"), converting values.
//
// A dynamic key is converted with toInt: a Float key is truncated (2.7 finds
// 2); strings, null and objects become 0.

#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/Convert.hpp"
#include "runtime/KeyedMap.hpp"

namespace rt {

struct IntMapKeyHash {
  size_t operator()(int32_t k) const noexcept { return static_cast<uint32_t>(k); }
};
struct IntMapKeyEq {
  bool operator()(int32_t a, int32_t b) const noexcept { return a == b; }
};

template <class T>
class IntMap : public KeyedMap<IntMap<T>, int32_t, T, IntMapKeyHash, IntMapKeyEq> {
  using Base = KeyedMap<IntMap<T>, int32_t, T, IntMapKeyHash, IntMapKeyEq>;

 public:
  using Base::Base;
  static bool keyOf(const Dynamic& in, int32_t& out) {
    out = in.toInt();
    return true;
  }

  // Every value type shares the one class record of IntMap<Dynamic>.
  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<IntMap>& b);
};

template <>
ClassInfo& IntMap<Dynamic>::__staticClass();
template <>
void IntMap<Dynamic>::__reflect(ClassBuilder<IntMap<Dynamic>>& b);
template <class T>
ClassInfo& IntMap<T>::__staticClass() {
  return IntMap<Dynamic>::__staticClass();
}

using DynIntMap = IntMap<Dynamic>;

}  // namespace rt
