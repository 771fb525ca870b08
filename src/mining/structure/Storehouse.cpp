/*
 * Keeps items for the player and decides at each request which inventory stands for the structure.
 * The optional expression is parsed once, during construction; accessInventory runs it anew each
 * time, and onOperate passes the answer to the transfer window. Parser and interpreter are shared
 * through EventHandler and made on first need. Theft takes a separate path: stealItem and
 * costFilter look only at the structure's own inventory, never at one supplied by the expression.
 */
#include "mining/structure/Storehouse.hpp"

#include <vector>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::structure {

namespace {

using orvex::common::Lang;
using orvexfl::events::EventHandler;

const rt::String kInventory("inventory"), kMaxCost("maxCost");

// An attribute of the element handed to `stealItem`: a raw element, a view,
// or anything answering exists/get by name.
rt::String attrOf(const rt::Dynamic& element, const rt::String& name, bool& present) {
  // present is reported apart from the text so that stealItem can tell a missing attribute, which
  // takes the default, from one whose text is no number. The two known element types are tried
  // first; anything else is asked by name, and a null element has no attributes.
  present = false;
  if (element.isNull()) return rt::String();
  if (auto* x = dynamic_cast<rt::Xml*>(element.object())) {
    present = x->exists(name);
    return present ? x->get(name) : rt::String();
  }
  if (auto* v = dynamic_cast<orvexfl::IXml*>(element.object())) {
    present = v->exists(name);
    return present ? v->get(name) : rt::String();
  }
  present = rt::Reflect::callField(element, rt::Atom("exists"), {rt::Dynamic(name)}).toBool();
  return present ? rt::Reflect::callField(element, rt::Atom("get"), {rt::Dynamic(name)}).toString() : rt::String();
}

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not expanded again. The pattern must not be empty: it would match at every position and the
// loop would never end.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  size_t at = 0;
  while ((at = text.find(what, at)) != std::string::npos) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
  return text;
}

}  // namespace

Storehouse::Storehouse(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Storehouse::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  // Before the base: whether it keeps an inventory of its own follows from it.
  _inventory = nullptr;
  if (i && i->xml && i->xml->exists(kInventory)) {
    if (!EventHandler::parser) EventHandler::parser = rt::make<ember::Parser>();
    try {
      _inventory = EventHandler::parser->parseString(Lang::escape(i->xml->get(kInventory)), kInventory);
    } catch (const rt::LimitExceeded&) {
      // A limit that ran out is passed on, not mistaken for a faulty expression.
      throw;
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                            rt::currentExceptionValue().toString() +
                                                            rt::String("\n") + Lang::escape(i->xml->get(kInventory))));
      // After a failed parse the structure behaves like one without the attribute and uses its own
      // inventory.
      _inventory = nullptr;
    }
  }
  // i is moved only here, after its last use above.
  Structure::construct(std::move(i), x, y);
}

bool Storehouse::hasInventory() { return true; }

// The record version plays no part: what counts is whether an expression was parsed, so construct
// has to have run before a record is read.
bool Storehouse::canReadInventory(int32_t) { return !_inventory; }

rt::Dynamic Storehouse::accessInventory() {
  // Stays a null value when the structure has no inventory of its own, and may then be the final
  // answer.
  rt::Dynamic own = inventory ? rt::Dynamic(inventory) : rt::Dynamic();
  if (!_inventory) return own;
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<ember::Interp> interp = EventHandler::interp;
  rt::Ref<mining::Main> app = mining::Main::running();
  // The variables are collected for the running game's player, or for none when no game runs.
  rt::Ref<rt::DynStringMap> v = getVars(app ? app->player : nullptr);
  // The runner bounds the run and traces a failure, which falls back to
  // the own inventory like any answer that is not an inventory.
  rt::Dynamic result;
  {
    // The inner block ends the scope right after the run, so the shared interpreter has its former
    // variables back before the result is looked at.
    ember::VariablesScope scope(interp, v);
    static const rt::String kSource("inventory");
    result = ember::ScriptRunner::run(*interp, _inventory, kSource);
  }
  if (result.as<item::BaseInventory>()) return result;
  return own;
}

