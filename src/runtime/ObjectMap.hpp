#pragma once
// Insertion-ordered map keyed by object identity. Keys are dynamic values
// and the map holds them strongly. ObjectMap<Dynamic> is what scripts make
// with `new ObjectMap()`; typed maps answer scripts through the same MapBase
// face (class "ObjectMap"), converting values.
//
// Key equality: objects (function values and enum values included) by
// identity; strings are not objects here and compare by content, so two
// String keys with the same text are one key; numbers compare by value
// (1 and 1.0 are one key); null is a key of its own.

#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/Convert.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/OrderedMap.hpp"

namespace rt {

// Hash and equality of ObjectMap keys (see above); the hash agrees with
// Dynamic == for numbers (1 and 1.0 hash alike).
size_t objectKeyHash(const Dynamic& k) noexcept;
bool objectKeyEq(const Dynamic& a, const Dynamic& b) noexcept;

template <class T>
class ObjectMap : public MapBase {
 public:
  struct KeyHash {
    size_t operator()(const Dynamic& k) const noexcept { return objectKeyHash(k); }
  };
  struct KeyEq {
    bool operator()(const Dynamic& a, const Dynamic& b) const noexcept { return objectKeyEq(a, b); }
  };
  using Table = OrderedMap<Dynamic, T, KeyHash, KeyEq>;

  ObjectMap() = default;
  ObjectMap(std::initializer_list<std::pair<Dynamic, T>> init) {
    for (const auto& [k, v] : init) table_.set(k, v);
  }

  // --- typed access -------------------------------------------------------
  // The value at key; the value type's zero (0, false, null) when absent.
  T get(const Dynamic& key) const {
    const T* v = table_.find(key);
    return v ? *v : T();
  }
  // The stored value, or null when absent (valid until the map changes).
  const T* find(const Dynamic& key) const { return table_.find(key); }
  T* find(const Dynamic& key) { return table_.find(key); }
  void set(const Dynamic& key, T v) { table_.set(key, std::move(v)); }
  bool exists(const Dynamic& key) const { return table_.contains(key); }
  bool remove(const Dynamic& key) { return table_.remove(key); }
  void clear() { table_.clear(); }
  int32_t size() const { return static_cast<int32_t>(table_.size()); }
  std::vector<Dynamic> keys() const {
    std::vector<Dynamic> out;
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
  Ref<ObjectMap> copy() const {
    auto m = make<ObjectMap>();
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
  static const Dynamic& keyOf(const Dynamic& k) { return k; }
  Dynamic getDyn(const Dynamic& key) const override {
    const T* v = table_.find(keyOf(key));
    return v ? toDynamic<T>(*v) : Dynamic();
  }
  void setDyn(const Dynamic& key, const Dynamic& v) override { table_.set(keyOf(key), fromDynamic<T>(v)); }
  bool existsDyn(const Dynamic& key) const override { return table_.contains(keyOf(key)); }
  bool removeDyn(const Dynamic& key) override { return table_.remove(keyOf(key)); }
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

  // Scripts hand maps to typed fields: a ObjectMap of another value type is
  // converted entry by entry into a new map; other values give null.
  static Ref<ObjectMap> convertFrom(const Dynamic& d) {
    Object* o = d.object();
    if (auto* same = dynamic_cast<ObjectMap*>(o)) return Ref<ObjectMap>(same);
    if (!o || o->__class() != &__staticClass()) return nullptr;
    auto out = make<ObjectMap>();
    for (const auto& [k, v] : static_cast<MapBase*>(o)->entriesDyn()) out->setDyn(k, v);
    return out;
  }

  // Every value type shares the one class record of ObjectMap<Dynamic>.
  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<ObjectMap>& b);

 private:
  Table table_;
};

template <>
ClassInfo& ObjectMap<Dynamic>::__staticClass();
template <>
void ObjectMap<Dynamic>::__reflect(ClassBuilder<ObjectMap<Dynamic>>& b);
template <class T>
ClassInfo& ObjectMap<T>::__staticClass() {
  return ObjectMap<Dynamic>::__staticClass();
}

using DynObjectMap = ObjectMap<Dynamic>;

}  // namespace rt
