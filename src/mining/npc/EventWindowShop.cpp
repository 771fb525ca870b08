// The "shop" window type: the offers its "item" children list, and the shop
// window over them.
#include "mining/npc/EventWindow.hpp"

#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportB.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/MapEventHandler.hpp"

namespace mining::npc {

namespace {

// The window element's title: "titleMutable" (an expression that must give
// an observable text), else the text reference in "title".
rt::Ref<orvex::common::mutables::Mutable> titleOf(const NPCEventHandler& h, const rt::Xml& x) {
  const rt::String expr = command_b::attr(x, "titleMutable");
  if (!expr.isNull()) return command_b::evaluated(expr, h.vars).as<orvex::common::mutables::Mutable>();
  return orvex::common::Lang::getTextFromTitle(command_b::attr(x, "title"));
}

}  // namespace

bool EventWindow::openShop(const rt::Ref<NPCEventHandler>& handler, const rt::Xml& x) {
  if (!handler) return false;
  rt::Ref<orvex::common::mutables::Mutable> title = titleOf(*handler, x);
  if (!title) return false;
  auto player = rt::as<mining::Player>(handler->player);
  if (!player) return false;
  // The children run to their end first: every "item" adds an offer, the
  // other elements are ordinary script (conditions, groups, choices).
  auto offers = rt::make<rt::DynArray>();
  auto actions = rt::make<rt::DynStringMap>();
  actions->set(rt::String("item"), rt::Dynamic(NPCEventHandler::shopEntry(offers)));
  rt::make<orvexfl::events::MapEventHandler>(rt::make<orvexfl::XmlPath>(x, handler->nodePath()), actions,
                                             handler->vars)
      ->start();
  rt::Ref<orvexfl::ContainerSprite> container =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  auto window = rt::make<ui::ShopWindow>(player, rt::Ref<rt::Object>(container), offers,
                                         command_b::attr(x, "currencyIcon"), command_b::attr(x, "currency"), title,
                                         x.wrap(x.node()));
  window->onClose = handler_detail::nextOf(handler);
  const int32_t layer = command_b::attr(x, "layer") == rt::String("top") ? 3 : handler->getWindowLayer();
  if (container) container->addDisplay(window, layer);
  return true;
}

}  // namespace mining::npc
