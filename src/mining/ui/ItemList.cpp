/*
 * Collects the items a player may pick, lists them and reports one choice. The constructor sets up
 * the window, gathers and sorts the candidates, then adds them as rows while recording the same
 * data in `rows_`. Since the rows are not rebuilt afterwards, onSelect checks the inventory again
 * before it hands a row out. Filters and callbacks may be scripts, so the code copies what it
 * iterates or calls before running them.
 */
#include "mining/ui/ItemList.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/details/ItemDetails.hpp"
#include "orvex/common/mutable/Static.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<ItemList>>> ItemList::opened;

namespace {

// About 100 pixels of rows, whatever the row height.
int32_t itemListVisibleRows(double rowHeight) {
  if (!(rowHeight > 0)) return 1;
  // A row height of 18 gives 5.56, rounded to 6 rows; the lower bound of 1 covers rows taller than
  // 200 pixels.
  return std::max(1, static_cast<int32_t>(std::floor(100 / rowHeight + 0.5)));
}

// The handler stays null here, because the list does not exist yet while its base class arguments
// are evaluated; the constructor body sets it.
rt::Ref<rt::Object> makeRenderer(const rt::Dynamic& noneText, const rt::Ref<rt::Object>& noneItem) {
  return rt::make<ItemRenderer>(nullptr, ItemList::textOf(noneText), noneItem ? rt::Dynamic(noneItem) : rt::Dynamic());
}

// Expects a non-null function: callers test for a missing filter first and treat it as accepting.
bool accepts(const rt::Ref<rt::Function>& f, std::initializer_list<rt::Dynamic> args) {
  return rt::callFunction(rt::Dynamic(f), args).toBool();
}

}  // namespace

rt::Ref<orvex::common::mutables::Mutable> ItemList::textOf(const rt::Dynamic& text) {
  if (text.isNull()) return nullptr;
  // Passing an observable through unchanged lets the label follow later changes of the text; a
  // copy made with toString would freeze it.
  if (auto m = text.as<orvex::common::mutables::Mutable>()) return m;
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(text.toString()));
}

ItemList::ItemList(const rt::Ref<rt::Object>& parent, const rt::Ref<item::BaseInventory>& inventory,
                   const rt::Dynamic& title, bool includeCost, const rt::Ref<rt::Function>& filter,
                   const rt::Ref<rt::Function>& select, bool showEmpty, const rt::Dynamic& noneText,
                   const rt::Ref<rt::Function>& additional, const rt::Ref<item::EquipmentSlots>& equipment,
                   bool damagedOnly, const rt::Ref<rt::Function>& valueFilter, const rt::Ref<rt::Function>& enabled,
                   const rt::Ref<rt::Object>& noneItem)
    : controls::scroll::ScrollWindow(parent, Main::window_factory, makeRenderer(noneText, noneItem),
                                     itemListVisibleRows(ItemRenderer::rowHeight()), 1, 0.3),
      _onSelect(select),
      additional(additional),
      enabled(enabled),
      inventory(inventory),
      title(textOf(title)),
      includeCost(includeCost),
      filter(filter),
      showEmpty(showEmpty),
      noneText(textOf(noneText)) {
  if (auto* r = dynamic_cast<ItemRenderer*>(list->renderer.get())) r->set_handler(rt::Ref<rt::Object>(this));
  const double width = getWidth();
  // `this->` matters: the plain name is the constructor's raw argument, while the field holds the
  // converted text, null when no title was given.
  if (this->title) InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), this->title, width);
  details = rt::make<details::ItemDetails>(includeCost);
  details->set_x(width + 3);
  addChild(details);

  std::vector<rt::Ref<item::ItemParent>> found;
  // gather reads `inventory`, `filter` and `showEmpty` from the fields, which the initialiser list
  // has already set.
  gather(equipment, damagedOnly, valueFilter, found);
  // The label decides whether this row exists; a `noneItem` given without `noneText` adds no row.
  if (this->noneText) {
    rows_.emplace_back();
    addItem(rt::Dynamic());
  }
  for (const auto& row : found) {
    // Recorded together with addItem, so an index in `rows_` matches the display order, "none"
    // included.
    rows_.emplace_back(row);
    addItem(rt::Dynamic(row));
  }
  if (opened) opened->push(rt::Ref<ItemList>(this));
}

