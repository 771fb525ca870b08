/*
 * Builds the registry of item categories from XML nodes, one load call per category, and keeps the
 * same objects in two views: a map by id and an array in display order. A registered category's
 * index is its place in that array, so an insertion renumbers what lies behind it. A repeated id
 * changes the existing object, so references to it held elsewhere see the new data. After reset
 * the next load starts a fresh registry.
 */
#include "mining/item/ItemCategory.hpp"

#include "runtime/Trace.hpp"

namespace mining::item {

// The built-ins carry fixed indexes, 999 and 998, which are not places in type_array. A loaded
// node with the id "vehicle" registers a separate object and leaves VEHICLE as it is.
rt::Ref<ItemCategory> ItemCategory::none =
    rt::make<ItemCategory>(999, rt::String(), rt::String(), rt::String(), false, true, false);
rt::Ref<ItemCategory> ItemCategory::VEHICLE =
    rt::make<ItemCategory>(998, rt::String("vehicle"), rt::String("vehicle.ico"), rt::String(), true, true, false);
rt::Ref<rt::StringMap<rt::Ref<ItemCategory>>> ItemCategory::types;
rt::Ref<rt::Array<rt::Ref<ItemCategory>>> ItemCategory::type_array;
rt::Ref<ItemCategory> ItemCategory::default_type;

ItemCategory::ItemCategory(int32_t index, rt::String id, rt::String icon, rt::String action, bool canStore,
                           bool showCount, bool syncPlayers)
    : index(index),
      id(std::move(id)),
      syncPlayers(syncPlayers),
      icon(std::move(icon)),
      action(std::move(action)),
      canStore(canStore),
      showCount(showCount) {}

namespace {

// A missing attribute counts as true, and so does a text such as "0"; only "false" turns the flag
// off.
bool unlessFalse(const rt::Ref<rt::Xml>& xml, const char* name) {
  const rt::String v = xml->get(rt::String(name));
  return v.isNull() || !(v == "false");
}

bool onlyTrue(const rt::Ref<rt::Xml>& xml, const char* name) {
  const rt::String v = xml->get(rt::String(name));
  return !v.isNull() && v == "true";
}

}  // namespace

void ItemCategory::load(const rt::Ref<rt::Xml>& xml) {
  if (!xml) return;
  if (!type_array) type_array = rt::make<rt::Array<rt::Ref<ItemCategory>>>();
  if (!types) types = rt::make<rt::StringMap<rt::Ref<ItemCategory>>>();
  const rt::String id = xml->get(rt::String("id"));
  const rt::String icon = xml->get(rt::String("icon"));
  const rt::String action = xml->get(rt::String("action"));
  const bool canStore = unlessFalse(xml, "canStore");
  const bool showCount = unlessFalse(xml, "showCount");
  const bool syncPlayers = onlyTrue(xml, "syncPlayers");
  rt::Ref<ItemCategory> category = types->get(id);
  if (category) {
    RT_TRACE(rt::Dynamic(rt::String("Overwrite Item Type: ") + id));
    // The index stays, so an overwrite ignores "before" and cannot move the category. An attribute
    // left out of the new node falls back to its default instead of keeping the earlier value.
    category->icon = icon;
    category->action = action;
    category->canStore = canStore;
    category->showCount = showCount;
    category->syncPlayers = syncPlayers;
  } else {
    category = rt::make<ItemCategory>(type_array->length(), id, icon, action, canStore, showCount, syncPlayers);
    int32_t at = -1;
    const rt::String before = xml->get(rt::String("before"));
    // Finds only categories loaded earlier; an unknown id leaves -1, and the new category goes to
    // the end.
    if (!before.isNull())
      if (rt::Ref<ItemCategory> next = types->get(before)) at = type_array->indexOf(next);
    if (at >= 0) {
      type_array->insert(at, category);
      // With A, B, C and a new one before B, at is 1: the new one's index goes from 3 to 1, B gets
      // 2 and C gets 3.
      for (int32_t i = at; i < type_array->length(); ++i) type_array->get(i)->index = i;
    } else {
      type_array->push(category);
    }
    types->set(id, category);
  }
  if (onlyTrue(xml, "default")) default_type = category;
}

void ItemCategory::reset() {
  types = nullptr;
  type_array = nullptr;
  default_type = nullptr;
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemCategory, "com.tamsinvoll.mining.item.ItemCategory", rt::Object)
void mining::item::ItemCategory::__reflect(rt::ClassBuilder<ItemCategory>& b) {
  b.ctor<int32_t, rt::String, rt::String, rt::String, bool, bool, bool>()
      .field("index", &ItemCategory::index)
      .field("id", &ItemCategory::id)
      .field("syncPlayers", &ItemCategory::syncPlayers)
      .field("icon", &ItemCategory::icon)
      .field("action", &ItemCategory::action)
      .field("canStore", &ItemCategory::canStore)
      .field("showCount", &ItemCategory::showCount)
      .staticField("none", &ItemCategory::none)
      .staticField("VEHICLE", &ItemCategory::VEHICLE)
      .staticField("types", &ItemCategory::types)
      .staticField("type_array", &ItemCategory::type_array)
      .staticField("default_type", &ItemCategory::default_type)
      .staticMethod("load", &ItemCategory::load)
      .staticMethod("reset", &ItemCategory::reset);
}
