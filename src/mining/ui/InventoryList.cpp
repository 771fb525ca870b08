/*
 * Keeps rows in step with the entries of an inventory, across one all-items grid and one grid per
 * category. A build runs from _addAll through sortedStacks, which fixes the order, to updateItem,
 * which filters each entry and has _addItem place its rows. Item events reach update, which defers
 * to refresh on the next frame, and that calls updateInventory to rebuild, with surviving rows
 * handed over through `kept_`. `map` and `entries_` share their keys and must be changed together.
 * The sticky variant reorders entries by overriding sortGroup.
 */
#include "mining/ui/InventoryList.hpp"

#include <algorithm>

#include "controls/ClickableHandler.hpp"
#include "controls/ClickableWindow.hpp"
#include "controls/ListItemRenderer.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/BoundMethod.hpp"

namespace mining::ui {

using controls::ListGrid;
using item::ItemCategory;
using item::ItemInfo;
using platform::display::DisplayObject;

// While this is true, a list built with incBlueprint false still shows blueprints among all items,
// since updateItem accepts either flag.
bool InventoryList::BLUEPRINT_ALL = true;

namespace {

// The item must not be null; one without a category is no blueprint.
bool isBlueprint(const rt::Ref<ItemInfo>& item) {
  return item->type && item->type->id == rt::String("blueprint");
}

int32_t sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

InventoryList::InventoryList(const rt::Ref<rt::Object>& parent, const rt::Ref<item::BaseInventory>& inventory,
                             const rt::Ref<controls::ScrollList>& list, const rt::Dynamic& layer, bool incNone,
                             const rt::Ref<rt::Function>& filter, bool incBlueprint)
    : list(list),
      inventory(inventory),
      map(rt::make<rt::StringMap<rt::Ref<Rows>>>()),
      categories(rt::make<rt::Array<rt::Ref<ListGrid>>>()),
      incNone(incNone),
      filter(filter),
      incBlueprint(incBlueprint),
      parent_(parent),
      layer_(layer.as<rt::Object>()) {
  // Without a scroll list `categories` stays empty, and the methods that build or refresh rows
  // return early.
  if (!list) return;
  const int32_t n = ItemCategory::type_array ? ItemCategory::type_array->length() : 0;
  // The size is stored because getGrid makes further grids later, and they must match the ones
  // made here.
  gridWidth_ = list->cols * controls::ListItemRenderer::widthOf(list->renderer);
  gridHeight_ = list->viewportHeight;
  // Must be pushed first: getGrid takes slot 0 as the all-items grid and finds a category of index
  // 3 in slot 4.
  categories->push(list->list);
  for (int32_t i = 0; i < n; ++i)
    categories->push(rt::make<ListGrid>(gridWidth_, gridHeight_, list, rt::Dynamic(layer_.lock()), list));
}

// The bound function is made once and cached, so that removing the listener passes the same object
// that was added.
rt::Ref<rt::Function> InventoryList::updateListener() {
  if (!update_) update_ = rt::self(this, &InventoryList::update);
  return update_;
}

rt::Ref<rt::Function> InventoryList::refreshListener() {
  if (!refresh_) refresh_ = rt::self(this, &InventoryList::refresh);
  return refresh_;
}

void InventoryList::init() {
  if (inventory) {
    // Removing first keeps a single registration when init runs again without a destroy in
    // between.
    inventory->removeEventListener(rt::Atom(item::Inventory::ITEM_ADDED), updateListener());
    inventory->addEventListener(rt::Atom(item::Inventory::ITEM_ADDED), updateListener());
  }
  // An owner added to the stage again finds rows of an inventory that may
  // have changed meanwhile: rebuild them rather than adding to them (which
  // would keep rows of entries that left and add a second empty row).
  if (filled_)
    updateInventory(nullptr);
  else
    _addAll();
}

// Rows, `map` and `filled_` are left alone, so a later init takes the rebuild path.
void InventoryList::destroy() {
  if (inventory) inventory->removeEventListener(rt::Atom(item::Inventory::ITEM_ADDED), updateListener());
  stopFrame();
  refreshList = false;
}

void InventoryList::stopFrame() {
  if (!framePending_) return;
  framePending_ = false;
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    s->removeEventListener(rt::Event::ENTER_FRAME, refreshListener());
}

// The stage is checked before `refreshList` is set. Set earlier, the flag would stay on with no
// frame listener to clear it, and every later event would be ignored.
void InventoryList::update(const rt::Ref<rt::Event>&) {
  if (refreshList) return;
  rt::Ref<platform::display::Stage> s = platform::Lib::stage();
  if (!s) return;
  refreshList = true;
  framePending_ = true;
  s->addEventListener(rt::Event::ENTER_FRAME, refreshListener());
}

// Unregisters before anything else, so one scheduling gives one rebuild. The flag is also cleared
// before rebuilding, which lets an event raised during the rebuild schedule another.
void InventoryList::refresh(const rt::Ref<rt::Event>&) {
  stopFrame();
  if (!refreshList) return;
  refreshList = false;
  updateInventory(nullptr);
}

// The rebuild happens at once instead of on the next frame. The new inventory is listened to only
// if the owner is on a stage; otherwise init registers the listener later. A null inventory
// empties the grids apart from the optional empty row.
void InventoryList::setInventory(const rt::Ref<item::BaseInventory>& inv) {
  if (inv == inventory) return;
  if (inventory) inventory->removeEventListener(rt::Atom(item::Inventory::ITEM_ADDED), updateListener());
  inventory = inv;
  updateInventory(nullptr);
  rt::Ref<DisplayObject> owner = rt::as<DisplayObject>(get_parent());
  if (inventory && owner && owner->get_stage())
    inventory->addEventListener(rt::Atom(item::Inventory::ITEM_ADDED), updateListener());
}

// The order matters: the selection's place, the scroll offset and the reusable rows are all read
// before the grids are cleared, because keepRows needs each row's parent grid.
void InventoryList::updateInventory(const rt::Ref<item::BaseInventory>& inv) {
  if (!list || !list->list) return;
  rt::Ref<controls::ClickableWindow> window = rt::as<controls::ClickableWindow>(get_parent());
  rt::Ref<platform::geom::Point> point =
      window && window->clickables ? controls::ScrollList::preSwitch(window->clickables) : nullptr;
  // Scrolling down moves the grid up, so a grid at y -120 has an offset of 120.
  double y = -list->list->get_y();
  keepRows(window && window->clickables ? window->clickables->selected.get() : nullptr);
  for (int32_t i = 0; i < categories->length(); ++i)
    if (rt::Ref<ListGrid> g = categories->get(i)) g->clear();
  map = rt::make<rt::StringMap<rt::Ref<Rows>>>();
  entries_.clear();
  if (inv) inventory = inv;
  // Releases the rows nobody took back however the function is left, even by an exception.
  // `reuse_` points into `kept_`, so it is nulled before the map is cleared.
  struct DropKept {
    InventoryList* self;
    ~DropKept() {
      self->reuse_ = nullptr;
      self->kept_.clear();
    }
  } dropKept{this};
  _addAll();
  rt::Ref<ListGrid> shown = list->list;
  // With content 300 high in a viewport of 200, an offset of 120 becomes 100. With content of only
  // 150 the limit is -50, which the next line raises to 0.
  y = std::min(y, shown->contentHeight() - list->viewportHeight);
  y = std::max(y, 0.0);
  // Even at an unchanged offset the content height may differ, so the scrollbar is still updated.
  if (-shown->get_y() != y)
    list->updateScroll(y);
  else if (list->scrollbar)
    list->scrollbar->update();
  // Comes after the scrolling, since the offset decides which control lies under the old point.
  if (point && window->clickables)
    window->clickables->reset(rt::make<orvexfl::events::TEvent>(rt::Atom(""), 0, point->x, point->y, 0));
}

void InventoryList::keepRows(const rt::Object* selected) {
  // Rows made by another renderer than the list's are not kept, nor is the
  // selected row: the rebuild's reset then selects a fresh row, as it always
  // has (hover cleared on the old one, the new one scrolled into view).
  kept_.clear();
  // A kept row is refreshed through the current renderer, which must therefore be the one that
  // made it.
  if (list->renderer.get() != builtWith_) return;
  for (const rt::String& key : map->keys()) {
    auto e = entries_.find(key.std());
    rt::Ref<Rows> rows = map->get(key);
    if (e == entries_.end() || !rows) continue;
    Kept& k = kept_[e->first];
    k.item = e->second.item;
    for (int32_t i = 0; i < rows->length(); ++i) {
      rt::Ref<DisplayObject> row = rows->get(i);
      if (!row || row.get() == selected) continue;
      // The grid is recorded because an entry usually has two rows, and _addItem must put each
      // back where it sat.
      if (rt::Ref<ListGrid> g = rt::as<ListGrid>(row->get_parent())) k.rows.push_back(KeptRow{g.get(), row});
    }
  }
}

// Refreshes counts in place: rows are neither added, removed nor reordered, and without an
// inventory each count is 0.
void InventoryList::updateAll() {
  if (!list) return;
  for (const rt::String& key : map->keys()) {
    auto e = entries_.find(key.std());
    if (e == entries_.end()) continue;
    const Entry& entry = e->second;
    const int32_t count = inventory ? inventory->getItemValueCount(entry.item, entry.value, entry.name) : 0;
    rt::Ref<Rows> rows = map->get(key);
    if (!rows) continue;
    for (int32_t i = 0; i < rows->length(); ++i)
      controls::ListItemRenderer::updateOf(
          list->renderer, rows->get(i),
          rt::Dynamic(rt::make<item::ItemParent>(inventory, entry.item, count, entry.value, entry.name)));
  }
}

// Id "ore" with value 3 gives "ore#3", and with the custom name "Old" it gives "ore#3#Old".
rt::String InventoryList::keyOf(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name) {
  rt::String key = (item ? item->id : rt::String("")) + rt::String("#") + rt::String(std::to_string(value));
  if (!name.isNull()) key = key + rt::String("#") + name;
  return key;
}

// A key that already has rows is only refreshed, whatever the count, so a count of 0 does not
// remove a row; that takes a rebuild.
void InventoryList::updateItem(const rt::Ref<ItemInfo>& item, int32_t count, int32_t value, const rt::String& name) {
  if (!item || !list) return;
  // The null test lets an uncategorised item through even if `none` itself were null.
  if (item->type && item->type == ItemCategory::none) return;
  if (filter) {
    const rt::Dynamic args[] = {rt::Dynamic(item)};
    if (!filter->call(rt::Args(args, 1)).toBool()) return;
  }
  const rt::String key = keyOf(item, value, name);
  if (rt::Ref<Rows> rows = map->get(key)) {
    for (int32_t i = 0; i < rows->length(); ++i)
      controls::ListItemRenderer::updateOf(list->renderer, rows->get(i),
                                           rt::Dynamic(rt::make<item::ItemParent>(inventory, item, count, value, name)));
    return;
  }
  auto rows = rt::make<Rows>();
  reuse_ = nullptr;
  if (!kept_.empty()) {
    auto k = kept_.find(key.std());
    // The key holds only the id, so the definition is compared too: another definition under the
    // same id gets new rows. The pointer stays valid because `kept_` is not changed while entries
    // are added.
    if (k != kept_.end() && k->second.item == item) reuse_ = &k->second;
  }
  if (!item->type) {
    // Without a category: the all-items row only.
    if (rt::Ref<DisplayObject> r = _addItem(item, count, nullptr, value, name)) rows->push(r);
  } else {
    if (incBlueprint || BLUEPRINT_ALL || !isBlueprint(item))
      if (rt::Ref<DisplayObject> r = _addItem(item, count, nullptr, value, name)) rows->push(r);
    if (rt::Ref<DisplayObject> r = _addItem(item, count, item->type, value, name)) rows->push(r);
  }
  reuse_ = nullptr;
  // Stored even if no grid accepted the entry; the key then has an empty row set, and later
  // updates do nothing for it.
  map->set(key, rows);
  entries_[key.std()] = Entry{item, value, name};
}

// A negative index has no slot and gives null, which makes _addItem skip the row.
rt::Ref<ListGrid> InventoryList::getGrid(const rt::Ref<ItemCategory>& category) {
  if (!categories || categories->length() == 0) return nullptr;
  if (!category) return categories->get(0);
  if (category == ItemCategory::none || category->index < 0) return nullptr;
  const int32_t at = category->index + 1;
  // A slot past the end or without a grid is treated alike: the grid is made on demand, provided
  // there is a scroll list.
  rt::Ref<ListGrid> grid = at < categories->length() ? categories->get(at) : nullptr;
  if (!grid && list) {
    grid = rt::make<ListGrid>(gridWidth_, gridHeight_, list, rt::Dynamic(layer_.lock()), list);
    categories->set(at, grid);
  }
  return grid;
}

rt::Ref<DisplayObject> InventoryList::_addItem(const rt::Ref<ItemInfo>& item, int32_t count,
                                               const rt::Ref<ItemCategory>& category, int32_t value,
                                               const rt::String& name) {
  rt::Ref<ListGrid> grid = getGrid(category);
  if (!grid || !list) return nullptr;
  const rt::Dynamic data(rt::make<item::ItemParent>(inventory, item, count, value, name));
  rt::Ref<DisplayObject> row;
  if (reuse_)
    for (KeptRow& k : reuse_->rows)
      if (k.grid == grid.get() && k.row) {
        // Moved out so that the same row cannot be handed out twice.
        row = std::move(k.row);
        break;
      }
  if (row) {
    // Rows for the grid on show go through the scroll list, while those for a hidden grid are
    // placed in it directly.
    if (grid == list->list) return list->readdMixedItem(row, data, list->renderer);
    return grid->readdItem(list->renderer, row, data, list->cols);
  }
  if (grid == list->list) return list->addMixedItem(data, list->renderer);
  return grid->addItem(list->renderer, data, list->cols);
}

void InventoryList::_addAll() {
  if (!list) return;
  filled_ = true;
  builtWith_ = list->renderer.get();
  // The empty row has null data and goes in first, ahead of the sorted entries. It is not entered
  // in `map`, so rebuilds make it anew and updateAll passes it by.
  if (incNone) {
    rt::Ref<ListGrid> all = categories->get(0);
    if (all == list->list)
      list->addMixedItem(rt::Dynamic(), list->renderer);
    else if (all)
      all->addItem(list->renderer, rt::Dynamic(), list->cols);
  }
  if (!inventory) return;
  for (const rt::Ref<item::ItemData>& stack : sortedStacks()) {
    // One stack can yield several entries, differing in value or name, and each is listed under
    // its own key.
    auto it = rt::make<item::ItemDataIterator>(stack);
    while (it->hasNext())
      if (rt::Ref<item::ItemValueCt> e = it->next()) updateItem(e->item, e->count, e->value, e->name);
  }
}

int32_t InventoryList::sortGroup(const rt::Ref<ItemInfo>& item) { return item && item->type ? 0 : 1; }

std::vector<rt::Ref<item::ItemData>> InventoryList::sortedStacks() {
  // Each stack's key (its display name included) is computed once, not at
  // every comparison.
  std::vector<SortKey> keys;
  rt::Ref<item::_Inventory::ItemIterator> it = inventory->getItems();
  while (it && it->hasNext()) {
    rt::Ref<item::ItemData> stack = it->next();
    if (!stack || !stack->item) continue;
    SortKey k;
    k.group = sortGroup(stack->item);
    // Category index 2 and cost 500 give 131572. Categories stay apart as long as costs lie
    // between 0 and 65535; the cast comes before the multiplication so that it is done in 64 bits.
    k.cost = static_cast<int64_t>(stack->item->type ? stack->item->type->index : 0) * 65536 + stack->item->cost;
    rt::Ref<orvex::common::mutables::Mutable> n = stack->item->getName();
    // A definition without a name sorts as an empty string, ahead of named ones of equal cost.
    k.name = n ? n->get().toString().std() : std::string();
    k.stack = stack;
    keys.push_back(std::move(k));
  }
  // Group outranks cost and cost outranks name; the stable sort leaves complete ties in the
  // inventory's own order.
  std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.cost != b.cost) return a.cost < b.cost;
    return a.name < b.name;
  });
  std::vector<rt::Ref<item::ItemData>> out;
  out.reserve(keys.size());
  for (SortKey& k : keys) out.push_back(std::move(k.stack));
  return out;
}

