#include "mining/item/BaseInventory.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

namespace {

// An attribute read as an integer; absent or unreadable text is 0, and
// `present` tells whether the attribute exists.
int32_t intAttr(const rt::Ref<ItemInfo>& item, const char* name, bool* present = nullptr) {
  const rt::String text = item ? item->get_attr(rt::String(name)) : rt::String();
  if (present) *present = !text.isNull();
  if (text.isNull()) return 0;
  return rt::parseInt(text.view()).value_or(0);
}

// Item values stay clear of the record's 0xFFFE/0xFFFF markers.
int32_t clampValue(int32_t v) { return Item::clampValue(v); }

// Walks the entries (one per value and custom name) of a stack.
template <class F>
void eachEntry(const rt::Ref<ItemData>& stack, F&& f) {
  if (!stack) return;
  rt::Ref<ItemDataIterator> it = stack->getItemValues();
  while (it->hasNext()) {
    rt::Ref<ItemValueCt> e = it->next();
    if (e) f(e);
  }
}

}  // namespace

bool BaseInventory::addItems(const rt::Ref<ItemInfo>&, int32_t, int32_t, const rt::String&) { RT_ABSTRACT(); }

rt::Ref<ItemData> BaseInventory::getItem(const rt::Ref<ItemInfo>&) { RT_ABSTRACT(); }

rt::Ref<_Inventory::ItemIterator> BaseInventory::getItems(const rt::Ref<rt::Function>&, const rt::Ref<rt::Function>&) {
  RT_ABSTRACT();
}

bool BaseInventory::startsWith(const rt::String& name, const rt::String& prefix) {
  if (name.isNull()) return prefix.isNull();
  // No prefix: unnamed entries and names without an "&" after their first
  // character (a leading "&" alone hides nothing; "&a&b" carries parameters).
  if (prefix.isNull()) return name.indexOf(rt::String("&"), 1) < 0;
  return name.startsWith(prefix);
}

std::vector<rt::Ref<ItemValueCt>> BaseInventory::heldEntries() {
  std::vector<rt::Ref<ItemValueCt>> out;
  rt::Ref<_Inventory::ItemIterator> stacks = getItems();
  while (stacks->hasNext()) {
    rt::Ref<ItemData> stack = stacks->next();
    if (!stack) continue;
    rt::Ref<ItemDataIterator> it = stack->getItemValues();
    while (it->hasNext())
      if (rt::Ref<ItemValueCt> e = it->next(); e && e->item && e->count > 0) out.push_back(e);
  }
  return out;
}

int32_t BaseInventory::getItemCount(const rt::Ref<ItemInfo>& item) {
  rt::Ref<ItemData> stack = getItem(item);
  return stack ? stack->count : 0;
}

int32_t BaseInventory::getItemValueCount(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name) {
  rt::Ref<ItemData> stack = getItem(item);
  return stack ? stack->getValueCount(value, name) : 0;
}

