#pragma once
// Insertion-ordered map with String keys, compared by content (a null key is
// a key of its own, distinct from ""). StringMap<Dynamic> is what scripts
// make with `new StringMap()`; typed maps answer scripts through the same
// MapBase face (class "StringMap"), converting values.
//
// A dynamic key that is not a string is converted to its text form (1 and
// "1" are the same key).

#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/Convert.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/OrderedMap.hpp"

namespace rt {

template <class T>
class StringMap : public MapBase {
 public:
  struct KeyHash {
    size_t operator()(const String& k) const noexcept { return k.hashCode(); }
  };
  struct KeyEq {
    bool operator()(const String& a, const String& b) const noexcept { return a == b; }
  };
  using Table = OrderedMap<String, T, KeyHash, KeyEq>;

  StringMap() = default;
  StringMap(std::initializer_list<std::pair<String, T>> init) {
    for (const auto& [k, v] : init) table_.set(k, v);
  }

  // --- typed access -------------------------------------------------------
  // The value at key; the value type's zero (0, false, null) when absent.
  T get(const String& key) const {
    const T* v = table_.find(key);
    return v ? *v : T();
  }
  // The stored value, or null when absent (valid until the map changes).
  const T* find(const String& key) const { return table_.find(key); }
  T* find(const String& key) { return table_.find(key); }
  void set(const String& key, T v) { table_.set(key, std::move(v)); }
  bool exists(const String& key) const { return table_.contains(key); }
  bool remove(const String& key) { return table_.remove(key); }
  void clear() { table_.clear(); }
  int32_t size() const { return static_cast<int32_t>(table_.size()); }
  std::vector<String> keys() const {
    std::vector<String> out;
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
  Ref<StringMap> copy() const {
    auto m = make<StringMap>();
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
  static String keyOf(const Dynamic& k) { return k.toStringOrNull(); }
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

  // Scripts hand maps to typed fields: a StringMap of another value type is
  // converted entry by entry into a new map; other values give null.
  static Ref<StringMap> convertFrom(const Dynamic& d) {
    Object* o = d.object();
    if (auto* same = dynamic_cast<StringMap*>(o)) return Ref<StringMap>(same);
    if (!o || o->__class() != &__staticClass()) return nullptr;
    auto out = make<StringMap>();
    for (const auto& [k, v] : static_cast<MapBase*>(o)->entriesDyn()) out->setDyn(k, v);
    return out;
  }

  // Every value type shares the one class record of StringMap<Dynamic>.
  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<StringMap>& b);

 private:
  Table table_;
};

template <>
ClassInfo& StringMap<Dynamic>::__staticClass();
template <>
void StringMap<Dynamic>::__reflect(ClassBuilder<StringMap<Dynamic>>& b);
template <class T>
ClassInfo& StringMap<T>::__staticClass() {
  return StringMap<Dynamic>::__staticClass();
}

using DynStringMap = StringMap<Dynamic>;

}  // namespace rt
