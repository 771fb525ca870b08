#include "mining/ui/SelectItemList.hpp"

#include <utility>

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemParent.hpp"

namespace mining::ui {

SelectItemList::SelectItemList(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer,
                               const rt::Ref<rt::Function>& onSelect, bool incNone,
                               const rt::Ref<orvex::common::mutables::Mutable>& title,
                               const rt::Ref<rt::Function>& filter, const rt::Ref<item::BaseInventory>& inventory)
    : TabbedItemList(player, layer, incNone, 0.2, 0.5, title, filter, inventory), _onSelect(onSelect) {}

void SelectItemList::onSelect(const rt::Dynamic& row) {
  // A row whose entry is no longer held (taken while the rebuild waits for
  // the next frame, or shown at count 0) is not handed out; the window stays
  // open. The empty row always can be chosen.
  if (auto r = row.as<item::ItemParent>()) {
    if (r->count <= 0) return;
    if (r->inventory && r->inventory->getItemValueCount(r->item, r->value, r->name) <= 0) return;
  }
  if (rt::Ref<rt::Function> f = std::exchange(_onSelect, nullptr)) rt::callFunction(rt::Dynamic(f), {row});
  close();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SelectItemList, "com.tamsinvoll.mining.ui.SelectItemList", mining::ui::TabbedItemList)
void mining::ui::SelectItemList::__reflect(rt::ClassBuilder<SelectItemList>& b) {
  using T = SelectItemList;
  b.ctor<rt::Ref<Player>, rt::Ref<rt::Object>, rt::Ref<rt::Function>, bool, rt::Ref<orvex::common::mutables::Mutable>,
         rt::Ref<rt::Function>, rt::Ref<item::BaseInventory>>(rt::opt(nullptr), rt::opt(nullptr), rt::opt(nullptr))
      .field("_onSelect", &T::_onSelect)
      .method("onSelect", &T::onSelect);
}