int32_t BaseInventory::getItemNameCount(const rt::Ref<ItemInfo>& item, const rt::String& prefix) {
  int64_t n = 0;
  eachEntry(getItem(item), [&](const rt::Ref<ItemValueCt>& e) {
    if (startsWith(e->name, prefix)) n += e->count;
  });
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

rt::Ref<Item> BaseInventory::selectItem(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name) {
  if (!item) return nullptr;
  rt::Ref<ItemData> stack = getItem(item);
  if (!stack) return nullptr;
  if (stack->getValueCount(value, name) > 0) return rt::make<Item>(item, value, name);
  // Otherwise the first entry that still holds an item: an entry listed with
  // count 0 stands for no item and is never handed out.
  rt::Ref<Item> out;
  eachEntry(stack, [&](const rt::Ref<ItemValueCt>& e) {
    if (!out && e->count > 0) out = rt::make<Item>(e->item, e->value, e->name);
  });
  return out;
}

rt::Ref<Item> BaseInventory::selectMaxValue(const rt::Ref<ItemInfo>& item, const rt::String& prefix) {
  rt::Ref<ItemValueCt> kept;
  eachEntry(getItem(item), [&](const rt::Ref<ItemValueCt>& e) {
    if (e->count < 1 || !startsWith(e->name, prefix)) return;
    if (!kept || e->value > kept->value) kept = e;
  });
  return kept ? rt::make<Item>(kept->item, kept->value, kept->name) : nullptr;
}

void BaseInventory::addItemCount(const rt::Ref<ItemInfo>& item, int32_t count) { addItems(item, count); }

bool BaseInventory::setItemCount(const rt::Ref<ItemInfo>& item, int32_t count) {
  return addItems(item, count - getItemCount(item));
}

void BaseInventory::addAll(const rt::Ref<Inventory>& other) {
  if (!other || !other->items) return;
  // Snapshot first: adding to itself must not walk what it adds.
  std::vector<rt::Ref<ItemValueCt>> entries;
  for (const auto& key : other->items->keys())
    if (rt::Ref<ItemData> stack = other->items->get(key))
      eachEntry(stack, [&](const rt::Ref<ItemValueCt>& e) { entries.push_back(e); });
  for (const auto& e : entries) addItems(e->item, e->count, e->value, e->name);
}

void BaseInventory::addIngredients(const rt::Ref<item::Recipe>& recipe, int32_t times) {
  if (!recipe || !recipe->requires_) return;
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items()) {
    if (!r || r->type != rt::String("item")) continue;
    if (rt::Ref<ItemInfo> info = ItemInfo::get(r->id)) addItems(info, r->count * times, 0, rt::String());
  }
}

void BaseInventory::changeValue(const rt::Ref<ItemInfo>& item, const rt::String& name, int32_t oldValue,
                                int32_t newValue) {
  bool hasDurability = false;
  const int32_t durability = intAttr(item, "durability", &hasDurability);
  if (!hasDurability) return;
  // Only an item that is held moves: a removal of an absent (value, name)
  // would otherwise take some other item of the stack.
  if (getItemValueCount(item, oldValue, name) < 1) return;
  newValue = clampValue(newValue);
  if (newValue >= durability && item->get_attr(rt::String("breakable")) != rt::String("false")) {
    addItems(item, -1, oldValue, name);
    rt::Ref<Item> shown = rt::make<Item>(item, oldValue, name);
    const rt::String label = rt::String("[color=ff2222]") + Item::getIconDisplay(item, name) + rt::String(" ") +
                             (shown->name ? shown->name->toString() : rt::String("")) + rt::String("[/color]");
    rt::Ref<orvex::common::MutableString> text = orvex::common::Lang::getText("common", "broken");
    // The template is the language text itself (its toString() is the text reference).
    const rt::String message =
        (text ? text->get().toString() : rt::String("")).replace(rt::String("{item}"), label);
    mining::seam::NoticeSink::notifyFormatted(message, 0xFFFFFF, static_cast<int32_t>(0xAA000000));
    if (rt::Ref<ItemInfo> broken = ItemInfo::get(item->get_attr(rt::String("broken")))) {
      bool hasValue = false;
      int32_t value = intAttr(item, "brokenValue", &hasValue);
      if (!hasValue) value = intAttr(broken, "durability");
      addItems(broken, 1, clampValue(value), name);
    }
    return;
  }
  addItems(item, -1, oldValue, name);
  addItems(item, 1, newValue, name);
}

namespace {

// How much of a requirement the inventory (and player) holds: items count
// against the inventory; other kinds report their own count.
int64_t heldAmount(const rt::Ref<npc::Requirement>& r, const rt::Ref<rt::Object>&, BaseInventory& inv) {
  if (r->type == rt::String("item")) return inv.getItemCount(ItemInfo::_get(r->id));
  return r->count;
}

}  // namespace