void Storehouse::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  auto p = rt::as<mining::Player>(player);
  rt::Dynamic side;
  // Only the exact text "true" selects the joined inventory. For an operator that is not a Player
  // the side stays null.
  if (p) side = attr("includeMain") == rt::String("true") ? rt::Dynamic(p->storehouseInventory) : rt::Dynamic(p->inventory);
  // Asked once per opening: the window keeps working on this inventory even if the expression
  // would later yield another.
  const rt::Dynamic store = accessInventory();
  static const rt::String kCommon("common");
  rt::Ref<orvexfl::ContainerSprite> container = windowLayer();
  auto window = mining::seam::WindowOpener::open(
      "transfer", {player, side.as<item::BaseInventory>(), store.as<item::BaseInventory>(),
                   Lang::getText(kCommon, kInventory), rt::as<orvex::common::mutables::Mutable>(getTitle(player)),
                   container, p ? p->capacity : nullptr, nullptr, 24, true, 0, nullptr});
  showWindow(window, player);
}

bool Storehouse::costFilter(int32_t maxCost, const rt::Ref<item::ItemInfo>& item) {
  // A storehouse that shows another inventory has nothing of its own to lose.
  if (!inventory || !item) return false;
  rt::Ref<item::ItemData> stack = inventory->getItem(item);
  // A count above 1 means the last unit of a stack is never taken. With maxCost 50, three units
  // costing 50 qualify, while a single one, or units costing 51 or 0, do not.
  return stack && stack->count > 1 && item->cost > 0 && item->cost <= maxCost;
}

int32_t Storehouse::stealItem(const rt::Dynamic& xml, const rt::Dynamic& onClose) {
  if (!inventory) return 0;
  bool present = false;
  const rt::String text = attrOf(xml, kMaxCost, present);
  int32_t maxCost = DEFAULT_MAX_COST;
  if (present) {
    // Text that is no integer gives 0, and since costFilter wants a cost above 0 and at most this,
    // nothing can then be taken.
    const rt::Dynamic n = rt::Std::parseInt(text);
    maxCost = n.isNull() ? 0 : n.toInt();
  }
  rt::Ref<item::ItemInfo> taken;
  rt::Ref<item::_Inventory::ItemIterator> it = inventory->getItems();
  // The first match in the inventory's own order is taken, not the dearest. The loop is left
  // before the inventory changes, so the iterator is not used on altered contents.
  while (it && it->hasNext()) {
    rt::Ref<item::ItemData> stack = it->next();
    if (stack && costFilter(maxCost, stack->item)) {
      taken = stack->item;
      break;
    }
  }
  // With nothing taken no box is shown, and onClose is not handed on.
  if (!taken) return 0;
  // A count of -1 takes one unit out.
  inventory->addItems(taken, -1, 0, rt::String());

  static const rt::String kTrader("trader"), kSteal("steal");
  rt::Ref<orvex::common::MutableString> template_ = Lang::getText(kTrader, kSteal);
  // The item's id fills each "{item}" in the text; a missing text gives an empty line, and the box
  // is still shown.
  const std::string line = replaceAll(template_ ? template_->get().toString().std() : std::string(), "{item}",
                                      taken->id.std());
  mining::seam::WindowOpener::open("dialogue.show", {rt::String(line), rt::Dynamic(), onClose.as<rt::Function>()});
  return 3;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Storehouse, "com.tamsinvoll.mining.structure.Storehouse",
            mining::structure::Structure)
void mining::structure::Storehouse::__reflect(rt::ClassBuilder<mining::structure::Storehouse>& b) {
  using S = mining::structure::Storehouse;
  // rt::opt lets callers by name leave out onClose, which is then null.
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .field("_inventory", &S::_inventory)
      .method("onOperate", &S::onOperate)
      .method("accessInventory", &S::accessInventory)
      .method("hasInventory", &S::hasInventory)
      .method("canReadInventory", &S::canReadInventory)
      .method("costFilter", &S::costFilter)
      .method("stealItem", &S::stealItem, rt::opt(rt::Dynamic()))
      .staticValue("DEFAULT_MAX_COST", rt::Dynamic(S::DEFAULT_MAX_COST));
}
