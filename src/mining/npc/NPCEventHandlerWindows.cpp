// The handler's window hooks: the dialogue box, the choice list, the show
// cards and the windows scripts open, and running an element's children as
// a script of their own.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/npc/EventWindow.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportB.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "mining/Player.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Market.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/ScrollChoice.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

using handler_detail::captured;

int32_t NPCEventHandler::getWindowLayer() { return 2; }

namespace {

// The "store" window: the market's store window over the script's stock
// (the "inventory" attribute, evaluated), the element's "buy" categories and
// its "price" (1 when absent or not a number), with the player's side joined
// with the storehouse. A stock that is no inventory opens nothing: the error
// is logged and the script goes on at once.
void openStore(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Object>& who,
               const rt::Ref<rt::Function>& next) {
  auto player = rt::as<mining::Player>(who);
  const rt::String expr = command_b::attr(x, "inventory");
  auto stock = rt::as<item::Inventory>(command_b::evaluated(expr, vars).as<rt::Object>());
  if (!player || !stock) {
    RT_TRACE(rt::Dynamic(rt::String("Store window: \"inventory\" is no inventory: ") +
                         (expr.isNull() ? rt::String("(none)") : expr)));
    if (next) next->call(rt::Args());
    return;
  }
  double price = 1;
  if (const rt::String p = command_b::attr(x, "price"); !p.isNull()) {
    const double v = rt::Std::parseFloat(p);
    if (std::isfinite(v)) price = v;
  }
  rt::Ref<item::BaseInventory> side = player->storehouseInventory ? rt::Ref<item::BaseInventory>(player->storehouseInventory)
                                                                  : rt::Ref<item::BaseInventory>(player->inventory);
  rt::Ref<orvexfl::ContainerSprite> container =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  auto window = rt::create<ui::StoreWindow>(
      player, side, rt::Ref<item::BaseInventory>(stock), rt::Ref<rt::Object>(container),
      structure::Market::getTypes(rt::make<orvexfl::XmlPath>(x.wrap(x.node()), rt::String(""))), price,
      rt::Ref<rt::StringMap<rt::String>>());
  window->onClose = next;
  if (container) container->addDisplay(window, 2);
}

}  // namespace

bool NPCEventHandler::showWindow(const rt::Xml& x) {
  if (command_b::attr(x, "type") == rt::String("shop")) return EventWindow::openShop(rt::Ref<NPCEventHandler>(this), x);
  if (command_b::attr(x, "type") == rt::String("store")) {
    openStore(x, vars, player, handler_detail::nextOf(rt::Ref<NPCEventHandler>(this)));
    return true;
  }
  rt::make<EventWindow>(command_b::attr(x, "type"), x.wrap(x.node()), handler_detail::nextOf(rt::Ref<NPCEventHandler>(this)));
  return true;
}

rt::Ref<rt::Array<rt::Ref<lerps::LerpSpriteBase>>> NPCEventHandler::getOperate(const rt::Xml& x,
                                                                               const rt::Ref<rt::Function>&) {
  auto list = rt::make<rt::Array<rt::Ref<lerps::LerpSpriteBase>>>();
  for (const pugi::xml_node& child : x.node().children("operate")) {
    rt::Ref<platform::display::DisplayObject> o = getObject(rt::String(child.attribute("object").value()));
    if (auto s = rt::as<lerps::LerpSpriteBase>(o)) list->push(s);
  }
  return list;
}

void NPCEventHandler::run(const rt::Xml& x) {
  auto it = rt::make<orvexfl::ENode>(rt::Dynamic(x.elements()), nodePath());
  auto h = rt::make<NPCEventHandler>(rt::Dynamic(it), player, vars->get(rt::String("this")), nullptr, vars,
                                     rt::Dynamic());
  h->__is_action_key = __is_action_key;
  runAll(h);
}

}  // namespace mining::npc
