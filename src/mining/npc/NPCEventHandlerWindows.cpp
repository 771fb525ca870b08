// The handler's window hooks: the dialogue box, the choice list, the show
// cards and the windows scripts open, and running an element's children as
// a script of their own.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/npc/EventWindow.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportB.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "mining/npc/ShowCard.hpp"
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

namespace {

// The element's own text (its first child when that is text), or null.
rt::String ownText(const rt::Xml& x) {
  rt::Ref<rt::Xml> first = x.firstChild();
  if (!first || (first->nodeType() != rt::Xml::PCData && first->nodeType() != rt::Xml::CData)) return rt::String();
  return first->get_nodeValue();
}

}  // namespace

rt::Ref<rt::Object> NPCEventHandler::showDialogue(const rt::Xml& x, const rt::Dynamic&) {
  const rt::String raw = x.exists(rt::String("text")) ? command_b::attr(x, "text") : ownText(x);
  if (raw.isNull()) return nullptr;
  const rt::String text = evalString(raw, vars);
  const rt::Dynamic speaker = x.exists(rt::String("speaker")) ? command_b::evaluated(command_b::attr(x, "speaker"), vars)
                                                              : vars->get(rt::String("this"));
  // The script goes on once the box has closed.
  return ui::DialogueBox::show(text, speaker, handler_detail::nextOf(rt::Ref<NPCEventHandler>(this)));
}

rt::Ref<rt::Object> NPCEventHandler::createChoice(const rt::Ref<rt::Object>& container, const rt::String& section,
                                                  const rt::Ref<rt::DynArray>& labels,
                                                  const rt::Ref<rt::DynArray>& callbacks, double width, bool darken,
                                                  bool closeable, double xalign, double yalign, int32_t cols,
                                                  bool autoselect) {
  return rt::make<ui::Choice>(container, section, labels, callbacks, width, darken, closeable, xalign, yalign, cols,
                              autoselect);
}

int32_t NPCEventHandler::getWindowLayer() { return 2; }

bool NPCEventHandler::handleMenu(const rt::Xml& x) {
  auto labels = rt::make<rt::DynArray>();
  auto callbacks = rt::make<rt::DynArray>();
  auto chosen = rt::make<rt::DynArray>();
  rt::Ref<NPCEventHandler> self(this);
  int32_t index = 0;
  for (const pugi::xml_node& child : x.node().children()) {
    if (child.type() != pugi::node_element) continue;
    rt::Ref<rt::Xml> option = x.wrap(child);
    const int32_t before = callbacks->length();
    handleChoice(labels, callbacks, rt::Dynamic(index++), rt::Dynamic(option));
    if (callbacks->length() == before) continue;
    // Choosing restores "value" (the option callback), then runs the
    // option's children and goes on with the script.
    const rt::Dynamic select = callbacks->get(before);
    chosen->push(rt::Dynamic(captured({rt::Dynamic(self), select, rt::Dynamic(option)},
                                      [](const rt::DynArray& c, rt::Args) {
                                        auto h = c.get(0).as<NPCEventHandler>();
                                        auto opt = c.get(2).as<rt::Xml>();
                                        if (!h || !opt) rt::throwNullReference();
                                        rt::callFunction(c.get(1), {});
                                        h->enterChild(*opt, rt::String(), nullptr);
                                        h->handleNext();
                                        return rt::Dynamic();
                                      })));
  }
  if (labels->length() == 0) return false;
  // The list window: the labels are shown as they are unless the menu names
  // a language section; cancelling (when "closeable" is "true") goes on
  // after the menu, a choice runs its option first.
  auto number = [&x](const char* name, double fallback) {
    const rt::String v = command_b::attr(x, name);
    if (v.isNull()) return fallback;
    const double d = rt::Dynamic(v).toFloat();
    return std::isfinite(d) ? d : fallback;
  };
  auto isTrue = [&x](const char* name) { return command_b::attr(x, name) == rt::String("true"); };
  const bool closeable = isTrue("closeable");
  rt::Ref<orvexfl::ContainerSprite> container =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  const rt::String section = command_b::attr(x, "section");
  const double width = number("width", 80), xalign = number("xalign", 0.5), yalign = number("yalign", 0.5);
  const int32_t cols = static_cast<int32_t>(number("cols", 1));
  rt::Ref<rt::Object> window;
  if (const rt::String rows = command_b::attr(x, "scrollRows"); !rows.isNull()) {
    // A scrolling list, made directly ("darken" is not read for it).
    window = rt::make<ui::ScrollChoice>(container, section, evalInt(rows, vars), labels, chosen, width, closeable,
                                        closeable, xalign, yalign, cols, isTrue("autoselect"));
  } else {
    const bool darken = closeable && command_b::onUnlessFalse(x, "darken");
    window = createChoice(container, section, labels, chosen, width, darken, closeable, xalign, yalign, cols,
                          isTrue("autoselect"));
  }
  if (auto w = rt::as<orvexfl::Window>(window)) w->onClose = handler_detail::nextOf(self);
  if (auto d = rt::as<platform::display::DisplayObject>(window))
    if (container) container->addDisplay(d, 3);
  return true;
}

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

rt::Ref<lerps::LerpSpriteBase> NPCEventHandler::createShow(const rt::Xml& x) {
  const rt::String image = command_b::attr(x, "image");
  const rt::String text = command_b::attr(x, "text");
  if (image.isNull() && text.isNull()) return nullptr;
  const rt::String path = image.isNull() ? rt::String() : resolve(nodePath(), image);
  auto card = rt::make<ShowCard>(path, text.isNull() ? rt::String() : evalString(text, vars));
  const double px = command_b::evaluated(command_b::attr(x, "x"), vars).toFloat();
  const double py = command_b::evaluated(command_b::attr(x, "y"), vars).toFloat();
  if (std::isfinite(px)) card->set_x(px);
  if (std::isfinite(py)) card->set_y(py);
  return card;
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