// Appends inventory rows first and equipped items second, then drops undamaged rows if asked and
// sorts the whole. Either source may be null and is then skipped.
void ItemList::gather(const rt::Ref<item::EquipmentSlots>& equipment, bool damagedOnly,
                      const rt::Ref<rt::Function>& valueFilter, std::vector<rt::Ref<item::ItemParent>>& out) {
  if (inventory && item::ItemInfo::items) {
    for (const rt::Ref<item::ItemInfo>& info : item::ItemInfo::items->values()) {
      if (!info) continue;
      rt::Ref<item::ItemData> stack = inventory->getItem(info);
      const bool held = stack && stack->count > 0;
      // Tested before the filter, so the filter is not called for definitions that could not give
      // a row anyway.
      if (!showEmpty && !held) continue;
      if (filter && !accepts(filter, {rt::Dynamic(info)})) continue;
      if (!held) {
        // This placeholder bypasses the value filter, as there is no entry to test. Its value of 0
        // means `damagedOnly` removes it again.
        out.push_back(rt::make<item::ItemParent>(inventory, info, 0, 0, rt::String()));
        continue;
      }
      // The entries first: the value filter may run scripts that change the stack.
      std::vector<rt::Ref<item::ItemValueCt>> entries;
      for (auto it = rt::make<item::ItemDataIterator>(stack); it->hasNext();)
        if (rt::Ref<item::ItemValueCt> entry = it->next(); entry && entry->count > 0) entries.push_back(entry);
      // One definition can give several rows: three entries of value 0 and one of value 5, all
      // unnamed, become a row with count 3 and a row with count 1 if the stack keeps them as two
      // entries.
      for (const rt::Ref<item::ItemValueCt>& entry : entries) {
        if (valueFilter &&
            !accepts(valueFilter, {rt::Dynamic(info), rt::Dynamic(entry->value), rt::Dynamic(entry->name)}))
          continue;
        out.push_back(rt::make<item::ItemParent>(inventory, info, entry->count, entry->value, entry->name));
      }
    }
  }
  if (equipment && equipment->slots) {
    for (int32_t i = 0; i < equipment->slots->length(); ++i) {
      rt::Ref<item::EquipmentSlots::Cell> cell = equipment->slots->get(i);
      rt::Ref<item::Item> held = cell ? cell->get().as<item::Item>() : nullptr;
      if (!held || !held->info) continue;
      if (filter && !accepts(filter, {rt::Dynamic(held->info)})) continue;
      // The null inventory marks the item as equipped and makes onSelect skip its check of the
      // stock. The value filter is not applied to these rows.
      out.push_back(rt::make<item::ItemParent>(nullptr, held->info, 1, held->value, held->getNameStr()));
    }
  }
  if (damagedOnly)
    out.erase(std::remove_if(out.begin(), out.end(), [](const rt::Ref<item::ItemParent>& r) { return !isDamaged(r); }),
              out.end());
  // Stable, so rows that compare equal keep the order they were gathered in, with inventory rows
  // ahead of equipped ones.
  std::stable_sort(out.begin(), out.end(), [](const rt::Ref<item::ItemParent>& a, const rt::Ref<item::ItemParent>& b) {
    return item::Inventory::ascCost(a, b) < 0;
  });
}

// A higher value means more damage, and 0 means none; a null row counts as undamaged.
bool ItemList::isDamaged(const rt::Ref<item::ItemParent>& row) { return row && row->value > 0; }

bool ItemList::isEnabled(const rt::Dynamic& data) {
  // Null has to be accepted before the cast, because after it "none" would look like data of a
  // wrong type, which is refused.
  if (data.isNull()) return true;
  auto row = data.as<item::ItemParent>();
  // A count-0 row is refused here without calling `enabled`.
  if (!row || row->count <= 0) return false;
  return !enabled || accepts(enabled, {rt::Dynamic(row->item)});
}

void ItemList::onSelect(const rt::Dynamic& row) {
  // A disabled row (nothing held, or refused by `enabled`) is not handed out,
  // nor one whose entry its inventory no longer holds (taken meanwhile): the
  // opener would act on items that are not there.
  if (chosen_ || !isEnabled(row)) return;
  // The row's count dates from construction, so the inventory is asked for the current one. At
  // least one matching item must be left, not the full count of the row. Equipped rows have no
  // inventory and "none" has no row, so both pass.
  if (auto r = row.as<item::ItemParent>(); r && r->inventory &&
                                           r->inventory->getItemValueCount(r->item, r->value, r->name) <= 0)
    return;
  // Set after the refusals, so a refused click leaves the list open for another try, and before
  // the callback, so `select` cannot run twice.
  chosen_ = true;
  // Keeps the window alive for close() even if the callback releases it.
  rt::Ref<ItemList> keep(this);
  if (rt::Ref<rt::Function> f = _onSelect) f->call(rt::Args(&row, 1));
  close();
}

void ItemList::onHover(const rt::Dynamic& data) {
  if (!details) return;
  auto row = data.as<item::ItemParent>();
  rt::Ref<rt::Function> extra;
  if (additional && row) {
    rt::Ref<rt::Function> f = additional;
    // Taking the definition out of the row lets the closure live on without holding the row or the
    // window.
    rt::Ref<item::ItemInfo> info = row->item;
    extra = rt::nativeFunction([f, info](rt::Args a) {
      return rt::callFunction(rt::Dynamic(f),
                              {rt::Dynamic(info), rt::arg(a, 0), rt::arg(a, 1), rt::arg(a, 2), rt::arg(a, 3)});
    });
  }
  // A null row, from "none" or from leaving the rows, goes through the same call, and the position
  // is then computed from the height that results.
  details->setItemParent(row, extra);
  details->set_y(std::floor((getHeight() - details->_height) * 0.5));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemList, "com.tamsinvoll.mining.ui.ItemList", controls::scroll::ScrollWindow)
void mining::ui::ItemList::__reflect(rt::ClassBuilder<ItemList>& b) {
  using L = ItemList;
  // The eight defaults belong to the last eight parameters, `showEmpty` to `noneItem`, in that
  // order. They repeat the defaults of the C++ declaration, so both places have to change
  // together.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Dynamic, bool, rt::Ref<rt::Function>,
         rt::Ref<rt::Function>, bool, rt::Dynamic, rt::Ref<rt::Function>, rt::Ref<item::EquipmentSlots>, bool,
         rt::Ref<rt::Function>, rt::Ref<rt::Function>, rt::Ref<rt::Object>>(
      rt::opt(false), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(false),
      rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .implements(controls::ItemHandler::__staticClass())
      .field("details", &L::details)
      .field("_onSelect", &L::_onSelect)
      .field("additional", &L::additional)
      .field("enabled", &L::enabled)
      .field("inventory", &L::inventory)
      .field("title", &L::title)
      .field("includeCost", &L::includeCost)
      .field("filter", &L::filter)
      .field("showEmpty", &L::showEmpty)
      .field("noneText", &L::noneText)
      .method("onSelect", &L::onSelect)
      .method("onHover", &L::onHover)
      .method("isEnabled", &L::isEnabled)
      .staticMethod("isDamaged", &L::isDamaged)
      .staticField("opened", &L::opened);
}
