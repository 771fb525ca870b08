/*
 * Gives scripts their array methods and holds the index arithmetic shared by the element types.
 * Methods needing default arguments, an up-front charge or a different return value go through the
 * small script functions, which read raw arguments and forward to the virtual members; the others
 * are bound directly. Walking and mapping go through length and getDyn, so they work for typed and
 * dynamic arrays alike. The range helpers compute in 64 bits, so adding a length to a position
 * cannot overflow, and return half-open ranges.
 */
#include "runtime/ArrayBase.hpp"

#include <algorithm>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/TextForm.hpp"

namespace rt {

namespace {

// Walks an array live, so elements pushed while walking are seen.
class ArrayLiveIterator : public Object {
 public:
  explicit ArrayLiveIterator(Ref<ArrayBase> a) : a_(std::move(a)) {}
  bool hasNext() { return pos_ < a_->length(); }
  Dynamic next() { return a_->getDyn(pos_++); }
  bool __holdsRefs() const override { return true; }
  void __traverse(Tracer& t) override {
    Object::__traverse(t);
    t.visit(a_);
  }
  void __clearRefs() override {
    Object::__clearRefs();
    // The reference moves into a local first, so a_ is already empty if dropping the array runs
    // further code.
    Ref<ArrayBase> gone = std::move(a_);
  }
  RT_CLASS(ArrayLiveIterator)
 private:
  Ref<ArrayBase> a_;
  int32_t pos_ = 0;
};

Dynamic scriptPush(ArrayBase& a, Args x) {
  a.pushDyn(arg(x, 0));
  return a.length();
}
Dynamic scriptIndexOf(ArrayBase& a, Args x) {
  return a.indexOfDyn(arg(x, 0), arg(x, 1).isNull() ? 0 : arg(x, 1).toInt());
}
Dynamic scriptLastIndexOf(ArrayBase& a, Args x) {
  // The default start is the last index; on an empty array that is -1, which lastIndexFrom keeps
  // as -1.
  return a.lastIndexOfDyn(arg(x, 0), arg(x, 1).isNull() ? a.length() - 1 : arg(x, 1).toInt());
}
// Growing costs the storage it grows and a step per 16 new slots.
Dynamic scriptResize(ArrayBase& a, Args x) {
  a.resizeDyn(arg(x, 0).toInt());
  return Dynamic();
}
Dynamic scriptMap(ArrayBase& a, Args x) {
  // Charged before mapping starts, since the result holds one Dynamic per element whatever the
  // source's element type.
  RunBudget::chargeItems(a.length(), sizeof(Dynamic));
  return a.mapDyn(arg(x, 0));
}
Dynamic scriptSlice(ArrayBase& a, Args x) {
  // An absent end stays distinct from 0: slice(2) runs to the end, slice(2, 0) is empty.
  std::optional<int32_t> end;
  if (!arg(x, 1).isNull()) end = arg(x, 1).toInt();
  return a.sliceDyn(arg(x, 0).toInt(), end);
}

}  // namespace

RT_REGISTER(ArrayLiveIterator, "rt.ArrayIterator", Object)
void ArrayLiveIterator::__reflect(ClassBuilder<ArrayLiveIterator>& b) {
  b.method("hasNext", &ArrayLiveIterator::hasNext).method("next", &ArrayLiveIterator::next);
}

String ArrayBase::toString() { return TextForm::of(*this); }

String ArrayBase::join(const String& sep) const { return TextForm::join(*this, sep); }

Ref<Array<Dynamic>> ArrayBase::mapDyn(const Dynamic& f) const {
  auto out = make<Array<Dynamic>>();
  // The length is read again on each pass because f may grow or shrink the array.
  for (int32_t i = 0; i < length(); ++i) {
    Dynamic v = getDyn(i);
    out->push(callFunction(f, Args(&v, 1)));
  }
  return out;
}

// The iterator holds a counted reference, so the array outlives a walk even if the script drops
// it.
Ref<Object> ArrayBase::iterator() { return make<ArrayLiveIterator>(Ref<ArrayBase>(this)); }

// --- index arithmetic -----------------------------------------------------------

ArrayBase::Range ArrayBase::spliceRange(size_t length, int32_t pos, int32_t len) {
  auto n = static_cast<int64_t>(length);
  int64_t p = pos, l = len;
  // A negative len or a start past the end removes nothing. With length 5, (-2, 9) gives p = 3, l
  // cut to 2, so the range is 3..5.
  if (l < 0 || p > n) return {length, length};
  if (p < 0) p = std::max<int64_t>(0, n + p);
  if (p + l > n) l = n - p;
  return {static_cast<size_t>(p), static_cast<size_t>(p + l)};
}

ArrayBase::Range ArrayBase::sliceRange(size_t length, int32_t pos, std::optional<int32_t> end) {
  auto n = static_cast<int64_t>(length);
  int64_t p = pos, e = end.value_or(static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
  if (p < 0) p = std::max<int64_t>(0, n + p);
  // An end still negative after this falls below p and yields the empty range. With length 5, (1,
  // -1) gives 1..4, while (1, -7) gives e = -2 and nothing.
  if (e < 0) e += n;
  e = std::min(e, n);
  if (p >= e) return {0, 0};
  return {static_cast<size_t>(p), static_cast<size_t>(e)};
}

size_t ArrayBase::insertPos(size_t length, int32_t pos) {
  auto n = static_cast<int64_t>(length);
  int64_t p = pos;
  if (p < 0) p = std::max<int64_t>(0, n + p);
  return static_cast<size_t>(std::min(p, n));
}

size_t ArrayBase::indexFrom(size_t length, int32_t from) {
  auto n = static_cast<int64_t>(length);
  int64_t f = from;
  if (f < 0) f = std::max<int64_t>(0, n + f);
  return static_cast<size_t>(f);
}

std::ptrdiff_t ArrayBase::lastIndexFrom(size_t length, int32_t from) {
  auto n = static_cast<int64_t>(length);
  int64_t f = from;
  if (f >= n) f = n - 1;
  // Also reached on an empty array, where f is -1 and adding 0 leaves it so. With length 5, 9
  // becomes 4, -2 becomes 3 and -7 ends as -1.
  if (f < 0) f += n;
  return static_cast<std::ptrdiff_t>(f < 0 ? -1 : f);
}

std::vector<size_t> ArrayBase::stableOrder(const std::vector<Dynamic>& keys, const Dynamic& cmp) {
  return stableOrderBy(keys.size(), [&](size_t a, size_t b) {
    Dynamic pair[2] = {keys[a], keys[b]};
    // Only a negative result puts the later key first, so 0 keeps the original order.
    return callFunction(cmp, Args(pair, 2)).toInt() < 0;
  });
}

RT_REGISTER(ArrayBase, "Array", Object)
void ArrayBase::__reflect(ClassBuilder<ArrayBase>& b) {
  // `new Array()` in scripts makes a dynamic array.
  b.ctorRaw([](Args) -> Ref<Object> { return make<Array<Dynamic>>(); })
      .property("length", &ArrayBase::length, nullptr)
      .rawMethod("push", &scriptPush, 1)
      .method("pop", &ArrayBase::popDyn)
      .method("shift", &ArrayBase::shiftDyn)
      .method("unshift", &ArrayBase::unshiftDyn)
      .method("insert", &ArrayBase::insertDyn)
      .method("remove", &ArrayBase::removeDyn)
      .rawMethod("indexOf", &scriptIndexOf, 2)
      .rawMethod("lastIndexOf", &scriptLastIndexOf, 2)
      .method("contains", &ArrayBase::containsDyn)
      .method("splice", &ArrayBase::spliceDyn)
      .rawMethod("slice", &scriptSlice, 2)
      .method("concat", &ArrayBase::concatDyn)
      .method("copy", &ArrayBase::copyDyn)
      .method("join", &ArrayBase::join)
      .method("reverse", &ArrayBase::reverse)
      .method("sort", &ArrayBase::sortDyn)
      .rawMethod("resize", &scriptResize, 1)
      .method("iterator", &ArrayBase::iterator)
      .method("toString", &ArrayBase::toString)
      .method("filter", &ArrayBase::filterDyn)
      .rawMethod("map", &scriptMap, 1);
}

}  // namespace rt
