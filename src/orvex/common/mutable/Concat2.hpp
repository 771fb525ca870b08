#pragma once
// Two observable values' texts joined with a delimiter: a ListMutable of [a, b].

#include "orvex/common/mutable/ListMutable.hpp"

namespace orvex::common::mutables {

class Concat2 : public ListMutable {
 public:
  RT_CLASS(Concat2)

  Concat2(rt::Ref<Mutable> a, rt::Ref<Mutable> b, rt::String delim = "");
};

}  // namespace orvex::common::mutables
