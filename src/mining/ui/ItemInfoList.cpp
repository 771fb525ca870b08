/*
 * Builds a pick-one list of item definitions in its constructor and then reacts to its rows. Rows
 * come from the renderer handed to the base window, and each row takes the renderer's handler when
 * it is created, so the window has to register itself before it adds any. From then on the handler
 * calls drive everything: isEnabled accepts each row, onHover fills the details pane, and onSelect
 * reports the choice and closes the window.
 */
#include "mining/ui/ItemInfoList.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemInfoRenderer.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/details/ItemDetails.hpp"

namespace mining::ui {

namespace {

// Rounds to the nearest number of lines that fill 100 pixels: a line height of 12 gives 8.33, so 8
// rows. A height of 0 (no font yet) gives 1 instead of dividing by zero, and a very tall line is
// also raised to 1.
int32_t visibleRows() {
  const double h = ItemInfoRenderer::lineHeight();
  if (!(h > 0)) return 1;
  return std::max(1, static_cast<int32_t>(std::floor(100 / h + 0.5)));
}

}  // namespace

ItemInfoList::ItemInfoList(const rt::Ref<rt::Object>& parent, const rt::Ref<rt::DynArray>& infos,
                           const rt::Dynamic& title, bool includeCost, const rt::Ref<rt::Function>& filter,
                           const rt::Ref<rt::Function>& select, bool includeNone,
                           const rt::Ref<rt::Function>& additional)
    : controls::scroll::ScrollWindow(parent, Main::window_factory, rt::make<ItemInfoRenderer>(nullptr), visibleRows(),
                                     1, 0.3),
      _onSelect(select),
      additional(additional) {
  // The base constructor needs the renderer before this window can be referenced, so the renderer
  // starts with a null handler and gets it here, ahead of the first addItem.
  if (auto* r = dynamic_cast<ItemInfoRenderer*>(list->renderer.get())) r->set_handler(rt::Ref<rt::Object>(this));
  const double width = getWidth();
  if (rt::Ref<orvex::common::mutables::Mutable> t = ItemList::textOf(title))
    InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), t, width);
  details = rt::make<details::ItemDetails>(includeCost);
  details->set_x(width + 3);
  addChild(details);
  if (includeNone) addItem(rt::Dynamic());
  // With null `infos` the window stays usable, showing at most the "none" row.
  if (!infos) return;
  // A snapshot: the filter may run scripts that change the array.
  std::vector<rt::Dynamic> candidates;
  for (int32_t i = 0; i < infos->length(); ++i) candidates.push_back(infos->get(i));
  for (const rt::Dynamic& info : candidates) {
    if (filter && !rt::callFunction(rt::Dynamic(filter), {info}).toBool()) continue;
    addItem(info);
  }
}

void ItemInfoList::onSelect(const rt::Dynamic& info) {
  if (chosen_) return;
  // Set before the callback runs, so a second selection arriving during it is ignored.
  chosen_ = true;
  // The callback may drop the last outside reference to this window; this one keeps it alive until
  // close() has returned.
  rt::Ref<ItemInfoList> keep(this);
  if (rt::Ref<rt::Function> f = _onSelect) f->call(rt::Args(&info, 1));
  close();
}

void ItemInfoList::onHover(const rt::Dynamic& data) {
  if (!details) return;
  auto info = data.as<item::ItemInfo>();
  rt::Ref<rt::Function> extra;
  if (additional && info) {
    rt::Ref<rt::Function> f = additional;
    // The closure holds the callback and the definition but not the window, so it makes no
    // reference cycle through the pane. It puts the definition in front of the four arguments it
    // is called with.
    extra = rt::nativeFunction([f, info](rt::Args a) {
      return rt::callFunction(rt::Dynamic(f),
                              {rt::Dynamic(info), rt::arg(a, 0), rt::arg(a, 1), rt::arg(a, 2), rt::arg(a, 3)});
    });
  }
  details->setItem(info ? rt::Dynamic(info) : rt::Dynamic(), extra);
  // Must follow setItem, as the pane's height depends on what it shows. A window 120 high and a
  // pane 80 high give y = 20; a pane taller than the window gets a negative y.
  details->set_y(std::floor((getHeight() - details->_height) * 0.5));
}

bool ItemInfoList::isEnabled(const rt::Dynamic&) { return true; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemInfoList, "com.tamsinvoll.mining.ui.ItemInfoList", controls::scroll::ScrollWindow)
void mining::ui::ItemInfoList::__reflect(rt::ClassBuilder<ItemInfoList>& b) {
  using L = ItemInfoList;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::DynArray>, rt::Dynamic, bool, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         bool, rt::Ref<rt::Function>>(rt::opt(rt::Dynamic()))
      .implements(controls::ItemHandler::__staticClass())
      .field("details", &L::details)
      .field("_onSelect", &L::_onSelect)
      .field("additional", &L::additional)
      .method("onSelect", &L::onSelect)
      .method("onHover", &L::onHover)
      .method("isEnabled", &L::isEnabled);
}
