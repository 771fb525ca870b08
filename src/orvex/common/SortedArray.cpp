#include "orvex/common/SortedArray.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

namespace orvex::common {

using rt::Dynamic;

namespace {

double sortValueOf(const Dynamic& fn, const Dynamic& o) {
  Dynamic arg[1] = {o};
  return rt::callFunction(fn, rt::Args(arg, 1)).toFloat();  // null gives 0
}

}  // namespace

void SortedArray::insert(const Dynamic& o) {
  double v = sortValueOf(getSortValue, o);
  rt::Ref<rt::Array<Dynamic>> a = array;
  int32_t p = lower_bound(a, v, getSortValue);
  a->insert(p, o);
}

int32_t SortedArray::lower_bound(const rt::Ref<rt::ArrayBase>& array, double x, const Dynamic& getSortValue) {
  rt::Ref<rt::ArrayBase> a = array;  // held: the sort-value function may replace the caller's field
  if (!a) rt::throwNullReference();
  int32_t first = 0;
  int32_t count = a->length();
  while (count > 0) {
    int32_t step = count / 2;
    // getDyn copies the element and reads null outside the array, so a
    // sort-value function that changes the array cannot make this fail.
    double v = sortValueOf(getSortValue, a->getDyn(first + step));
    if (x > v) {
      first += step + 1;
      count -= step + 1;
    } else if (x == v) {
      return first + step;
    } else {
      count = step;
    }
  }
  return first;
}

double SortedArray::sortableValue(const Dynamic& o) {
  static const rt::Atom name("getSortValue");
  if (o.isNull()) rt::throwNullReference();
  bool found = false;
  Dynamic v = rt::Reflect::callField(o, name, rt::Args(), &found);
  if (!found) rt::throwNullFunction();
  return v.toFloat();
}

RT_REGISTER(SortedArray, "com.tamsinvoll.orvex.common.SortedArray", rt::Object)
void SortedArray::__reflect(rt::ClassBuilder<SortedArray>& b) {
  b.ctor<Dynamic>()
      .field("array", &SortedArray::array)
      .field("getSortValue", &SortedArray::getSortValue)
      .method("insert", &SortedArray::insert)
      .staticMethod("lower_bound", &SortedArray::lower_bound)
      .staticMethod("sortableValue", &SortedArray::sortableValue);
}

}  // namespace orvex::common
