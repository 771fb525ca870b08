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
#include "runtime/MapBase.hpp"
#include "runtime/OrderedMap.hpp"

namespace rt {

template <class T>
class IntMap : public MapBase {
 public:
  struct KeyHash {
    size_t operator()(int32_t k) const noexcept { return static_cast<uint32_t>(k); }
  };
  struct KeyEq {
    bool operator()(int32_t a, int32_t b) const noexcept { return a == b; }
  };
  using Table = OrderedMap<int32_t, T, KeyHash, KeyEq>;

  IntMap() = default;
  IntMap(std::initializer_list<std::pair<int32_t, T>> init) {
    for (const auto& [k, v] : init) table_.set(k, v);
  }

  // --- typed access -------------------------------------------------------
  // The value at key; the value type's zero (0, false, null) when absent.
  T get(int32_t key) const {
    const T* v = table_.find(key);
    return v ? *v : T();
  }
  // The stored value, or null when absent (valid until the map changes).
  const T* find(int32_t key) const { return table_.find(key); }
  T* find(int32_t key) { return table_.find(key); }
  void set(int32_t key, T v) { table_.set(key, std::move(v)); }
  bool exists(int32_t key) const { return table_.contains(key); }
  bool remove(int32_t key) { return table_.remove(key); }
  void clear() { table_.clear(); }
  int32_t size() const { return static_cast<int32_t>(table_.size()); }
  std::vector<int32_t> keys() const {
    std::vector<int32_t> out;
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
  Ref<IntMap> copy() const {
    auto m = make<IntMap>();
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
  static int32_t keyOf(const Dynamic& k) { return k.toInt(); }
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

  // Scripts hand maps to typed fields: a IntMap of another value type is
  // converted entry by entry into a new map; other values give null.
  static Ref<IntMap> convertFrom(const Dynamic& d) {
    Object* o = d.object();
    if (auto* same = dynamic_cast<IntMap*>(o)) return Ref<IntMap>(same);
    if (!o || o->__class() != &__staticClass()) return nullptr;
    auto out = make<IntMap>();
    for (const auto& [k, v] : static_cast<MapBase*>(o)->entriesDyn()) out->setDyn(k, v);
    return out;
  }

  // Every value type shares the one class record of IntMap<Dynamic>.
  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<IntMap>& b);

 private:
  Table table_;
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
