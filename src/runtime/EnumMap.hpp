#pragma once
// Insertion-ordered map keyed by enum values, compared structurally: same
// enum, same constructor, equal arguments (EnumValue::equals), so
// EUnexpected("x") made twice is one key. EnumMap<Dynamic> is what scripts
// make with `new EnumValueMap()`; typed maps answer scripts through the
// same MapBase face (class "EnumValueMap"), converting values.
//
// A dynamic key that is neither an enum value nor null is absent on reads;
// setting one throws "Invalid key".

#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/Convert.hpp"
#include "runtime/KeyedMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/EnumValue.hpp"

namespace rt {

struct EnumMapKeyHash {
  size_t operator()(const Ref<EnumValue>& k) const { return k ? k->hashCode() : 0; }
};
struct EnumMapKeyEq {
  bool operator()(const Ref<EnumValue>& a, const Ref<EnumValue>& b) const {
    return a == b || (a && b && a->equals(*b));
  }
};

template <class T>
class EnumMap : public KeyedMap<EnumMap<T>, Ref<EnumValue>, T, EnumMapKeyHash, EnumMapKeyEq> {
  using Base = KeyedMap<EnumMap<T>, Ref<EnumValue>, T, EnumMapKeyHash, EnumMapKeyEq>;

 public:
  using Base::Base;
  // The key as an enum value; false for a value that is neither one nor null.
  static bool keyOf(const Dynamic& in, Ref<EnumValue>& out) {
    out = in.as<EnumValue>();
    return out || in.isNull();
  }

  // Every value type shares the one class record of EnumMap<Dynamic>.
  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<EnumMap>& b);
};

template <>
ClassInfo& EnumMap<Dynamic>::__staticClass();
template <>
void EnumMap<Dynamic>::__reflect(ClassBuilder<EnumMap<Dynamic>>& b);
template <class T>
ClassInfo& EnumMap<T>::__staticClass() {
  return EnumMap<Dynamic>::__staticClass();
}

using DynEnumMap = EnumMap<Dynamic>;

}  // namespace rt
