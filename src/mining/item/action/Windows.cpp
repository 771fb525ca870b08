// The item actions that open a window instead of acting at once: a portable
// crafting station ("craft"), a portable repair station ("repair"), a
// prompt renaming the used item ("rename", done by `Action::renameItem`)
// and a box holding every item ("magic_box"). The item is a tool that stays.
#include "mining/item/Action.hpp"

#include <string>

#include "mining/Player.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"

namespace mining::item {

namespace {

// What the box holds of every item that is not of the category "none".
constexpr int32_t kBoxCount = 9999;

// The typed part of a name without "&": the first "&" of a custom name
// ends its hidden parameter part, so a typed one would make the player's
// text the item's parameters.
rt::String withoutAmpersands(const rt::String& typed) {
  std::string out;
  for (char c : typed.view())
    if (c != '&') out.push_back(c);
  return rt::String(out);
}

}  // namespace

void Action::renameItem(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                        const rt::String& name, const rt::Dynamic& itemvalue, const rt::String& typed) {
  if (!player || !item || typed.isNull()) return;
  const rt::String shown = withoutAmpersands(typed);
  if (shown.view().empty()) return;
  // The hidden part stays: everything up to and including the first "&";
  // an item without a custom name gets an empty one.
  rt::String kept("&");
  if (!name.isNull()) {
    const std::string_view old = name.view();
    const size_t amp = old.find('&');
    kept = amp == std::string_view::npos ? rt::String("") : rt::String(old.substr(0, amp + 1));
  }
  const rt::String renamed = kept + shown;
  if (auto* holder = dynamic_cast<ItemValue*>(itemvalue.as<rt::Object>().get())) {
    holder->setName(rt::Dynamic(player), renamed);
    return;
  }
  if (player->inventory) player->inventory->changeName(item, value, name, renamed);
}

namespace action_detail {

void openStation(const UseContext& u, bool repair) {
  rt::Ref<mining::Player> player = u.player;
  rt::Ref<ItemInfo> item = u.item;
  rt::Ref<orvexfl::IXml> xml = u.xml;
  Cells cells = u.cells;
  auto opener = rt::nativeFunction([player, item, xml, cells, repair](rt::Args) {
    const rt::Dynamic title(Action::itemName(item, cells->name));
    const rt::Dynamic inventory(player->getInv());
    if (repair) {
      showOnUI(mining::seam::WindowOpener::open("repair", {title, inventory.as<BaseInventory>(), player->equipment, uiContainer(),
                                                   rt::Dynamic(player), rt::Dynamic(xml), rt::Dynamic(item)}));
    } else {
      showOnUI(mining::seam::WindowOpener::open("crafting", {title, inventory, rt::Dynamic(uiContainer()), rt::Dynamic(player),
                                                     rt::Dynamic(xml), rt::Dynamic(item)}));
    }
    return rt::Dynamic();
  });
  openAfter(u.window, opener);
}

void rename(const UseContext& u) {
  auto values = rt::make<rt::StringMap<rt::Dynamic>>();
  values->set(rt::String("{item}"), rt::Dynamic(rt::String("[item=") + u.item->id + rt::String("]")));
  auto prompt = rt::make<orvex::common::mutables::MutableTemplateStatic>(text("common", "rename"), values);
  rt::Ref<rt::Object> current = Action::itemName(u.item, u.cells->name);
  rt::Ref<mining::Player> player = u.player;
  rt::Ref<ItemInfo> item = u.item;
  Cells cells = u.cells;
  rt::Dynamic holder = u.itemvalue;
  auto confirm = rt::nativeFunction([player, item, cells, holder](rt::Args a) {
    Action::renameItem(player, item, cells->value, cells->name, holder, rt::arg(a, 0).toStringOrNull());
    return rt::Dynamic();
  });
  showOnUI(mining::seam::WindowOpener::open("textInput", {uiContainer(), prompt, confirm, current ? current->toString() : u.item->id,
                                                    20, 120}));
}

void magicBox(const UseContext& u) {
  rt::Ref<mining::Player> player = u.player;
  auto opener = rt::nativeFunction([player](rt::Args) {
    // A new box every time: what was taken from one is not missing from the next.
    auto box = rt::make<Inventory>();
    if (ItemInfo::items)
      for (const rt::String& id : ItemInfo::items->keys()) {
        rt::Ref<ItemInfo> info = ItemInfo::items->get(id);
        if (info && info->type != ItemCategory::none) box->addItems(info, kBoxCount);
      }
    showOnUI(mining::seam::WindowOpener::open("transfer", {player, player->inventory, box, text("common", "inventory"),
                                                   text("common", "storehouse"), uiContainer(), player->capacity,
                                                   nullptr}));
    return rt::Dynamic();
  });
  openAfter(u.window, opener);
}

}  // namespace action_detail

}  // namespace mining::item
