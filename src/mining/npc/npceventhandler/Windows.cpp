// The handler's window hooks: the dialogue box, the choice list, the show
// cards and the windows scripts open, and running an element's children as
// a script of their own.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/Main.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Reflect.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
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

using WindowBuilder = rt::Ref<rt::Object> (NPCEventHandler::*)(const rt::Xml&, NPCEventHandler::WindowArgs&);

// The window types by name, in the order they are compared.
const std::vector<std::pair<std::string, WindowBuilder>>& windowTypes() {
  using H = NPCEventHandler;
  static const std::vector<std::pair<std::string, WindowBuilder>> types = {
      {"build", &H::windowBuild},         {"changeEquip", &H::windowChangeEquip},
      {"character", &H::windowCharacter}, {"contacts", &H::windowContacts},
      {"count", &H::windowCount},         {"craft", &H::windowCraft},
      {"dismantle", &H::windowDismantle}, {"equipment", &H::windowEquipment},
      {"input", &H::windowInput},         {"inventory", &H::windowInventory},
      {"items", &H::windowItems},         {"map", &H::windowMap},
      {"nav", &H::windowNav},             {"options", &H::windowOptions},
      {"portal", &H::windowPortal},       {"prompt", &H::windowPrompt},
      {"quests", &H::windowQuests},       {"recipes", &H::windowRecipes},
      {"repair", &H::windowRepair},       {"shop", &H::windowShop},
      {"skill", &H::windowSkill},         {"smelter", &H::windowSmelter},
      {"stats", &H::windowStats},         {"store", &H::windowStore},
      {"storehouse", &H::windowStorehouse}, {"uncraft", &H::windowUncraft},
  };
  return types;
}

// A number field read by name (0 when the object has none).
double numberField(const rt::Ref<rt::Object>& o, const char* name) {
  const rt::Dynamic v = rt::Reflect::field(rt::Dynamic(o), rt::Atom(name));
  return v.isNull() ? 0.0 : v.toFloat();
}

// The fuel gauge of the holder beside the window, named by the holder's
// fuel name.
void addFuelGauge(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& fuelable) {
  structure::IFuelable* holder = structure::IFuelable::of(fuelable);
  if (!holder) return;
  seam::WindowOpener::open("fuelGauge",
                           {rt::Dynamic(window), rt::Dynamic(fuelable), rt::Dynamic(holder->getFuelName())});
}

}  // namespace

rt::Dynamic NPCEventHandler::evalGuarded(const rt::Xml& x, const char* name, bool* failed) {
  if (failed) *failed = false;
  const rt::String script = x.get(rt::String(name));
  if (script.isNull()) return rt::Dynamic();
  try {
    return _execute(script, vars);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    reportFailure(script);
    if (failed) *failed = true;
    return rt::Dynamic();
  }
}

void NPCEventHandler::warnMissing(const rt::Xml&, const char* type, const char* attribute) {
  RT_TRACE(rt::Dynamic(rt::String(type) + rt::String(" window: missing \"") + rt::String(attribute) +
                       rt::String("\"; nothing opened")));
}

