#include "mining/ui/ToggleTransferInventory.hpp"

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

namespace {

using orvex::common::Lang;
using Mutable = orvex::common::mutables::Mutable;

rt::Ref<Mutable> titleOf(const rt::Ref<structure::Storehouse>& s, const rt::Ref<mining::Player>& p) {
  return s ? rt::as<Mutable>(s->getTitle(p)) : nullptr;
}

// The text's current value, as a text of its own.
rt::Dynamic currentText(const rt::Ref<Mutable>& text) { return text ? text->get() : rt::Dynamic(rt::String("")); }

}  // namespace

void ToggleTransferInventory::construct(const rt::Ref<rt::Object>& p, const rt::Ref<item::BaseInventory>& inventory,
                                        const rt::Ref<Mutable>& toTitle, const rt::Ref<rt::Object>& on,
                                        const rt::Ref<Mutable>& toCapacity, const rt::Ref<world::Area>& where,
                                        int32_t toAddWeight, const rt::Ref<rt::Xml>& xml) {
  rt::Ref<mining::Player> owner = rt::as<mining::Player>(p);
  if (!owner) rt::throwNullReference();
  // 1. The left title holds its text before the title tab is made, so the
  // tab centres that text.
  title = rt::make<Mutable>();
  title->set(currentText(Lang::getText("common", "inventory")));
  area = where;
  // 2. The left side is always the player's own inventory, so the base
  // builds no storehouse toggle of its own.
  TransferInventory::construct(p, owner->inventory, inventory, title, toTitle, on, nullptr, toCapacity, 24, true,
                               toAddWeight, xml);
  // 3.
  if (rt::Ref<structure::Storehouse> storehouse = area ? area->getMainStorehouse(true) : nullptr) {
    toggle = rt::make<TextButton>(totalWidth(), listHeight() + 10, titleOf(storehouse, player),
                                  rt::self(this, &ToggleTransferInventory::toggleInvAlt), 90);
    placeUnderLeft(toggle);
  }
}

void ToggleTransferInventory::toggleInvAlt() {
  if (!player) return;
  rt::Ref<structure::Storehouse> storehouse = area ? area->getMainStorehouse(true) : nullptr;
  rt::Ref<item::BaseInventory> own = player->inventory;
  rt::Ref<item::BaseInventory> stored =
      storehouse ? storehouse->accessInventory().as<item::BaseInventory>() : nullptr;
  if (!stored) {
    // The storehouse has gone since the window was built: the left side goes
    // back to the player's own inventory and the toggle, with nothing to
    // switch to, is hidden.
    if (fromInventory() != own) showOnLeft(own);
    title->set(currentText(Lang::getText("common", "inventory")));
    if (toggle) toggle->set_visible(false);
    refreshTabs();
    return;
  }
  if (fromInventory() == own) {
    showOnLeft(stored);
    if (toggle) toggle->setText(Lang::getText("common", "inventory"));
    title->set(currentText(titleOf(storehouse, player)));
  } else {
    showOnLeft(own);
    if (toggle) toggle->setText(titleOf(storehouse, player));
    title->set(currentText(Lang::getText("common", "inventory")));
  }
  refreshTabs();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ToggleTransferInventory, "com.tamsinvoll.mining.ui.ToggleTransferInventory",
            mining::ui::TransferInventory)
void mining::ui::ToggleTransferInventory::__reflect(rt::ClassBuilder<ToggleTransferInventory>& b) {
  using T = ToggleTransferInventory;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<Mutable>, rt::Ref<rt::Object>,
              rt::Ref<Mutable>, rt::Ref<world::Area>, int32_t, rt::Ref<rt::Xml>>(rt::opt(0),
                                                                                  rt::opt(rt::Ref<rt::Xml>()))
      .field("title", &T::title)
      .field("area", &T::area)
      .method("toggleInvAlt", &T::toggleInvAlt);
}
