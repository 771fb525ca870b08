#pragma once
// The script face of every array, typed or dynamic. Scripts reach these
// members by name (class "Array"); Array<T> implements the element-level
// operations, converting values to and from its element type.
//
// Index rules (shared by every element type):
// - reading past the end (or at a negative index) gives null, 0 for number
//   arrays; writing at or past the end grows the array (new slots zero/null);
//   writing at a negative index does nothing.
// - insert(pos): a negative pos counts from the end (length + pos), clamped
//   to 0..length.
// - splice(pos, len) / slice(pos, end): negative positions count from the
//   end; everything is clamped to the array.
// - indexOf(v, from) / lastIndexOf(v, from): a negative start counts from
//   the end; elements are compared with Dynamic ==, so 1 finds 1.0.
// - pop()/shift() on an empty array give null.
// - sort(cmp): stable; cmp(a, b) returns an Int (negative, 0, positive). The
//   array is sorted as a copy and assigned at the end, so a comparator that
//   throws (or changes the array) leaves it as it was.
// - callbacks (sort, filter, map) may change the array; element access stays
//   bounds-checked throughout.

#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace rt {

template <class T>
class Array;

class ArrayBase : public Object {
 public:
  ObjKind __kind() const override { return ObjKind::Array; }

  // --- element-level operations (Array<T> implements them) ------------------
  virtual int32_t length() const = 0;
  virtual Dynamic getDyn(int32_t index) const = 0;
  virtual void setDyn(int32_t index, const Dynamic& v) = 0;
  virtual void pushDyn(const Dynamic& v) = 0;
  virtual Dynamic popDyn() = 0;
  virtual Dynamic shiftDyn() = 0;
  virtual void unshiftDyn(const Dynamic& v) = 0;
  virtual void insertDyn(int32_t pos, const Dynamic& v) = 0;
  // Removes the first element equal to v; false when there is none.
  virtual bool removeDyn(const Dynamic& v) = 0;
  virtual int32_t indexOfDyn(const Dynamic& v, int32_t from) const = 0;
  virtual int32_t lastIndexOfDyn(const Dynamic& v, int32_t from) const = 0;
  // The removed elements, as an array of this array's type.
  virtual Ref<ArrayBase> spliceDyn(int32_t pos, int32_t len) = 0;
  virtual Ref<ArrayBase> sliceDyn(int32_t pos, std::optional<int32_t> end) const = 0;
  // This array's elements followed by other's (converted), as a new array of
  // this array's type. A null other throws "Null Object Reference".
  virtual Ref<ArrayBase> concatDyn(const Ref<ArrayBase>& other) const = 0;
  virtual Ref<ArrayBase> copyDyn() const = 0;
  virtual void reverse() = 0;
  virtual void sortDyn(const Dynamic& cmp) = 0;
  // Sets the length; new slots hold zero/null. Negative n counts as 0.
  virtual void resize(int32_t n) = 0;
  // resize from scripts: the storage it grows and a step per 16 new slots
  // are charged to the run first.
  virtual void resizeDyn(int32_t n) { resize(n); }
  // The elements for which f returns true, as a new array of this array's type.
  virtual Ref<ArrayBase> filterDyn(const Dynamic& f) const = 0;

  // --- operations over the element face --------------------------------------
  bool containsDyn(const Dynamic& v) const { return indexOfDyn(v, 0) >= 0; }
  // f applied to each element; the results as an Array<Dynamic>.
  Ref<Array<Dynamic>> mapDyn(const Dynamic& f) const;
  // The elements' text forms (strings unquoted) joined by sep.
  String join(const String& sep) const;
  // A live iterator (hasNext/next): elements pushed while walking are seen.
  Ref<Object> iterator();
  // "[a,b]" with strings unquoted; an array met again inside itself prints "[...]".
  String toString() override;

  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<ArrayBase>& b);

 protected:
  // Index arithmetic shared by every element type.
  struct Range {
    size_t begin, end;
  };
  static Range spliceRange(size_t length, int32_t pos, int32_t len);
  static Range sliceRange(size_t length, int32_t pos, std::optional<int32_t> end);
  static size_t insertPos(size_t length, int32_t pos);
  static size_t indexFrom(size_t length, int32_t from);            // may be >= length
  static std::ptrdiff_t lastIndexFrom(size_t length, int32_t from);  // may be -1
  // A stable order of the keys under the comparator function value cmp
  // (a merge sort that stays in bounds whatever cmp returns).
  static std::vector<size_t> stableOrder(const std::vector<Dynamic>& keys, const Dynamic& cmp);
  // The same over a C++ "a before b" predicate on indices.
  template <class Less>
  static std::vector<size_t> stableOrderBy(size_t n, Less less);
};

template <class Less>
std::vector<size_t> ArrayBase::stableOrderBy(size_t n, Less less) {
  std::vector<size_t> a(n), b(n);
  for (size_t i = 0; i < n; ++i) a[i] = i;
  // Bottom-up merge: runs of width w in `a` merge into `b`; on ties the left
  // run goes first, which keeps equal elements in their order.
  for (size_t w = 1; w < n; w *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * w) {
      size_t mid = lo + w < n ? lo + w : n;
      size_t hi = lo + 2 * w < n ? lo + 2 * w : n;
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) b[k++] = less(a[j], a[i]) ? a[j++] : a[i++];
      while (i < mid) b[k++] = a[i++];
      while (j < hi) b[k++] = a[j++];
    }
    a.swap(b);
  }
  return a;
}

}  // namespace rt
