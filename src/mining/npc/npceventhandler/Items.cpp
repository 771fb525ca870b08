// The item and quest commands of the game's event scripts: "item" hands the
// player items (inventory, storehouse, or with the found-item popup);
// "quest" hands the player a quest, at once or through the acceptance
// window, and then runs the element's children.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/npceventhandler/CommandSupportC.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

using namespace commands_c;

namespace {

// Popups, acceptance windows and cards stand on the container's top layer.
constexpr int32_t kTopLayer = 3;

void markSeen(const rt::Ref<Player>& p, const rt::Ref<item::ItemInfo>& info) {
  if (p->seen_items && !info->id.isNull()) p->seen_items->set(info->id, true);
}

}  // namespace

bool NPCEventHandler::_cmdItem(const rt::Xml& x) {
  static const rt::String kCount("count"), kValue("value");
  const rt::String id = idOf(x, vars);
  rt::Ref<item::ItemInfo> info = item::ItemInfo::get(id);
  if (!info) return false;
  const int32_t count = x.exists(kCount) ? evaluated(x.get(kCount), vars).toInt() : 1;
  int32_t value = 0;
  if (x.exists(kValue)) {
    const rt::Dynamic given = evaluated(x.get(kValue), vars);
    value = valueFromDurability(info, given.isNumber() ? given.toFloat() : 0);
  }
  const rt::String name = customName(x, vars);
  auto p = rt::as<Player>(player);
  if (!p) return false;

  if (flagOn(x, "storehouse")) {
    if (p->storehouseInventory) p->storehouseInventory->addItems(info, count, value, name);
    return false;
  }
  if (flagOn(x, "hidden")) {
    markSeen(p, info);
    if (p->inventory) p->inventory->addItems(info, count, value, name);
    return false;
  }
  const bool modal = flagOn(x, "modal");
  if (modal) markSeen(p, info);
  auto popup = p->addItems(info, count, value, name, true, flagOn(x, "storehousePopup"));
  // A popup that can be shown stands on the top layer; a modal one makes
  // the script wait until it has gone. (The popup that records instead of
  // drawing is shown at once, so nothing waits for it.)
  auto shown = rt::as<platform::display::DisplayObject>(popup);
  if (!shown) return false;
  if (rt::Ref<orvexfl::ContainerSprite> container = Main::getContainer()) container->addDisplay(shown, kTopLayer);
  if (!modal) return false;
  rt::Ref<NPCEventHandler> self(this);
  rt::make<orvexfl::transition::Modal>(shown, rt::nativeFunction(
                                                  [self](rt::Args) {
                                                    self->handleNext();
                                                    return rt::Dynamic();
                                                  },
                                                  0));
  return true;
}

bool NPCEventHandler::_cmdQuest(const rt::Xml& x) {
  static const rt::String kId("id"), kAsk("ask");
  auto p = rt::as<Player>(player);
  const rt::String id = x.get(kId);
  const bool* held = (!id.isNull() && p && p->state) ? p->state->questMap->find(id) : nullptr;
  const bool active = held && !*held;
  if (id.isNull() || active || !p || !p->state) {
    enterChild(x, rt::String(), nullptr);
    return false;
  }
  rt::Ref<Quest> quest = Quest::get(id);
  if (x.get(kAsk) == rt::String("false")) {
    if (quest) p->state->addQuest(quest);
    enterChild(x, rt::String(), nullptr);
    return false;
  }
  // A quest nobody defined cannot be offered: nothing opens and the script
  // goes on after the element.
  if (!quest) return false;
  // Without a game on the screen there is nowhere to offer it.
  rt::Ref<orvexfl::ContainerSprite> container = Main::getContainer();
  if (!container) {
    RT_TRACE(rt::Dynamic(rt::String("Cannot offer quest ") + id + ": no game is shown"));
    return false;
  }
  rt::Ref<NPCEventHandler> self(this);
  rt::Ref<rt::Xml> element(const_cast<rt::Xml*>(&x));
  const rt::String path = nodePath();
  auto onAccept = handler_detail::captured({rt::Dynamic(self), rt::Dynamic(element)},
                                           [path](const rt::DynArray& c, rt::Args) {
                                             auto h = c.get(0).as<NPCEventHandler>();
                                             auto e = c.get(1).as<rt::Xml>();
                                             if (h && e) h->enterChild(*e, path, nullptr);
                                             return rt::Dynamic();
                                           });
  auto onClose = handler_detail::captured({rt::Dynamic(self)}, [](const rt::DynArray& c, rt::Args) {
    if (auto h = c.get(0).as<NPCEventHandler>()) h->handleNext();
    return rt::Dynamic();
  });
  rt::Ref<platform::display::DisplayObject> window = seam::WindowOpener::open(
      "acceptQuest", {rt::Dynamic(container), rt::Dynamic(player), rt::Dynamic(quest), rt::Dynamic(onAccept),
                      rt::Dynamic(onClose)});
  container->addDisplay(window, kTopLayer);
  return true;
}

}  // namespace mining::npc
