#include "mining/item/ItemMutable.hpp"

namespace mining::item {

ItemMutable::ItemMutable(rt::Ref<orvex::common::mutables::Mutable> text, rt::String customName)
    : text(std::move(text)), customName(std::move(customName)) {}

rt::Dynamic ItemMutable::getValue() {
  if (customName.isNull() || customName.endsWith(rt::String("&"))) return text ? text->get() : rt::Dynamic();
  const int32_t amp = customName.indexOf(rt::String("&"));
  return rt::Dynamic(amp < 0 ? customName : customName.substring(amp + 1));
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemMutable, "com.tamsinvoll.mining.item.ItemMutable", orvex::common::mutables::Mutable)
void mining::item::ItemMutable::__reflect(rt::ClassBuilder<ItemMutable>& b) {
  b.ctor<rt::Ref<orvex::common::mutables::Mutable>, rt::String>()
      .field("text", &ItemMutable::text)
      .field("customName", &ItemMutable::customName);
}
