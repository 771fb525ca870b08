#pragma once
// A constant observable value: holds what it was made with; update() does
// nothing (no event, the value stays). set() still stores and announces.

#include "orvex/common/mutable/Mutable.hpp"

namespace orvex::common::mutables {

class Static : public Mutable {
 public:
  RT_CLASS(Static)

  explicit Static(rt::Dynamic v) { value = std::move(v); }

  void update() override {}
};

}  // namespace orvex::common::mutables