// A missing stack or item ranks with the uncategorised, at the end. sortedStacks does not call
// this, so a change to the listing order has to be made in both places.
int32_t InventoryList::ascCost(const rt::Ref<item::ItemCt>& a, const rt::Ref<item::ItemCt>& b) {
  const bool ua = !a || !a->item || !a->item->type, ub = !b || !b->item || !b->item->type;
  if (ua != ub) return ua ? 1 : -1;
  return sign(item::Inventory::ascCost(a, b));
}

// The comparator captures nothing, so one cached function serves every call; with fewer than two
// arguments it reports a tie.
rt::Ref<rt::Function> InventoryList::getSort() {
  if (!sort_)
    sort_ = rt::nativeFunction(
        [](rt::Args args) {
          if (args.size() < 2) return rt::Dynamic(0);
          return rt::Dynamic(ascCost(args[0].as<item::ItemCt>(), args[1].as<item::ItemCt>()));
        },
        2);
  return sort_;
}

// ---- StickyInventoryList

StickyInventoryList::StickyInventoryList(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& parent,
                                         const rt::Ref<item::BaseInventory>& inventory,
                                         const rt::Ref<controls::ScrollList>& list, const rt::Dynamic& layer,
                                         bool incNone, const rt::Ref<rt::Function>& filter)
    : InventoryList(parent, inventory, list, layer, incNone, filter, false), player_(player) {}