// The requirements of a recipe as (requirement, amount asked for one craft):
// item requirements that use up the same item are paid from one stock, so
// they are summed into the first of them (two lines of 3 and 2 planks ask
// for 5); every other requirement stands alone.
std::vector<std::pair<rt::Ref<npc::Requirement>, int64_t>> BaseInventory::pooledRequirements(
    const rt::Ref<item::Recipe>& recipe) {
  std::vector<std::pair<rt::Ref<npc::Requirement>, int64_t>> out;
  if (!recipe || !recipe->requires_) return out;
  static const rt::String kItem("item");
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items()) {
    if (!r) continue;
    const bool pooled = r->type == kItem && !r->keepsItems();
    auto same = std::find_if(out.begin(), out.end(), [&](const auto& e) {
      return pooled && e.first->type == kItem && !e.first->keepsItems() && e.first->id == r->id;
    });
    if (same != out.end())
      same->second += r->count;
    else
      out.emplace_back(r, r->count);
  }
  return out;
}

bool BaseInventory::canCraft(const rt::Ref<rt::Object>& player, const rt::Ref<item::Recipe>& recipe,
                             int32_t times) {
  if (!recipe || !recipe->requires_) return recipe != nullptr;
  for (const auto& [r, count] : pooledRequirements(recipe))
    if (heldAmount(r, player, *this) < count * times) return false;
  return true;
}

int32_t BaseInventory::maxCraft(const rt::Ref<rt::Object>& player, const rt::Ref<item::Recipe>& recipe) {
  int64_t best = MAX_CRAFT;
  for (const auto& [r, count] : pooledRequirements(recipe)) {
    // A requirement of no items never limits how often the recipe is made.
    if (count <= 0) continue;
    const int64_t n = std::max<int64_t>(heldAmount(r, player, *this), 0) / count;
    best = std::min(best, n);
  }
  return static_cast<int32_t>(best);
}

bool BaseInventory::useIngredients(const rt::Ref<item::Recipe>& recipe, int32_t times) {
  if (!canCraft(nullptr, recipe, times)) return false;
  if (recipe->requires_)
    for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items())
      if (r)
        for (int32_t i = 0; i < times; ++i) r->useResources(rt::Ref<BaseInventory>(this));
  return true;
}

bool BaseInventory::craft(const rt::Ref<item::Recipe>& recipe, int32_t times) {
  // A recipe whose created item is missing (not registered since a reload)
  // takes nothing: the ingredients would be lost for nothing.
  if (recipe && recipe->creates && !recipe->creates->item) {
    RT_TRACE(rt::Dynamic(rt::String("Recipe ") + (recipe->id.isNull() ? rt::String("null") : recipe->id) +
                         rt::String(" creates a missing item: ") +
                         (recipe->createdId.isNull() ? rt::String("null") : recipe->createdId)));
    return false;
  }
  if (!useIngredients(recipe, times)) return false;
  recipe->gainAchievement();
  if (rt::Ref<ItemValueCt> c = recipe->creates)
    addItems(c->item, static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(c->count) * times, 0, INT32_MAX)),
             c->value, c->name);
  return true;
}

}  // namespace mining::item

RT_REGISTER(mining::item::BaseInventory, "com.tamsinvoll.mining.item.BaseInventory", rt::EventDispatcher)
void mining::item::BaseInventory::__reflect(rt::ClassBuilder<BaseInventory>& b) {
  using B = BaseInventory;
  b.ctor<>()
      .method("addItems", &B::addItems, rt::opt(0), rt::opt(rt::String()))
      .method("getItem", &B::getItem)
      .method("getItems", &B::getItems, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .method("getItemCount", &B::getItemCount)
      .method("getItemValueCount", &B::getItemValueCount)
      .method("getItemNameCount", &B::getItemNameCount)
      .method("selectItem", &B::selectItem)
      .method("selectMaxValue", &B::selectMaxValue)
      .method("addItemCount", &B::addItemCount)
      .method("setItemCount", &B::setItemCount)
      .method("addAll", &B::addAll)
      .method("addIngredients", &B::addIngredients, rt::opt(1))
      .method("changeValue", &B::changeValue)
      .method("canCraft", &B::canCraft, rt::opt(1))
      .method("maxCraft", &B::maxCraft)
      .method("useIngredients", &B::useIngredients, rt::opt(1))
      .method("craft", &B::craft, rt::opt(1))
      .staticMethod("startsWith", &B::startsWith);
}
