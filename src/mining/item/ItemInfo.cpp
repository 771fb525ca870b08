#include "mining/item/ItemInfo.hpp"

#include "orvexfl/XmlAttr.hpp"

#include "tiles/Tile.hpp"

#include "mining/Registry.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

// ==== definition ====

rt::Ref<rt::StringMap<rt::Ref<ItemInfo>>> ItemInfo::items;

ItemInfo::ItemInfo(const rt::Ref<rt::Xml>& xml) : xml(xml) {
  if (xml) id = xml->get("id");
}

rt::String ItemInfo::get_attr(const rt::String& name) const { return xml ? xml->get(name) : rt::String(); }

rt::Ref<ItemInfo> ItemInfo::_get(const rt::String& id) {
  if (!items || id.isNull()) return nullptr;
  return items->get(id);
}

void ItemInfo::raiseMissing() {
  if (const rt::ClassInfo* main = rt::ClassInfo::byName("com.tamsinvoll.mining.Main")) {
    static const rt::Atom kError("error");
    rt::Dynamic cls(rt::Ref<rt::Object>(main->value()));
    if (rt::Reflect::hasField(cls, kError)) rt::Reflect::setField(cls, kError, rt::Dynamic(true));
  }
}

rt::Ref<ItemInfo> ItemInfo::get(const rt::String& id) {
  rt::Ref<ItemInfo> found = _get(id);
  if (!found && !id.isNull() && !id.empty()) {
    RT_TRACE(rt::Dynamic(rt::String("No Item found: ") + id));
    raiseMissing();
  }
  return found;
}

void ItemInfo::add(const rt::Ref<ItemInfo>& item) {
  Registry::store(items, item->id, item, "Overwrite Item: ");
}

rt::Ref<ItemInfo> ItemInfo::loadItem(const rt::Ref<rt::Xml>& xml) {
  auto item = rt::make<ItemInfo>(xml);
  add(item);
  return item;
}

bool ItemInfo::isPowered(const rt::String& id) {
  if (!items || id.isNull()) return false;
  const rt::Ref<ItemInfo>* item = items->find(id);
  if (!item || !*item) return false;
  const rt::String v = (*item)->get_attr(rt::String("powered"));
  return !v.isNull() && v == std::string_view("true");
}

void ItemInfo::reset() { items = nullptr; }

rt::Ref<platform::display::DisplayObject> ItemInfo::_createIcon(const rt::Dynamic& tile) {
  return tiles::Tile::makeIcon(tile);
}
// ==== end definition ====

// ==== parameters ====
// ==== end parameters ====

// ==== icons ====
// ==== end icons ====

// ==== modifiers ====
// ==== end modifiers ====

// ==== durability ====
int32_t ItemInfo::getDurability() {
  const rt::String d = get_attr(rt::String("durability"));
  return d.isNull() ? 0 : orvexfl::XmlAttr::parseInt(d);
}
// ==== end durability ====

// ==== actions ====
// ==== end actions ====

// ==== info ====
// ==== end info ====

// ==== effect-texts ====
// ==== end effect-texts ====

// ==== info-lines ====
// ==== end info-lines ====

}  // namespace mining::item

RT_REGISTER(mining::item::ItemInfo, "com.tamsinvoll.mining.item.ItemInfo", rt::Object)
void mining::item::ItemInfo::__reflect(rt::ClassBuilder<ItemInfo>& b) {
  // ==== reflect definition ====
  b.ctor<rt::Ref<rt::Xml>>()
      .field("id", &ItemInfo::id)
      .field("xml", &ItemInfo::xml)
      .staticField("items", &ItemInfo::items)
      .staticMethod("get", &ItemInfo::get)
      .staticMethod("_get", &ItemInfo::_get)
      .staticMethod("loadItem", &ItemInfo::loadItem)
      .staticMethod("reset", &ItemInfo::reset)
      .staticMethod("isPowered", &ItemInfo::isPowered)
      .staticMethod("_createIcon", &ItemInfo::_createIcon);
  // ==== end reflect definition ====
  // ==== reflect parameters ====
  // ==== end reflect parameters ====
  // ==== reflect icons ====
  // ==== end reflect icons ====
  // ==== reflect modifiers ====
  // ==== end reflect modifiers ====
  // ==== reflect durability ====
  b.method("getDurability", &ItemInfo::getDurability);
  // ==== end reflect durability ====
  // ==== reflect actions ====
  // ==== end reflect actions ====
  // ==== reflect info ====
  // ==== end reflect info ====
  // ==== reflect effect-texts ====
  // ==== end reflect effect-texts ====
  // ==== reflect info-lines ====
  // ==== end reflect info-lines ====
}
