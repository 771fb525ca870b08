#pragma once
// An item's shown name as an observable value, made from an observable name
// text (the definition's language name) and the item's custom name (its
// parameter text, may be null): the name text's current text when the custom
// name is null or ends with "&", otherwise the custom name after its first
// "&" (all of it when it has none).

#include "orvex/common/mutable/Mutable.hpp"

namespace mining::item {

class ItemMutable : public orvex::common::mutables::Mutable {
 public:
  RT_CLASS(ItemMutable)

  ItemMutable() = default;
  ItemMutable(rt::Ref<orvex::common::mutables::Mutable> text, rt::String customName);

  rt::Ref<orvex::common::mutables::Mutable> text;
  rt::String customName;

  rt::Dynamic getValue() override;
};

}  // namespace mining::item
