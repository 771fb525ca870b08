/*
 * Registers the counted record that carries its XML element, exposing that element as a field.
 */
#include "mining/item/ItemXmlCt.hpp"

RT_REGISTER(mining::item::ItemXmlCt, "com.tamsinvoll.mining.item.ItemXmlCt", mining::item::ItemCt)
void mining::item::ItemXmlCt::__reflect(rt::ClassBuilder<ItemXmlCt>& b) {
  b.ctor<rt::Ref<rt::Xml>, rt::Ref<ItemInfo>, int32_t>().field("xml", &ItemXmlCt::xml);
}
