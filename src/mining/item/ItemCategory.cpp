#include "mining/item/ItemCategory.hpp"

#include "runtime/Trace.hpp"

namespace mining::item {

rt::Ref<rt::StringMap<rt::Ref<ItemCategory>>> ItemCategory::types;
rt::Ref<ItemCategory> ItemCategory::none;
rt::Ref<ItemCategory> ItemCategory::default_type;

ItemCategory::ItemCategory(const rt::Ref<rt::Xml>& xml) : xml(xml) {
  if (xml) id = xml->get("id");
}

rt::Ref<ItemCategory> ItemCategory::load(const rt::Ref<rt::Xml>& xml) {
  auto c = rt::make<ItemCategory>(xml);
  if (!types) types = rt::make<rt::StringMap<rt::Ref<ItemCategory>>>();
  if (types->exists(c->id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Item Type: ") + c->id));
  types->set(c->id, c);
  return c;
}

rt::Ref<ItemCategory> ItemCategory::get(const rt::String& id) {
  return types && !id.isNull() ? types->get(id) : nullptr;
}

void ItemCategory::reset() { types = nullptr; }

}  // namespace mining::item

RT_REGISTER(mining::item::ItemCategory, "com.tamsinvoll.mining.item.ItemCategory", rt::Object)
void mining::item::ItemCategory::__reflect(rt::ClassBuilder<ItemCategory>& b) {
  b.ctor<rt::Ref<rt::Xml>>()
      .field("id", &ItemCategory::id)
      .field("xml", &ItemCategory::xml)
      .staticField("types", &ItemCategory::types)
      .staticField("none", &ItemCategory::none)
      .staticField("default_type", &ItemCategory::default_type)
      .staticMethod("load", &ItemCategory::load)
      .staticMethod("get", &ItemCategory::get)
      .staticMethod("reset", &ItemCategory::reset);
}
