#pragma once
// Growable, reference-counted array. Array<Dynamic> is the script array;
// typed arrays (Array<int32_t>, Array<Ref<Item>>) serve game code and answer
// scripts through the same ArrayBase face, converting element-wise. The
// index rules are listed in ArrayBase.hpp.
//
// The dynamic face (what scripts reach) charges the current rt::RunBudget
// for the elements it visits and the slots it allocates; the typed face is
// for game code and charges nothing.

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/ArrayBase.hpp"
#include "runtime/CastCache.hpp"
#include "runtime/Convert.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Traced.hpp"

namespace rt {

template <class T>
class Array : public ArrayBase {
 public:
  // The object's own block is noted to a run budget where it is made; its
  // elements are charged by the operations that add them.
  Array() { RunBudget::noteObject(sizeof(Array)); }
  explicit Array(std::vector<T> v) : items_(std::move(v)) { RunBudget::noteObject(sizeof(Array)); }
  Array(std::initializer_list<T> v) : items_(v) { RunBudget::noteObject(sizeof(Array)); }
  ~Array() override { RunBudget::releaseMemory(RunBudget::heapBytes(sizeof(Array)) + storageBytes()); }

  // --- typed access -------------------------------------------------------
  int32_t length() const override { return static_cast<int32_t>(items_.size()); }
  // Element i; past the end the element type's zero (0, false, null).
  T get(int32_t i) const { return inside(i) ? items_[static_cast<size_t>(i)] : T(); }
  // Writes element i, growing the array (new slots hold zero) as needed;
  // negative indices are ignored.
  void set(int32_t i, T v) {
    if (i < 0) return;
    if (static_cast<size_t>(i) >= items_.size()) items_.resize(static_cast<size_t>(i) + 1);
    items_[static_cast<size_t>(i)] = std::move(v);
  }
  // Appends; returns the new length.
  int32_t push(T v) {
    items_.push_back(std::move(v));
    return length();
  }
  // Removes and returns the last element (zero when empty).
  T pop() {
    if (items_.empty()) return T();
    T v = std::move(items_.back());
    items_.pop_back();
    return v;
  }
  // Removes and returns the first element (zero when empty).
  T shift() {
    if (items_.empty()) return T();
    T v = std::move(items_.front());
    items_.erase(items_.begin());
    return v;
  }
  void unshift(T v) { items_.insert(items_.begin(), std::move(v)); }
  void insert(int32_t pos, T v) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(insertPos(items_.size(), pos)), std::move(v));
  }
  // Removes the first element equal to v.
  bool remove(const T& v) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == v) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }
  int32_t indexOf(const T& v, int32_t from = 0) const {
    for (size_t i = indexFrom(items_.size(), from); i < items_.size(); ++i)
      if (items_[i] == v) return static_cast<int32_t>(i);
    return -1;
  }
  int32_t lastIndexOf(const T& v, std::optional<int32_t> from = std::nullopt) const {
    for (std::ptrdiff_t i = lastIndexFrom(items_.size(), from.value_or(length() - 1)); i >= 0; --i)
      if (items_[static_cast<size_t>(i)] == v) return static_cast<int32_t>(i);
    return -1;
  }
  bool contains(const T& v) const { return indexOf(v) >= 0; }
  Ref<Array<T>> splice(int32_t pos, int32_t len) {
    Range r = spliceRange(items_.size(), pos, len);
    auto out = make<Array<T>>(std::vector<T>(std::make_move_iterator(items_.begin() + diff(r.begin)),
                                             std::make_move_iterator(items_.begin() + diff(r.end))));
    items_.erase(items_.begin() + diff(r.begin), items_.begin() + diff(r.end));
    return out;
  }
  Ref<Array<T>> slice(int32_t pos, std::optional<int32_t> end = std::nullopt) const {
    Range r = sliceRange(items_.size(), pos, end);
    return make<Array<T>>(std::vector<T>(items_.begin() + diff(r.begin), items_.begin() + diff(r.end)));
  }
  Ref<Array<T>> concat(const Ref<Array<T>>& other) const {
    std::vector<T> v = items_;
    v.insert(v.end(), other->items_.begin(), other->items_.end());
    return make<Array<T>>(std::move(v));
  }
  Ref<Array<T>> copy() const { return make<Array<T>>(items_); }
  void reverse() override { std::reverse(items_.begin(), items_.end()); }
  // Stable sort by cmp(const T&, const T&) -> negative/0/positive.
  template <class Cmp>
  void sort(Cmp cmp) {
    std::vector<T> snap = items_;
    auto order = stableOrderBy(snap.size(), [&](size_t a, size_t b) { return cmp(snap[a], snap[b]) < 0; });
    assignOrder(std::move(snap), order);
  }
  void resize(int32_t n) override { items_.resize(n > 0 ? static_cast<size_t>(n) : 0); }
  void resizeDyn(int32_t n) override {
    Room room(*this, n > 0 ? static_cast<size_t>(n) : 0);
    if (n > length()) RunBudget::chargeWork(static_cast<int64_t>(n) - length(), 16);
    resize(n);
  }
  // The elements for which pred(const T&) is true.
  template <class Pred>
  Ref<Array<T>> filter(Pred pred) const {
    auto out = make<Array<T>>();
    for (const T& v : items_)
      if (pred(v)) out->items_.push_back(v);
    return out;
  }
  // f applied to each element, as an array of f's result type.
  template <class F>
  auto map(F f) const {
    using R = Plain<std::invoke_result_t<F&, const T&>>;
    auto out = make<Array<R>>();
    out->items().reserve(items_.size());
    for (const T& v : items_) out->items().push_back(f(v));
    return out;
  }

  std::vector<T>& items() noexcept { return items_; }
  const std::vector<T>& items() const noexcept { return items_; }
  // Unchecked element access (vector<bool> hands out proxies, hence the types).
  typename std::vector<T>::reference operator[](size_t i) { return items_[i]; }
  typename std::vector<T>::const_reference operator[](size_t i) const { return items_[i]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  size_t size() const noexcept { return items_.size(); }

  // --- dynamic face -------------------------------------------------------
  Dynamic getDyn(int32_t i) const override {
    if (!inside(i)) return outside();
    return toDynamic<T>(items_[static_cast<size_t>(i)]);
  }
  // Writing at or past the end fills the new slots: their storage is
  // charged, then a step per 16 of them, before the array grows (memory
  // first, so a write past both limits reports the allowance).
  void setDyn(int32_t i, const Dynamic& v) override {
    if (i < 0 || static_cast<size_t>(i) < items_.size()) return set(i, fromDynamic<T>(v));
    Room room(*this, static_cast<size_t>(i) + 1);
    RunBudget::chargeWork(static_cast<int64_t>(i) + 1 - length(), 16);
    set(i, fromDynamic<T>(v));
  }
  void pushDyn(const Dynamic& v) override {
    Room room(*this, items_.size() + 1);
    push(fromDynamic<T>(v));
  }
  Dynamic popDyn() override { return items_.empty() ? Dynamic() : toDynamic<T>(pop()); }
  Dynamic shiftDyn() override {
    RunBudget::chargeWork(length(), 16);
    return items_.empty() ? Dynamic() : toDynamic<T>(shift());
  }
  void unshiftDyn(const Dynamic& v) override {
    RunBudget::chargeWork(length(), 16);
    Room room(*this, items_.size() + 1);
    unshift(fromDynamic<T>(v));
  }
  void insertDyn(int32_t pos, const Dynamic& v) override {
    RunBudget::chargeWork(length(), 16);
    Room room(*this, items_.size() + 1);
    insert(pos, fromDynamic<T>(v));
  }
  bool removeDyn(const Dynamic& v) override {
    // Found or not, the elements are all visited (or moved down).
    RunBudget::chargeWork(length(), kComparesPerStep);
    for (size_t i = 0; i < items_.size(); ++i)
      if (equalsDyn(items_[i], v)) {
        items_.erase(items_.begin() + diff(i));
        return true;
      }
    return false;
  }
  int32_t indexOfDyn(const Dynamic& v, int32_t from) const override {
    const size_t start = indexFrom(items_.size(), from);
    for (size_t i = start; i < items_.size(); ++i)
      if (equalsDyn(items_[i], v)) {
        RunBudget::chargeWork(static_cast<int64_t>(i - start), kComparesPerStep);
        return static_cast<int32_t>(i);
      }
    RunBudget::chargeWork(static_cast<int64_t>(items_.size() - std::min(start, items_.size())), kComparesPerStep);
    return -1;
  }
  int32_t lastIndexOfDyn(const Dynamic& v, int32_t from) const override {
    const std::ptrdiff_t start = lastIndexFrom(items_.size(), from);
    for (std::ptrdiff_t i = start; i >= 0; --i)
      if (equalsDyn(items_[static_cast<size_t>(i)], v)) {
        RunBudget::chargeWork(start - i, kComparesPerStep);
        return static_cast<int32_t>(i);
      }
    RunBudget::chargeWork(start + 1, kComparesPerStep);
    return -1;
  }
  Ref<ArrayBase> spliceDyn(int32_t pos, int32_t len) override {
    Range r = spliceRange(items_.size(), pos, len);
    RunBudget::chargeWorkAndMemory(length(), static_cast<int64_t>((r.end - r.begin) * sizeof(T)), 16);
    return splice(pos, len);
  }
  Ref<ArrayBase> sliceDyn(int32_t pos, std::optional<int32_t> end) const override {
    Range r = sliceRange(items_.size(), pos, end);
    RunBudget::chargeBlock(static_cast<int64_t>(r.end - r.begin), sizeof(T));
    return slice(pos, end);
  }
  Ref<ArrayBase> concatDyn(const Ref<ArrayBase>& other) const override {
    if (!other) throwNullReference();
    RunBudget::chargeBlock(static_cast<int64_t>(items_.size()) + other->length(), sizeof(T));
    if (auto* same = CastCache::cast<Array<T>>(other.get())) return concat(Ref<Array<T>>(same));
    std::vector<T> v = items_;
    for (int32_t i = 0, n = other->length(); i < n; ++i) v.push_back(fromDynamic<T>(other->getDyn(i)));
    return make<Array<T>>(std::move(v));
  }
  Ref<ArrayBase> copyDyn() const override {
    RunBudget::chargeBlock(static_cast<int64_t>(items_.size()), sizeof(T));
    return copy();
  }
  void sortDyn(const Dynamic& cmp) override {
    // Copying into the snapshot, its keys and the merge order (transient:
    // work only); the comparator calls charge their own steps.
    RunBudget::chargeWork(static_cast<int64_t>(items_.size()), 4);
    std::vector<T> snap = items_;
    std::vector<Dynamic> keys;
    keys.reserve(snap.size());
    for (const T& v : snap) keys.push_back(toDynamic<T>(v));
    auto order = stableOrder(keys, cmp);
    assignOrder(std::move(snap), order);
  }
  Ref<ArrayBase> filterDyn(const Dynamic& f) const override {
    auto out = make<Array<T>>();
    // Index loop with a copy per element: f may change this array.
    for (size_t i = 0; i < items_.size(); ++i) {
      T v = items_[i];
      Dynamic d = toDynamic<T>(v);
      if (callFunction(f, Args(&d, 1)).toBool()) {
        RunBudget::chargeMemory(sizeof(T));
        out->items_.push_back(std::move(v));
      }
    }
    return out;
  }

  // --- cycle collection ------------------------------------------------------
  // Arrays of Dynamic and of references report their elements; clearing
  // sets those to null and keeps the length (and a dynamic array's numbers
  // and strings).
  bool __holdsRefs() const override { return Traced<T>::strong || ArrayBase::__holdsRefs(); }
  void __traverse(Tracer& t) override {
    ArrayBase::__traverse(t);
    if constexpr (Traced<T>::strong)
      for (const T& v : items_) Traced<T>::visit(t, v);
  }
  void __clearRefs() override {
    ArrayBase::__clearRefs();
    if constexpr (Traced<T>::strong) {
      // The old elements are released after the array already holds nulls.
      std::vector<T> gone(items_.size());
      gone.swap(items_);
      if constexpr (std::is_same_v<T, Dynamic>)
        for (size_t i = 0; i < gone.size(); ++i)
          if (!gone[i].isObject()) items_[i] = std::move(gone[i]);
    }
  }

  // Scripts hand arrays to typed fields; an array of another element type is
  // converted element by element into a new array.
  static Ref<Array<T>> convertFrom(const Dynamic& d) {
    Object* o = d.object();
    if (!o || o->__kind() != ObjKind::Array) return nullptr;
    if (auto* same = CastCache::cast<Array<T>>(o)) return Ref<Array<T>>(same);
    auto* src = static_cast<ArrayBase*>(o);
    auto out = make<Array<T>>();
    for (int32_t i = 0, n = src->length(); i < n; ++i) out->push(fromDynamic<T>(src->getDyn(i)));
    return out;
  }

 private:
  // What the storage takes: the heap block of its capacity. Arrays are
  // charged for their capacity, slack included, so one grown by doubling
  // costs what it holds.
  int64_t storageBytes() const noexcept {
    return RunBudget::heapBytes(static_cast<int64_t>(items_.capacity() * sizeof(T)));
  }
  // Growth to `n` elements through the dynamic face: the most the storage
  // can grow to (twice the length, or n) is charged before it grows, and
  // what it did not take is given back after.
  class Room {
   public:
    Room(Array& a, size_t n) : a_(a) {
      if (n <= a.items_.capacity() || !RunBudget::current()) return;
      const int64_t before = a.storageBytes();
      most_ = RunBudget::heapBytes(static_cast<int64_t>(std::max(n, 2 * a.items_.size()) * sizeof(T)));
      RunBudget::chargeMemory(most_ - before);
      armed_ = true;
    }
    ~Room() {
      if (!armed_) return;
      const int64_t now = a_.storageBytes();
      if (now < most_)
        RunBudget::releaseMemory(most_ - now);
      else
        RunBudget::noteMemory(now - most_);
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

   private:
    Array& a_;
    int64_t most_ = 0;
    bool armed_ = false;
  };

  // Elements compared per step charged by the searches.
  static constexpr int64_t kComparesPerStep = 32;
  static std::ptrdiff_t diff(size_t i) { return static_cast<std::ptrdiff_t>(i); }
  bool inside(int32_t i) const { return i >= 0 && static_cast<size_t>(i) < items_.size(); }
  static Dynamic outside() {
    if constexpr (std::is_arithmetic_v<T>) return toDynamic<T>(T());
    return Dynamic();
  }
  static bool equalsDyn(const T& a, const Dynamic& b) {
    if constexpr (std::is_same_v<T, Dynamic>)
      return a == b;
    else
      return toDynamic<T>(a) == b;
  }
  void assignOrder(std::vector<T>&& snap, const std::vector<size_t>& order) {
    std::vector<T> out;
    out.reserve(std::max(snap.size(), items_.capacity()));  // the capacity charged stays
    for (size_t i : order) out.push_back(std::move(snap[i]));
    items_ = std::move(out);
  }
  std::vector<T> items_;
};

using DynArray = Array<Dynamic>;

template <class T>
Ref<Array<T>> makeArray(std::initializer_list<T> v = {}) {
  return make<Array<T>>(v);
}

// Sets the length of a game array, padding with zero (0, false, null) or
// cutting off the tail.
template <class T>
void resizeArray(const Ref<Array<T>>& a, int32_t n) {
  a->resize(n);
}

}  // namespace rt