bool NPCEventHandler::showWindow(const rt::Xml& x) {
  WindowArgs args;
  args.root = orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  // The common attributes are read, and their errors reported, before the
  // type is looked at, whatever the type makes of them.
  if (x.exists(rt::String("titleMutable")))
    args.title = rt::as<orvex::common::mutables::Mutable>(evalGuarded(x, "titleMutable").as<rt::Object>());
  else
    args.title = orvex::common::Lang::getTextFromTitle(x.get(rt::String("title")));
  const rt::Dynamic storehouse = evalGuarded(x, "includeStorehouse");
  args.includeStorehouse = storehouse.isBool() && storehouse.toBool();
  args.layer = getWindowLayer();
  if (x.get(rt::String("layer")) == rt::String("top")) args.layer = 3;
  // Only a fuel holder gets a gauge; anything else is no fuelable.
  if (auto holder = evalGuarded(x, "fuelable").as<rt::Object>(); holder && structure::IFuelable::of(holder))
    args.fuelable = holder;

  rt::Ref<rt::Object> window;
  const rt::String type = x.get(rt::String("type"));
  if (x.exists(rt::String("id")) || type == rt::String("xml")) {
    window = windowXml(x, args);
  } else if (!type.isNull()) {
    for (const auto& [name, build] : windowTypes()) {
      if (type.view() != name) continue;
      // A window that cannot be made from what the element gives opens
      // nothing: the failure is logged once and the script goes on.
      try {
        window = (this->*build)(x, args);
      } catch (const rt::LimitExceeded&) {
        throw;
      } catch (...) {
        orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Window Error: ") + type +
                                                              rt::String(": ") +
                                                              rt::currentExceptionValue().toString()));
        window = nullptr;
      }
      break;
    }
  }
  if (!window) return false;

  rt::Ref<NPCEventHandler> self(this);
  // Function buttons: each closes the window and makes its own children the
  // next elements, ahead of the ones after the window element.
  const double width = numberField(window, "__width"), height = numberField(window, "__height");
  for (const pugi::xml_node& child : x.node().children("functionButton")) {
    rt::Ref<rt::Xml> button = x.wrap(child);
    auto enter = captured({rt::Dynamic(self), rt::Dynamic(button)}, [](const rt::DynArray& c, rt::Args) {
      auto h = c.get(0).as<NPCEventHandler>();
      auto b = c.get(1).as<rt::Xml>();
      if (!h || !b) rt::throwNullReference();
      h->enterChild(*b, rt::String(), nullptr);
      return rt::Dynamic();
    });
    world::ItemObject::collectWindow(window, width, height, enter,
                                     orvex::common::Lang::getTextFromTitle(button->get(rt::String("title"))));
  }
  if (args.fuelable) {
    if (auto d = rt::as<platform::display::DisplayObject>(window)) d->set_x(d->get_x() - 50);
    addFuelGauge(window, args.fuelable);
  }
  if (auto w = rt::as<orvexfl::Window>(window))
    w->onClose = handler_detail::nextOf(self);
  else
    rt::Reflect::setField(rt::Dynamic(window), rt::Atom("onClose"), rt::Dynamic(handler_detail::nextOf(self)));
  if (auto d = rt::as<platform::display::DisplayObject>(window))
    if (args.root) args.root->addDisplay(d, args.layer);
  return true;
}

rt::Ref<rt::Object> NPCEventHandler::windowXml(const rt::Xml& x, WindowArgs& args) {
  // Every attribute of the element, "type" and "id" included, as text.
  auto values = rt::make<rt::Anon>();
  for (const pugi::xml_attribute& a : x.node().attributes())
    values->set(rt::Atom(a.name()), rt::Dynamic(rt::String(a.value())));
  rt::Ref<orvexfl::IXml> definition;
  if (x.exists(rt::String("id")))
    definition = orvexfl::adv::ModHandler::getWindow(x.get(rt::String("id")));
  else
    definition = rt::make<orvexfl::XmlPath>(x.wrap(x.node()), nodePath());
  if (!definition) return nullptr;
  const bool animate = !(x.get(rt::String("animate")) == rt::String("false"));
  // A description that cannot be built opens nothing: the error is logged
  // once and the script goes on.
  try {
    return seam::WindowOpener::open("xmlWindow", {rt::Dynamic(args.root), rt::Dynamic(Main::window_factory),
                                                  rt::Dynamic(definition), rt::Dynamic(values), rt::Dynamic(vars),
                                                  rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(animate)});
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(
        rt::Dynamic(rt::String("Window Error: xml: ") + rt::currentExceptionValue().toString()));
    return nullptr;
  }
}

rt::Ref<rt::Array<rt::Ref<lerps::LerpSpriteBase>>> NPCEventHandler::getOperate(const rt::Xml& x) {
  rt::Ref<rt::Array<rt::Ref<lerps::LerpSpriteBase>>> list;
  for (const pugi::xml_node& child : x.node().children("operate")) {
    bool failed = false;
    const rt::Dynamic value = evalGuarded(*x.wrap(child), "object", &failed);
    if (failed) continue;
    auto object = value.as<world::Object>();
    if (!object) continue;
    auto renderer = rt::as<lerps::LerpSpriteBase>(object->renderer);
    if (!renderer) continue;
    if (!list) list = rt::make<rt::Array<rt::Ref<lerps::LerpSpriteBase>>>();
    list->push(renderer);
  }
  return list;
}

void NPCEventHandler::run(const rt::Xml& x) {
  if (!node) rt::throwNullReference();
  auto it = rt::make<orvexfl::ENode>(rt::Dynamic(x.elements()), nodePath());
  auto h = rt::make<NPCEventHandler>(rt::Dynamic(it), player, rt::Dynamic(), nullptr, vars, rt::Dynamic());
  h->__is_action_key = __is_action_key;
  h->clearNPCs = false;
  runAll(h);
  // The parent releases, at its own end, the NPCs the children locked.
  if (h->npcs) {
    if (!npcs) npcs = rt::make<rt::DynArray>();
    for (int32_t i = 0; i < h->npcs->length(); ++i) npcs->push(h->npcs->get(i));
    h->npcs = nullptr;
  }
}

}  // namespace mining::npc
