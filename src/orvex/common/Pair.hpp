#pragma once
// Two values of any kind.

#include <utility>

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Pair : public rt::Object {
 public:
  Pair() = default;
  Pair(rt::Dynamic first, rt::Dynamic second) : first(std::move(first)), second(std::move(second)) {}

  rt::Dynamic first;
  rt::Dynamic second;

  RT_CLASS(Pair)
};

}  // namespace orvex::common
