#pragma once
// The shared body of the four map kinds: a typed insertion-ordered table plus
// the MapBase face scripts use. Each kind (StringMap, IntMap, ObjectMap,
// EnumMap) names its key type, hash and equality, and how a dynamic key
// becomes a key: `static bool keyOf(const Dynamic& in, K& out)`, false for a
// value that cannot be a key (absent on reads; setting it throws "Invalid key").

#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/Convert.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/OrderedMap.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Traced.hpp"

namespace rt {

template <class Derived, class K, class T, class Hash, class Eq>
class KeyedMap : public MapBase {
 public:
  using Table = OrderedMap<K, T, Hash, Eq>;
  using Key = K;

  // The map's own block is noted to a run budget where it is made; the
  // storage of its entries is charged as it grows.
  KeyedMap() { RunBudget::noteObject(sizeof(KeyedMap)); }
  KeyedMap(std::initializer_list<std::pair<K, T>> init) : KeyedMap() {
    for (const auto& [k, v] : init) table_.set(k, v);
  }
  ~KeyedMap() override {
    RunBudget::releaseMemory(RunBudget::heapBytes(static_cast<int64_t>(sizeof(KeyedMap))) + storageBytes());
  }

  // --- typed access -------------------------------------------------------
  // The value at key; the value type's zero (0, false, null) when absent.
  T get(const K& key) const {
    const T* v = table_.find(key);
    return v ? *v : T();
  }
  // The stored value, or null when absent (valid until the map changes).
  const T* find(const K& key) const { return table_.find(key); }
  T* find(const K& key) { return table_.find(key); }
  void set(const K& key, T v) { table_.set(key, std::move(v)); }
  bool exists(const K& key) const { return table_.contains(key); }
  bool remove(const K& key) { return table_.remove(key); }
  void clear() { table_.clear(); }
  // Makes room for n entries in all.
  void reserve(size_t n) { table_.reserve(n); }
  int32_t size() const { return static_cast<int32_t>(table_.size()); }
  std::vector<K> keys() const {
    std::vector<K> out;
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
  Ref<Derived> copy() const {
    auto m = make<Derived>();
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
  Dynamic getDyn(const Dynamic& key) const override {
    K k;
    const T* v = Derived::keyOf(key, k) ? table_.find(k) : nullptr;
    return v ? toDynamic<T>(*v) : Dynamic();
  }
  void setDyn(const Dynamic& key, const Dynamic& v) override {
    K k;
    if (!Derived::keyOf(key, k)) throwString("Invalid key");
    if (T* slot = table_.find(k)) {
      *slot = fromDynamic<T>(v);
      return;
    }
    if (!RunBudget::current()) return table_.set(k, fromDynamic<T>(v)), void();
    // A new key: the most the storage can grow to is charged before it
    // grows, and what it did not take is given back after.
    const int64_t before = storageBytes();
    const int64_t most = RunBudget::heapBytes(static_cast<int64_t>(table_.entryBytesAfterInsert())) +
                         RunBudget::heapBytes(static_cast<int64_t>(table_.indexBytesAfterInsert()));
    RunBudget::chargeMemory(most - before);
    struct Settle {
      const KeyedMap& m;
      int64_t most;
      ~Settle() {
        const int64_t now = m.storageBytes();
        if (now < most)
          RunBudget::releaseMemory(most - now);
        else
          RunBudget::noteMemory(now - most);
      }
    } settle{*this, most};
    table_.set(k, fromDynamic<T>(v));
  }
  bool existsDyn(const Dynamic& key) const override {
    K k;
    return Derived::keyOf(key, k) && table_.contains(k);
  }
  bool removeDyn(const Dynamic& key) override {
    K k;
    return Derived::keyOf(key, k) && table_.remove(k);
  }
  int32_t sizeDyn() const override { return size(); }
  void clearDyn() override { clear(); }
  Ref<MapBase> copyDyn() const override {
    // The copy's storage: its entries at their number and an index as large.
    RunBudget::chargeWork(size(), 16);
    RunBudget::chargeMemory(RunBudget::heapBytes(static_cast<int64_t>(table_.size() * sizeof(typename Table::Entry))) +
                            RunBudget::heapBytes(static_cast<int64_t>(table_.indexBytes())));
    return copy();
  }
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

  // --- cycle collection ------------------------------------------------------
  // Keys and values that are references are reported; clearing empties the map.
  static constexpr bool kHoldsRefs = Traced<K>::strong || Traced<T>::strong;
  bool __holdsRefs() const override { return kHoldsRefs || MapBase::__holdsRefs(); }
  void __traverse(Tracer& t) override {
    MapBase::__traverse(t);
    if constexpr (kHoldsRefs)
      for (const auto& e : table_) {
        Traced<K>::visit(t, e.key);
        Traced<T>::visit(t, e.value);
      }
  }
  void __clearRefs() override {
    MapBase::__clearRefs();
    if constexpr (kHoldsRefs) {
      // The entries are released after the map is already empty.
      Table gone;
      std::swap(gone, table_);
    }
  }

  // Scripts hand maps to typed fields: a map of the same kind with another
  // value type is converted entry by entry into a new map; other values give null.
  static Ref<Derived> convertFrom(const Dynamic& d) {
    Object* o = d.object();
    if (auto* same = dynamic_cast<Derived*>(o)) return Ref<Derived>(same);
    if (!o || o->__class() != &Derived::__staticClass()) return nullptr;
    auto out = make<Derived>();
    for (const auto& [k, v] : static_cast<MapBase*>(o)->entriesDyn()) out->setDyn(k, v);
    return out;
  }

 protected:
  // What the storage takes: the heap blocks of the entry list and the index
  // at their capacities, charged to a run as the dynamic face grows them.
  int64_t storageBytes() const noexcept {
    return RunBudget::heapBytes(static_cast<int64_t>(table_.entryBytes())) +
           RunBudget::heapBytes(static_cast<int64_t>(table_.indexBytes()));
  }
  Table table_;
};

}  // namespace rt
