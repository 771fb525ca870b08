#pragma once
// The shared body of the four map kinds: a typed insertion-ordered table plus
// the MapBase face scripts use. Each kind (StringMap, IntMap, ObjectMap,
// EnumMap) names its key type, hash and equality, and how a dynamic key
// becomes a key: `static bool keyOf(const Dynamic& in, K& out)`, false for a
// value that cannot be a key (absent on reads; setting it throws "Invalid key").
//
// A map may be made over a shared layer (`over`): a map nobody writes again,
// whose entries it reads as its own, holding only what it sets itself. It
// answers every question as a copy of the shared map would: a key set here
// hides the shared one at the shared key's place in the order, keys new to
// both follow the shared ones, and a removal of a shared key (or any walk of
// the entries in place, `begin`, `table()`) first copies the shared entries
// in, after which the map is an ordinary one.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/CastCache.hpp"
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

  // A map that reads `shared`'s entries as its own until it sets them (see
  // above). `shared` must never change again; a layered map given as
  // `shared` is copied out first.
  static Ref<Derived> over(const Ref<Derived>& shared) {
    static_assert(kHoldsRefs, "a layered map reports its shared layer to the cycle collector");
    auto m = make<Derived>();
    if (!shared) return m;
    shared->flatten();
    auto layer = std::make_unique<Layer>();
    layer->shared = shared;
    layer->hidden.assign((shared->table_.storedEntries() + 63) / 64, 0);
    m->layer_ = std::move(layer);
    return m;
  }
  // Whether the map still reads a shared layer.
  bool layered() const noexcept { return layer_ != nullptr; }

  // --- typed access -------------------------------------------------------
  // The value at key; the value type's zero (0, false, null) when absent.
  T get(const K& key) const {
    const T* v = find(key);
    return v ? *v : T();
  }
  // The stored value, or null when absent (valid until the map changes).
  const T* find(const K& key) const {
    if (const T* v = table_.find(key)) return v;
    return layer_ ? layer_->shared->table_.find(key) : nullptr;
  }
  // The value to write through: a shared one is set here first.
  T* find(const K& key) {
    if (T* v = table_.find(key)) return v;
    if (!layer_) return nullptr;
    const T* shared = layer_->shared->table_.find(key);
    if (!shared) return nullptr;
    set(key, *shared);
    return table_.find(key);
  }
  void set(const K& key, T v) {
    if (layer_) [[unlikely]]
      return setLayered(key, std::move(v));
    table_.set(key, std::move(v));
  }
  bool exists(const K& key) const {
    return table_.contains(key) || (layer_ && layer_->shared->table_.contains(key));
  }
  bool remove(const K& key) {
    if (layer_ && layer_->shared->table_.contains(key)) flatten();
    return table_.remove(key);
  }
  void clear() {
    layer_.reset();
    table_.clear();
  }
  // Makes room for n entries in all.
  void reserve(size_t n) {
    const size_t shared = layer_ ? sharedSize() : 0;
    if (n > shared) table_.reserve(n - shared);
  }
  int32_t size() const { return static_cast<int32_t>(table_.size() + (layer_ ? sharedSize() : 0)); }
  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(static_cast<size_t>(size()));
    each([&](const K& k, const T&) { out.push_back(k); });
    return out;
  }
  std::vector<T> values() const {
    std::vector<T> out;
    out.reserve(static_cast<size_t>(size()));
    each([&](const K&, const T& v) { out.push_back(v); });
    return out;
  }
  Ref<Derived> copy() const {
    auto m = make<Derived>();
    m->table_ = table_;
    if (layer_) m->layer_ = std::make_unique<Layer>(*layer_);
    return m;
  }
  // Entries (.key, .value) in insertion order; do not add or remove keys
  // while walking (use keys() for that).
  auto begin() const { return flatten(), std::as_const(table_).begin(); }
  auto end() const { return flatten(), std::as_const(table_).end(); }
  auto begin() { return flatten(), table_.begin(); }
  auto end() { return flatten(), table_.end(); }
  Table& table() { return flatten(), table_; }
  const Table& table() const { return flatten(), table_; }

  // --- slots of entries, for callers that read one key often ----------------
  // The slot of key's entry: at least 0 in the map's own entries, at most -2
  // in the shared layer's, -1 when absent. entryAt(slot) is the entry there
  // while it is live, holds that key and is what the map reads (a shared
  // entry the map has since set is not): check the key before use.
  // (The shared layer's halves are out of line: these sit in the
  // interpreter's innermost loop, for ordinary maps as well.)
  int32_t slotOf(const K& key) const {
    const int32_t own = table_.slotOf(key);
    if (own >= 0 || !layer_) [[likely]]
      return own;
    return sharedSlotOf(key);
  }
  const typename Table::Entry* entryAt(int32_t slot) const noexcept {
    if (slot >= 0) [[likely]]
      return table_.entryAt(slot);
    return sharedEntryAt(slot);
  }

  // --- dynamic face -------------------------------------------------------
  Dynamic getDyn(const Dynamic& key) const override {
    K k;
    const T* v = Derived::keyOf(key, k) ? find(k) : nullptr;
    return v ? toDynamic<T>(*v) : Dynamic();
  }
  void setDyn(const Dynamic& key, const Dynamic& v) override {
    K k;
    if (!Derived::keyOf(key, k)) throwString("Invalid key");
    if (T* slot = table_.find(k)) {
      *slot = fromDynamic<T>(v);
      return;
    }
    if (!RunBudget::current()) return set(k, fromDynamic<T>(v));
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
    set(k, fromDynamic<T>(v));
  }
  bool existsDyn(const Dynamic& key) const override {
    K k;
    return Derived::keyOf(key, k) && exists(k);
  }
  bool removeDyn(const Dynamic& key) override {
    K k;
    return Derived::keyOf(key, k) && remove(k);
  }
  int32_t sizeDyn() const override { return size(); }
  void clearDyn() override { clear(); }
  Ref<MapBase> copyDyn() const override {
    // The copy's storage: its entries at their number and an index as large
    // (a layered copy shares the layer as this map does).
    RunBudget::chargeWork(static_cast<int32_t>(table_.size()), 16);
    RunBudget::chargeMemory(RunBudget::heapBytes(static_cast<int64_t>(table_.size() * sizeof(typename Table::Entry))) +
                            RunBudget::heapBytes(static_cast<int64_t>(table_.indexBytes())));
    return copy();
  }
  std::vector<Dynamic> keysDyn() const override {
    std::vector<Dynamic> out;
    out.reserve(static_cast<size_t>(size()));
    each([&](const K& k, const T&) { out.emplace_back(k); });
    return out;
  }
  std::vector<Dynamic> valuesDyn() const override {
    std::vector<Dynamic> out;
    out.reserve(static_cast<size_t>(size()));
    each([&](const K&, const T& v) { out.push_back(toDynamic<T>(v)); });
    return out;
  }
  std::vector<std::pair<Dynamic, Dynamic>> entriesDyn() const override {
    std::vector<std::pair<Dynamic, Dynamic>> out;
    out.reserve(static_cast<size_t>(size()));
    each([&](const K& k, const T& v) { out.emplace_back(Dynamic(k), toDynamic<T>(v)); });
    return out;
  }

  // --- cycle collection ------------------------------------------------------
  // Keys and values that are references are reported, and the shared
  // layer (once: its own entries are its own to report); clearing empties
  // the map.
  static constexpr bool kHoldsRefs = Traced<K>::strong || Traced<T>::strong;
  bool __holdsRefs() const override { return kHoldsRefs || MapBase::__holdsRefs(); }
  void __traverse(Tracer& t) override {
    MapBase::__traverse(t);
    if constexpr (kHoldsRefs) {
      for (const auto& e : table_) {
        Traced<K>::visit(t, e.key);
        Traced<T>::visit(t, e.value);
      }
      if (layer_) t.visit(layer_->shared);
    }
  }
  void __clearRefs() override {
    MapBase::__clearRefs();
    if constexpr (kHoldsRefs) {
      // The entries are released after the map is already empty.
      Table gone;
      std::unique_ptr<Layer> layer;
      std::swap(gone, table_);
      std::swap(layer, layer_);
    }
  }

  // Scripts hand maps to typed fields: a map of the same kind with another
  // value type is converted entry by entry into a new map; other values give null.
  static Ref<Derived> convertFrom(const Dynamic& d) {
    Object* o = d.object();
    if (auto* same = CastCache::cast<Derived>(o)) return Ref<Derived>(same);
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

 private:
  // The shared layer and which of its entries this map has set itself (a
  // bit per slot of the shared entries): those are read from the map's own.
  struct Layer {
    Ref<Derived> shared;
    std::vector<uint64_t> hidden;
    size_t hiddenCount = 0;
    bool isHidden(int32_t slot) const noexcept {
      const auto s = static_cast<size_t>(slot);
      return s / 64 < hidden.size() && ((hidden[s / 64] >> (s % 64)) & 1);
    }
  };

  [[gnu::noinline]] int32_t sharedSlotOf(const K& key) const {
    const int32_t shared = layer_->shared->table_.slotOf(key);
    return shared < 0 ? -1 : -2 - shared;
  }
  [[gnu::noinline]] const typename Table::Entry* sharedEntryAt(int32_t slot) const noexcept {
    if (slot == -1 || !layer_) return nullptr;
    const int32_t shared = -2 - slot;
    return layer_->isHidden(shared) ? nullptr : layer_->shared->table_.entryAt(shared);
  }

  size_t sharedSize() const noexcept { return layer_->shared->table_.size() - layer_->hiddenCount; }

  void setLayered(const K& key, T v) {
    if (T* own = table_.find(key)) {
      *own = std::move(v);
      return;
    }
    const int32_t slot = layer_->shared->table_.slotOf(key);
    table_.set(key, std::move(v));
    if (slot >= 0) {
      const auto s = static_cast<size_t>(slot);
      if (s / 64 >= layer_->hidden.size()) layer_->hidden.resize(s / 64 + 1, 0);
      layer_->hidden[s / 64] |= uint64_t{1} << (s % 64);
      ++layer_->hiddenCount;
    }
  }

  // Each live entry in order: the shared ones (with this map's value where
  // it set one), then the map's own that are new to the shared layer.
  template <class F>
  void each(F&& f) const {
    if (!layer_) {
      for (const auto& e : table_) f(e.key, e.value);
      return;
    }
    const Table& shared = layer_->shared->table_;
    const size_t stored = shared.storedEntries();
    for (size_t i = 0; i < stored; ++i) {
      const auto* e = shared.entryAt(static_cast<int32_t>(i));
      if (!e->live) continue;
      if (layer_->isHidden(static_cast<int32_t>(i)))
        f(e->key, *table_.find(e->key));
      else
        f(e->key, e->value);
    }
    for (const auto& e : table_)
      if (!layer_->hiddenCount || !shared.contains(e.key)) f(e.key, e.value);
  }

  // Makes the map an ordinary one holding what it reads, in its order.
  void flatten() const {
    if (!layer_) [[likely]]
      return;
    Table whole;
    whole.reserve(static_cast<size_t>(size()));
    each([&](const K& k, const T& v) { whole.set(k, v); });
    std::unique_ptr<Layer> gone = std::move(layer_);
    table_ = std::move(whole);
  }

 protected:
  // Mutable for the copy of a shared layer in, which changes no answer.
  mutable Table table_;
  mutable std::unique_ptr<Layer> layer_;
};

}  // namespace rt
