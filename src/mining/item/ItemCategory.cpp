#include "mining/item/ItemCategory.hpp"

#include "runtime/Trace.hpp"

namespace mining::item {

rt::Ref<rt::StringMap<rt::Ref<ItemCategory>>> ItemCategory::categories;

ItemCategory::ItemCategory(const rt::Ref<rt::Xml>& xml) : xml(xml) {
  if (xml) id = xml->get("id");
}

rt::Ref<ItemCategory> ItemCategory::load(const rt::Ref<rt::Xml>& xml) {
  auto c = rt::make<ItemCategory>(xml);
  if (!categories) categories = rt::make<rt::StringMap<rt::Ref<ItemCategory>>>();
  if (categories->exists(c->id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Item Type: ") + c->id));
  categories->set(c->id, c);
  return c;
}

rt::Ref<ItemCategory> ItemCategory::get(const rt::String& id) {
  return categories && !id.isNull() ? categories->get(id) : nullptr;
}

void ItemCategory::reset() { categories = nullptr; }

}  // namespace mining::item

RT_REGISTER(mining::item::ItemCategory, "com.tamsinvoll.mining.item.ItemCategory", rt::Object)
void mining::item::ItemCategory::__reflect(rt::ClassBuilder<ItemCategory>& b) {
  b.ctor<rt::Ref<rt::Xml>>()
      .field("id", &ItemCategory::id)
      .field("xml", &ItemCategory::xml)
      .staticField("categories", &ItemCategory::categories)
      .staticMethod("load", &ItemCategory::load)
      .staticMethod("get", &ItemCategory::get)
      .staticMethod("reset", &ItemCategory::reset);
}