// Looked up by id at each call, so a newly starred item moves at the next rebuild. Without a
// player nothing is sticky.
bool StickyInventoryList::isSticky(const rt::Ref<ItemInfo>& item) {
  rt::Ref<Player> p = rt::as<Player>(get_player());
  return item && p && p->stickyItems && p->stickyItems->exists(item->id);
}

// Yields 0 for starred and categorised, 1 for starred only, 2 for categorised only and 3 for
// neither, so starring outweighs having a category.
int32_t StickyInventoryList::sortGroup(const rt::Ref<ItemInfo>& item) {
  return (isSticky(item) ? 0 : 2) + InventoryList::sortGroup(item);
}

// Starring decides only when the two stacks differ in it; otherwise the plain order applies.
int32_t StickyInventoryList::sortSticky(const rt::Ref<item::ItemCt>& a, const rt::Ref<item::ItemCt>& b) {
  const bool sa = a && isSticky(a->item), sb = b && isSticky(b->item);
  if (sa == sb) return ascCost(a, b);
  return sa ? -1 : 1;
}

// Each call makes a new function, unlike the base class. It holds the list weakly, so a comparator
// kept elsewhere does not keep the list alive and reports a tie once the list is gone.
rt::Ref<rt::Function> StickyInventoryList::getSort() {
  return rt::nativeFunction(
      [w = rt::WeakRef<StickyInventoryList>(rt::Ref<StickyInventoryList>(this))](rt::Args args) {
        rt::Ref<StickyInventoryList> self = w.lock();
        if (!self || args.size() < 2) return rt::Dynamic(0);
        return rt::Dynamic(self->sortSticky(args[0].as<item::ItemCt>(), args[1].as<item::ItemCt>()));
      },
      2);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::InventoryList, "com.tamsinvoll.mining.ui.InventoryList", rt::Object)
