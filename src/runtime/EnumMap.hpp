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
#include "runtime/MapBase.hpp"
#include "runtime/OrderedMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/EnumValue.hpp"

namespace rt {

template <class T>
class EnumMap : public MapBase {
 public:
  struct KeyHash {
    size_t operator()(const Ref<EnumValue>& k) const { return k ? k->hashCode() : 0; }
  };
  struct KeyEq {
    bool operator()(const Ref<EnumValue>& a, const Ref<EnumValue>& b) const {
      return a == b || (a && b && a->equals(*b));
    }
  };
  using Table = OrderedMap<Ref<EnumValue>, T, KeyHash, KeyEq>;

  EnumMap() = default;
  EnumMap(std::initializer_list<std::pair<Ref<EnumValue>, T>> init) {
    for (const auto& [k, v] : init) table_.set(k, v);
  }

  // --- typed access -------------------------------------------------------
  // The value at key; the value type's zero (0, false, null) when absent.
  T get(const Ref<EnumValue>& key) const {
    const T* v = table_.find(key);
    return v ? *v : T();
  }
  // The stored value, or null when absent (valid until the map changes).
  const T* find(const Ref<EnumValue>& key) const { return table_.find(key); }
  T* find(const Ref<EnumValue>& key) { return table_.find(key); }
  void set(const Ref<EnumValue>& key, T v) { table_.set(key, std::move(v)); }
  bool exists(const Ref<EnumValue>& key) const { return table_.contains(key); }
  bool remove(const Ref<EnumValue>& key) { return table_.remove(key); }
  void clear() { table_.clear(); }
  int32_t size() const { return static_cast<int32_t>(table_.size()); }
  std::vector<Ref<EnumValue>> keys() const {
    std::vector<Ref<EnumValue>> out;
    out.reserve(table_.size());
    for (const auto& e : table_) out.push_back(e.key);
    return out;
  }
  std::vector<T> values() const {
    std::vector<T> out;
    out.reserve(table_.size());
    for (const auto& e : table_) out.push_back(e.value);
    return out;
  }
  Ref<EnumMap> copy() const {
    auto m = make<EnumMap>();
    m->table_ = table_;
    return m;
  }
  // Entries (.key, .value) in insertion order; do not add or remove keys
  // while walking (use keys() for that).
  auto begin() const { return table_.begin(); }
  auto end() const { return table_.end(); }
  auto begin() { return table_.begin(); }
  auto end() { return table_.end(); }
  Table& table() noexcept { return table_; }
  const Table& table() const noexcept { return table_; }

  // --- dynamic face -------------------------------------------------------
  // The key as an enum value; false for a value that is neither one nor null.
  static bool keyOf(const Dynamic& k, Ref<EnumValue>& out) {
    out = k.as<EnumValue>();
    return out || k.isNull();
  }
  Dynamic getDyn(const Dynamic& key) const override {
    Ref<EnumValue> k;
    const T* v = keyOf(key, k) ? table_.find(k) : nullptr;
    return v ? toDynamic<T>(*v) : Dynamic();
  }
  void setDyn(const Dynamic& key, const Dynamic& v) override {
    Ref<EnumValue> k;
    if (!keyOf(key, k)) throwString("Invalid key");
    table_.set(k, fromDynamic<T>(v));
  }
  bool existsDyn(const Dynamic& key) const override {
    Ref<EnumValue> k;
    return keyOf(key, k) && table_.contains(k);
  }
  bool removeDyn(const Dynamic& key) override {
    Ref<EnumValue> k;
    return keyOf(key, k) && table_.remove(k);
  }
  int32_t sizeDyn() const override { return size(); }
  void clearDyn() override { clear(); }
  Ref<MapBase> copyDyn() const override { return copy(); }
  std::vector<Dynamic> keysDyn() const override {
    std::vector<Dynamic> out;
    out.reserve(table_.size());
    for (const auto& e : table_) out.emplace_back(e.key);
    return out;
  }
  std::vector<Dynamic> valuesDyn() const override {
    std::vector<Dynamic> out;
    out.reserve(table_.size());
    for (const auto& e : table_) out.push_back(toDynamic<T>(e.value));
    return out;
  }
  std::vector<std::pair<Dynamic, Dynamic>> entriesDyn() const override {
    std::vector<std::pair<Dynamic, Dynamic>> out;
    out.reserve(table_.size());
    for (const auto& e : table_) out.emplace_back(Dynamic(e.key), toDynamic<T>(e.value));
    return out;
  }

  // Scripts hand maps to typed fields: a EnumMap of another value type is
  // converted entry by entry into a new map; other values give null.
  static Ref<EnumMap> convertFrom(const Dynamic& d) {
    Object* o = d.object();
    if (auto* same = dynamic_cast<EnumMap*>(o)) return Ref<EnumMap>(same);
    if (!o || o->__class() != &__staticClass()) return nullptr;
    auto out = make<EnumMap>();
    for (const auto& [k, v] : static_cast<MapBase*>(o)->entriesDyn()) out->setDyn(k, v);
    return out;
  }

  // Every value type shares the one class record of EnumMap<Dynamic>.
  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<EnumMap>& b);

 private:
  Table table_;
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
