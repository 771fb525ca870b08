#include "mining/item/ItemMutable.hpp"

namespace mining::item {

ItemMutable::ItemMutable(rt::Ref<orvex::common::mutables::Mutable> text, rt::String fallback)
    : text(std::move(text)), fallback(std::move(fallback)) {}

rt::Dynamic ItemMutable::getValue() {
  rt::Dynamic v = text ? text->get() : rt::Dynamic();
  if (v.isNull() || (v.isString() && v.rawString().empty())) return rt::Dynamic(fallback);
  return v;
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemMutable, "com.tamsinvoll.mining.item.ItemMutable", orvex::common::mutables::Mutable)
void mining::item::ItemMutable::__reflect(rt::ClassBuilder<ItemMutable>& b) {
  b.ctor<rt::Ref<orvex::common::mutables::Mutable>, rt::String>()
      .field("text", &ItemMutable::text)
      .field("fallback", &ItemMutable::fallback);
}