void mining::ui::InventoryList::__reflect(rt::ClassBuilder<InventoryList>& b) {
  using C = InventoryList;
  // The optional values repeat the defaults declared for the C++ constructor and have to be
  // changed along with them.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<controls::ScrollList>, rt::Dynamic, bool,
         rt::Ref<rt::Function>, bool>(rt::opt(false), rt::opt(rt::Ref<rt::Function>()), rt::opt(true))
      .staticField("BLUEPRINT_ALL", &C::BLUEPRINT_ALL)
      .field("list", &C::list)
      .field("inventory", &C::inventory)
      .field("map", &C::map)
      .field("categories", &C::categories)
      .property("parent", &C::get_parent, &C::set_parent)
      .field("incNone", &C::incNone)
      .field("filter", &C::filter)
      .field("incBlueprint", &C::incBlueprint)
      .field("refreshList", &C::refreshList)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("update", &C::update)
      .method("refresh", &C::refresh)
      .method("setInventory", &C::setInventory)
      .method("updateInventory", &C::updateInventory, rt::opt(rt::Ref<item::BaseInventory>()))
      .method("updateAll", &C::updateAll)
      .method("updateItem", &C::updateItem)
      .method("getSort", &C::getSort)
      .method("_addAll", &C::_addAll)
      .method("_addItem", &C::_addItem)
      .method("getGrid", &C::getGrid)
      .staticMethod("keyOf", &C::keyOf)
      .staticMethod("ascCost", &C::ascCost);
}

RT_REGISTER(mining::ui::StickyInventoryList, "com.tamsinvoll.mining.ui.StickyInventoryList",
            mining::ui::InventoryList)
void mining::ui::StickyInventoryList::__reflect(rt::ClassBuilder<StickyInventoryList>& b) {
  using C = StickyInventoryList;
  // There is no blueprint argument here, because the constructor passes false to the base class
  // itself.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<controls::ScrollList>,
         rt::Dynamic, bool, rt::Ref<rt::Function>>(rt::opt(false), rt::opt(rt::Ref<rt::Function>()))
      .property("player", &C::get_player, &C::set_player)
      .method("getSort", &C::getSort)
      .method("sortSticky", &C::sortSticky);
}
