// Lairs: what choosing the animal row of the lair window does (the animal's
// item actions, the definition's "familiar" options, switching, removing),
// the animal picker, and running a "familiar" option's script.

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/structure/PenInternal.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace mining::structure {

namespace {

using orvex::common::Lang;
using orvexfl::events::EventHandler;

// Gives an owning reference to the lair. The lambdas in this file capture it by value, so the lair
// stays alive for as long as a menu row or list callback still refers to it.
rt::Ref<Lair> self(Lair* l) { return rt::Ref<Lair>(l); }

// An "if" text is offered only when it gives exactly the boolean true; a
// failing one counts as false.
bool offered(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    const rt::Dynamic v = EventHandler::_execute(script, vars);
    return v.isBool() && v.toBool();
  } catch (const rt::LimitExceeded&) {
    // A limit hit while an outer script is running must end that script too, so it is passed on.
    // With no outer budget the overrun belongs to this condition alone and falls through to false.
    if (rt::RunBudget::current()) throw;
  } catch (...) {
  }
  return false;
}

}  // namespace

void Lair::selectAnimal(const rt::Dynamic& window, const rt::Ref<rt::Object>& player) {
  rt::Ref<Lair> keep = self(this);
  rt::Ref<rt::DynStringMap> vars;
  // Builds the script variables at the first option that has an "if" and hands the same map to the
  // later ones. A definition without conditions never pays for them.
  auto conditionVars = [&]() {
    if (vars) return vars;
    vars = EventHandler::createVariables();
    if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
    vars->set(rt::String("this"), rt::Dynamic(rt::Ref<rt::Object>(keep)));
    return vars;
  };

  // With no animal there is nothing to act on, so the click goes straight to the picker.
  rt::Ref<item::Item> animal = get_animal();
  if (!animal) {
    _onSelect(player);
    return;
  }
  // Shift skips the menu and removes the animal at once. Passing null to setItem is also what the
  // "common.remove" row does.
  if (orvexfl::adv::AdvApp::shiftDown) {
    setItem(player, nullptr);
    return;
  }

  // The two arrays run in parallel: the row with label i calls action i. Every push to one needs
  // its push to the other, in the same order, or rows would run the wrong action.
  auto labels = rt::make<rt::Array<rt::String>>();
  auto actions = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  // The animal's own actions come first. Both arrays are handed over together, so the rows added
  // below continue at the same index.
  if (animal->info)
    animal->info->getActionChoices(labels, actions, player, animal->value, animal->getNameStr(), window,
                                   rt::Dynamic(rt::Ref<rt::Object>(keep)), false);
  if (info && info->xml) {
    const rt::Dynamic it = info->xml->elementPathsNamed(rt::String("familiar"));
    while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
      auto element = orvex::common::iteratorNext(it).as<orvexfl::IXml>();
      if (!element) continue;
      static const rt::String kIf("if"), kOption("option");
      if (element->exists(kIf) && !offered(element->get(kIf), conditionVars())) continue;
      labels->push(element->get(kOption));
      rt::Ref<rt::Object> who = player;
      // The row is chosen after this method has returned, so lair, element and player are captured
      // by value and not by reference.
      actions->push(rt::nativeFunction([keep, element, who](rt::Args) {
        keep->run(element, who);
        return rt::Dynamic();
      }));
    }
  }
  rt::Ref<rt::Object> who = player;
  labels->push(rt::String("switch"));
  actions->push(rt::nativeFunction([keep, who](rt::Args) {
    keep->_onSelect(who);
    return rt::Dynamic();
  }));
  // Tested before "common.remove" is added: a length of 1 means neither the animal nor the
  // definition offered anything and "switch" is the sole row. The picker then opens without a menu
  // in between.
  if (actions->length() == 1) {
    actions->get(0)->call(rt::Args());
    return;
  }
  labels->push(rt::String("common.remove"));
  actions->push(rt::nativeFunction([keep, who](rt::Args) {
    keep->setItem(who, nullptr);
    return rt::Dynamic();
  }));

  // The labels are the rows' ids: one that names a text ("common.remove")
  // shows that text, any other is an id of the "actions" section; the choice
  // window resolves both.
  auto shown = rt::make<rt::DynArray>();
  // The typed arrays are copied into dynamic ones because the choice window is made by class name
  // and takes its arguments as dynamic values.
  for (int32_t i = 0; i < labels->length(); ++i) shown->push(rt::Dynamic(labels->get(i)));
  auto calls = rt::make<rt::DynArray>();
  for (int32_t i = 0; i < actions->length(); ++i) calls->push(rt::Dynamic(actions->get(i)));
  rt::Ref<rt::Object> choice =
      pen_detail::createByName(choiceClass,
                               {rt::Dynamic(pen_detail::windowLayer()), rt::Dynamic(rt::String("actions")),
                                rt::Dynamic(shown), rt::Dynamic(calls)},
                               "The choice window");
  if (choice) pen_detail::addToWindowLayer(choice);
}

// Opens the item list with two callbacks: one asks acceptAnimal for each candidate, the other
// passes the chosen entry to setItem. Both hold the lair. When `player` is no mining::Player, the
// list still opens, with a null inventory and the coin flag false.
void Lair::_onSelect(const rt::Ref<rt::Object>& player) {
  rt::Ref<Lair> keep = self(this);
  auto p = rt::as<mining::Player>(player);
  rt::Ref<item::BaseInventory> inventory = p ? p->getInv(true) : nullptr;
  rt::Ref<rt::Object> title = Lang::getText(rt::String("common"), rt::String("add_animal"));
  // Looking the coin purse up makes (and announces) it when missing.
  rt::Ref<item::Storage> coins = p ? p->getStorage(rt::String("coins")) : nullptr;
  const bool coinFlag = coins && coins->cached_max_value > 0;
  rt::Ref<rt::Object> who = player;
  auto filter = rt::fn([keep](rt::Ref<item::ItemInfo> info) { return keep->acceptAnimal(info); });
  auto choose = rt::fn([keep, who](rt::Dynamic entry) { keep->setItem(who, entry.as<item::ItemParent>()); });
  auto list = mining::seam::WindowOpener::open("itemList", {pen_detail::windowLayer(), inventory, rt::Dynamic(title), coinFlag,
                                                          filter, choose, true,
                                                          rt::Dynamic(Lang::getText(rt::String("common"),
                                                                                    rt::String("none")))});
  pen_detail::addToWindowLayer(list);
}

void Lair::run(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::Object>& player) {
  if (!element) return;
  rt::Ref<rt::Object> who = player;
  // A caller may pass no player; the running game's player then stands in. If that is missing too,
  // the option is traced and skipped.
  if (!who)
    if (rt::Ref<mining::Main> app = mining::Main::running()) who = app->player;
  if (!who) {
    // The game's event scripts act for a player; outside a game there is none.
    RT_TRACE(rt::Dynamic(rt::String("Lair " + infoId().std() + ": a familiar option needs a player")));
    return;
  }
  // The script node is made from the option's child elements, together with the path of its
  // "option" attribute. The lair itself is handed to the handler along with the player.
  auto node = rt::make<orvexfl::ENode>(element->elements(), element->getPathForAttr(rt::String("option")));
  npc::NPCEventHandler::runAll(rt::make<npc::NPCEventHandler>(rt::Dynamic(node), who,
                                                               rt::Dynamic(rt::Ref<rt::Object>(self(this))), nullptr,
                                                               nullptr, rt::Dynamic()));
}

}  // namespace mining::structure
