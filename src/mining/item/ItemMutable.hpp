#pragma once
// An item's display text as an observable value: the current text of the
// text it is made from, or the fallback when that text is null or empty.

#include "orvex/common/mutable/Mutable.hpp"

namespace mining::item {

class ItemMutable : public orvex::common::mutables::Mutable {
 public:
  RT_CLASS(ItemMutable)

  ItemMutable() = default;
  ItemMutable(rt::Ref<orvex::common::mutables::Mutable> text, rt::String fallback);

  rt::Ref<orvex::common::mutables::Mutable> text;
  rt::String fallback;

  rt::Dynamic getValue() override;
};

}  // namespace mining::item
