#pragma once
// The hash table behind every map kind: entries live in a vector in insertion
// order, and an open-addressing index (linear probing, power-of-two size)
// points into it. Re-setting an existing key overwrites the value in place,
// so the key keeps its position. Removal marks the entry dead (releasing its
// key and value) and leaves a tombstone in the index; once dead entries make
// up more than half of the vector, the live ones are moved together (order
// kept) and the index is rebuilt.
//
// Hash gives a size_t for a key, Eq compares two keys; hashes are spread by a
// Fibonacci multiply, so weak hashes (small integers, pointers) are fine.
//
// Not thread-safe. Pointers returned by find() and iterators are invalidated
// by set() of a new key, by remove() and by clear().

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace rt {

template <class K, class V, class Hash, class Eq>
class OrderedMap {
 public:
  struct Entry {
    K key;
    V value;
    uint64_t hash;  // spread hash of the key
    bool live;
  };

  // Walks live entries in insertion order.
  template <class E, class Vec>
  class Iter {
   public:
    Iter(Vec* v, size_t i) : v_(v), i_(i) { skip(); }
    E& operator*() const { return (*v_)[i_]; }
    E* operator->() const { return &(*v_)[i_]; }
    Iter& operator++() {
      ++i_;
      skip();
      return *this;
    }
    bool operator==(const Iter& o) const { return i_ == o.i_; }
    bool operator!=(const Iter& o) const { return i_ != o.i_; }

   private:
    void skip() {
      while (i_ < v_->size() && !(*v_)[i_].live) ++i_;
    }
    Vec* v_;
    size_t i_;
  };
  using iterator = Iter<Entry, std::vector<Entry>>;
  using const_iterator = Iter<const Entry, const std::vector<Entry>>;

  OrderedMap() = default;

  size_t size() const noexcept { return entries_.size() - dead_; }
  bool empty() const noexcept { return size() == 0; }

  const V* find(const K& key) const {
    int32_t e = lookup(key, spread(key));
    return e < 0 ? nullptr : &entries_[static_cast<size_t>(e)].value;
  }
  V* find(const K& key) {
    int32_t e = lookup(key, spread(key));
    return e < 0 ? nullptr : &entries_[static_cast<size_t>(e)].value;
  }
  bool contains(const K& key) const { return lookup(key, spread(key)) >= 0; }

  // Inserts or overwrites; returns the stored value.
  V& set(const K& key, V value) {
    uint64_t h = spread(key);
    int32_t e = lookup(key, h);
    if (e >= 0) {
      V& slot = entries_[static_cast<size_t>(e)].value;
      slot = std::move(value);
      return slot;
    }
    if ((entries_.size() + 1) * 2 > index_.size()) rebuild(capacityOnFull());
    auto pos = static_cast<int32_t>(entries_.size());
    entries_.push_back(Entry{key, std::move(value), h, true});
    place(h, pos);
    return entries_.back().value;
  }

  bool remove(const K& key) {
    uint64_t h = spread(key);
    if (index_.empty()) return false;
    size_t mask = index_.size() - 1;
    for (size_t i = h >> shift_;; i = (i + 1) & mask) {
      int32_t s = index_[i];
      if (s == kEmpty) return false;
      if (s >= 0) {
        Entry& en = entries_[static_cast<size_t>(s)];
        if (en.hash == h && eq_(en.key, key)) {
          index_[i] = kTombstone;
          en.live = false;
          en.key = K();
          en.value = V();
          ++dead_;
          if (dead_ * 2 > entries_.size()) rebuild(index_.size());
          return true;
        }
      }
    }
  }

  void clear() {
    entries_.clear();
    index_.clear();
    dead_ = 0;
    shift_ = 64;
  }

  void reserve(size_t n) {
    if (n * 2 > index_.size()) rebuild(capacityFor(n));
    entries_.reserve(n);
  }

  iterator begin() { return iterator(&entries_, 0); }
  iterator end() { return iterator(&entries_, entries_.size()); }
  const_iterator begin() const { return const_iterator(&entries_, 0); }
  const_iterator end() const { return const_iterator(&entries_, entries_.size()); }

  // Slots in the entry vector, dead ones included (for tests of compaction).
  size_t storedEntries() const noexcept { return entries_.size(); }

  // The slot of key's entry in the entry vector, or -1. A caller that reads
  // one key often may keep the slot and read entryAt(slot) later: it is
  // the key's entry while it is live and holds that key (compaction and
  // clear move or drop entries, so check both before use).
  int32_t slotOf(const K& key) const { return lookup(key, spread(key)); }
  const Entry* entryAt(int32_t slot) const noexcept {
    // The slot's offset against the list's length in bytes: no division by
    // the entry's size.
    if (slot < 0) return nullptr;
    const size_t at = static_cast<size_t>(slot) * sizeof(Entry);
    const auto* first = reinterpret_cast<const char*>(entries_.data());
    const auto* last = reinterpret_cast<const char*>(std::to_address(entries_.end()));
    return at < static_cast<size_t>(last - first) ? reinterpret_cast<const Entry*>(first + at) : nullptr;
  }

  // The bytes the entry list and the index take (their capacities).
  size_t entryBytes() const noexcept { return entries_.capacity() * sizeof(Entry); }
  size_t indexBytes() const noexcept { return index_.capacity() * sizeof(int32_t); }
  // The most they can take once one more key is set (the list doubles when
  // full, the index grows to hold it at half load).
  size_t entryBytesAfterInsert() const noexcept {
    const size_t n = entries_.size();
    return n < entries_.capacity() ? entryBytes() : std::max<size_t>(1, 2 * n) * sizeof(Entry);
  }
  size_t indexBytesAfterInsert() const noexcept {
    if ((entries_.size() + 1) * 2 <= index_.size()) return indexBytes();
    return std::max(index_.capacity(), capacityOnFull()) * sizeof(int32_t);
  }

 private:
  static constexpr int32_t kEmpty = -1;
  static constexpr int32_t kTombstone = -2;

  uint64_t spread(const K& key) const { return static_cast<uint64_t>(hash_(key)) * 0x9E3779B97F4A7C15ull; }

  // Smallest power of two (at least 16) holding n entries at half load.
  static size_t capacityFor(size_t n) {
    size_t c = 16;
    while (c < n * 2) c *= 2;
    return c;
  }

  // The index size a rebuild takes when a new key finds the index at half
  // load: the smallest that holds the live entries and the new key, doubled
  // when compacting at that size would leave room for fewer than a quarter of
  // its entries. Every rebuild so leaves room for at least a quarter of the
  // index's entries before the next one, so a map where keys come and go at a
  // steady size (2^k - 1 of them, say) is not rebuilt on every other insert.
  size_t capacityOnFull() const {
    const size_t need = size() + 1;
    const size_t cap = capacityFor(need);
    return (cap / 2 - need) * 4 < cap / 2 ? cap * 2 : cap;
  }

  int32_t lookup(const K& key, uint64_t h) const {
    if (index_.empty()) return -1;
    size_t mask = index_.size() - 1;
    for (size_t i = h >> shift_;; i = (i + 1) & mask) {
      int32_t s = index_[i];
      if (s == kEmpty) return -1;
      if (s >= 0) {
        const Entry& en = entries_[static_cast<size_t>(s)];
        if (en.hash == h && eq_(en.key, key)) return s;
      }
    }
  }

  // Puts entry `pos` into the first free slot of its probe run; the index is
  // never full (load stays at most half).
  void place(uint64_t h, int32_t pos) {
    size_t mask = index_.size() - 1;
    size_t i = h >> shift_;
    while (index_[i] >= 0) i = (i + 1) & mask;
    index_[i] = pos;
  }

  // Drops dead entries (keeping order) and rebuilds the index at `cap` slots.
  void rebuild(size_t cap) {
    if (dead_) {
      size_t w = 0;
      for (size_t r = 0; r < entries_.size(); ++r) {
        if (!entries_[r].live) continue;
        if (w != r) entries_[w] = std::move(entries_[r]);
        ++w;
      }
      entries_.resize(w);
      dead_ = 0;
    }
    int bits = 0;
    while ((size_t{1} << bits) < cap) ++bits;
    shift_ = 64 - bits;
    index_.assign(cap, kEmpty);
    for (size_t e = 0; e < entries_.size(); ++e) place(entries_[e].hash, static_cast<int32_t>(e));
  }

  std::vector<Entry> entries_;
  std::vector<int32_t> index_;
  size_t dead_ = 0;
  int shift_ = 64;
  [[no_unique_address]] Hash hash_;
  [[no_unique_address]] Eq eq_;
};

}  // namespace rt
