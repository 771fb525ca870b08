#pragma once
// Elements kept in ascending order of a floating-point sort value given by a
// function value (a null result counts as 0); positions are found by
// bisection. There is no removal: users read, shift or splice `array`
// directly and keep it in order themselves.
//
// lower_bound on a run of equal values returns the position of whichever of
// them the bisection meets first, not necessarily the first of the run (on
// [5, 5, 5, 5] for 5 it returns 2), so an element inserted with an equal
// value goes somewhere within the run.

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class SortedArray : public rt::Object {
 public:
  SortedArray() : array(rt::make<rt::Array<rt::Dynamic>>()) {}
  explicit SortedArray(rt::Dynamic getSortValue)
      : array(rt::make<rt::Array<rt::Dynamic>>()), getSortValue(std::move(getSortValue)) {}

  rt::Ref<rt::Array<rt::Dynamic>> array;  // ascending by sort value
  rt::Dynamic getSortValue;               // function of one element giving a float

  // Inserts o at lower_bound of its sort value.
  void insert(const rt::Dynamic& o);

  // A position in array for the value x (see the header comment). A null
  // array throws "Null Object Reference".
  static int32_t lower_bound(const rt::Ref<rt::ArrayBase>& array, double x, const rt::Dynamic& getSortValue);
  // o's own getSortValue() as a float (0 for null): the sort-value function
  // for elements that know their own.
  static double sortableValue(const rt::Dynamic& o);

  // The same bisection over a C++ vector with a C++ sort-value function.
  template <class T, class F>
  static int32_t lowerBound(const std::vector<T>& a, double x, F&& value) {
    int32_t first = 0;
    auto count = static_cast<int32_t>(a.size());
    while (count > 0) {
      int32_t step = count / 2;
      double v = value(a[static_cast<size_t>(first + step)]);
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

  RT_CLASS(SortedArray)
};

}  // namespace orvex::common
