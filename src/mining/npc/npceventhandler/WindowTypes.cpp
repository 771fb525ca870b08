// The station and recipe windows scripts open: build and dismantle prompts,
// the crafting and equipment-change stations, the recipe list, the repair,
// smelter and uncraft stations, and the portal's destination list. Each
// builder reads its attributes and makes the window; `showWindow` shows it
// and makes its closing continue the script.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/npc/npceventhandler/WindowSupport.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/seam/StationRecipes.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Std.hpp"
#include "runtime/XmlIterator.hpp"

namespace mining::npc {

using command_b::attr;
using orvex::common::Lang;
using window_detail::elementPath;
using window_detail::hasChildElements;
using window_detail::textOf;

namespace {

// The requirements a "requirementsXml" value lists: an element (or a data
// view of one) gives one requirement per child; an element iterator or an
// array of elements one per element. Anything else is no list of
// requirements at all (null): a prompt over it would build for nothing.
rt::Ref<rt::DynArray> requirementsOf(const rt::Dynamic& value) {
  if (auto view = value.as<orvexfl::IXml>()) return world::BlueprintObject::getReqs(view);
  if (auto xml = value.as<rt::Xml>())
    return world::BlueprintObject::getReqs(rt::make<orvexfl::XmlPath>(xml, rt::String("")));
  rt::Dynamic it;
  if (auto list = value.as<rt::DynArray>()) it = list->iterator();
  else if (value.as<rt::XmlIterator>() || value.as<orvexfl::ENode>()) it = value;
  else return nullptr;
  auto out = rt::make<rt::DynArray>();
  Iteration::forEach(it, [&](const rt::Dynamic& e) {
    rt::Ref<orvexfl::IXml> child = e.as<orvexfl::IXml>();
    if (!child)
      if (auto x = e.as<rt::Xml>()) child = rt::make<orvexfl::XmlPath>(x, rt::String(""));
    if (!child) return;
    if (rt::Ref<Requirement> r = Requirement::fromXML(child)) out->push(rt::Dynamic(r));
  });
  return out;
}

}  // namespace

// ---- build and dismantle ----

rt::Ref<rt::Object> NPCEventHandler::windowBuild(const rt::Xml& x, WindowArgs& args) {
  return window_detail::buildPrompt(*this, x, args, false);
}

rt::Ref<rt::Object> NPCEventHandler::windowDismantle(const rt::Xml& x, WindowArgs& args) {
  return window_detail::buildPrompt(*this, x, args, true);
}

rt::Ref<rt::Object> window_detail::buildPrompt(NPCEventHandler& h, const rt::Xml& x,
                                               NPCEventHandler::WindowArgs& args, bool dismantle) {
  const char* type = dismantle ? "dismantle" : "build";
  auto player = rt::as<Player>(h.player);
  if (!player) return nullptr;
  // The structure whose name the prompt shows; an unknown id is reported by
  // the lookup and the prompt goes without a name.
  rt::Ref<structure::StructureInfo> info;
  const rt::String structureId = attr(x, "structure");
  if (!structureId.isNull() && !structureId.empty())
    info = rt::as<structure::StructureInfo>(structure::StructureInfo::get(structureId));
  // The title as it reads now: the prompt does not follow later changes.
  rt::String title = textOf(args.title);
  if (title.isNull()) title = textOf(Lang::getText(rt::String("structure"), rt::String(type)));
  const rt::String name = info ? textOf(info->getName()) : rt::String();
  rt::Ref<item::BaseInventory> inventory = player->getInv(args.includeStorehouse);
  // What it costs: a recipe's requirements, else the requirement elements
  // the script hands over. Without either there is nothing to build against.
  rt::Dynamic requirements;
  if (x.exists(rt::String("recipe"))) {
    // A recipe id that names nothing prices nothing: a prompt over it would
    // build for free, or take down and give nothing back. The lookup reports
    // an unknown id; an empty one gets the missing-attribute warning.
    const rt::String recipeId = attr(x, "recipe");
    if (recipeId.empty()) {
      NPCEventHandler::warnMissing(x, type, "recipe");
      return nullptr;
    }
    if (!item::Recipe::get(recipeId)) return nullptr;
    requirements = rt::Dynamic(NPCEventHandler::getReqs(recipeId));
  } else {
    rt::Ref<rt::DynArray> list = requirementsOf(h.evalGuarded(x, "requirementsXml"));
    if (!list) {
      NPCEventHandler::warnMissing(x, type, "requirementsXml");
      return nullptr;
    }
    requirements = rt::Dynamic(list);
  }
  rt::Ref<rt::Function> accept = window_detail::enterChildren(h, x);
  if (!dismantle) {
    rt::Ref<orvex::common::mutables::Mutable> yes = Lang::getTextFromTitle(attr(x, "build"));
    rt::Ref<orvex::common::mutables::Mutable> no = Lang::getTextFromTitle(attr(x, "cancel"));
    return seam::WindowOpener::open(
        "buildPrompt", {rt::Dynamic(title), rt::Dynamic(args.root), rt::Dynamic(player), rt::Dynamic(name),
                        rt::Dynamic(inventory), requirements, rt::Dynamic(accept), rt::Dynamic(),
                        yes ? rt::Dynamic(yes) : rt::Dynamic(), no ? rt::Dynamic(no) : rt::Dynamic()});
  }
  // The share given back; a "percent" that is no number gives back as a
  // share of 1 would (the prompt keeps any share within 0 .. 1).
  // (Without one the prompt's own default share.)
  rt::Dynamic share;
  if (x.exists(rt::String("percent"))) {
    const double given = rt::parseFloat(attr(x, "percent").view());
    share = rt::Dynamic(std::isnan(given) ? 1.0 : given);
  }
  return seam::WindowOpener::open("dismantlePrompt",
                                  {rt::Dynamic(title), rt::Dynamic(args.root), rt::Dynamic(player), rt::Dynamic(name),
                                   rt::Dynamic(inventory), requirements, rt::Dynamic(accept), share});
}

// ---- crafting and equipment change ----

rt::Ref<rt::Object> NPCEventHandler::windowCraft(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  rt::Ref<orvex::common::mutables::Mutable> title = args.title;
  if (!title) title = Lang::getText(rt::String("actions"), rt::String("craft"));
  rt::Ref<item::BaseInventory> inventory = player->getInv(args.includeStorehouse);
  return seam::WindowOpener::open("crafting", {rt::Dynamic(title), rt::Dynamic(inventory), rt::Dynamic(args.root),
                                               rt::Dynamic(player), rt::Dynamic(elementPath(*this, x)),
                                               vars->get(rt::String("this"))});
}

rt::Ref<rt::Object> NPCEventHandler::windowChangeEquip(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  rt::Ref<orvexfl::XmlPath> definition = elementPath(*this, x);
  auto recipes = rt::make<rt::DynArray>();
  Iteration::forEach(rt::Dynamic(seam::StationRecipes::recipes(player, definition, rt::String("equipment"))),
                     [&](const rt::Dynamic& r) { recipes->push(rt::Dynamic(r.as<item::Recipe>())); });
  rt::Ref<orvex::common::mutables::Mutable> craftTitle = Lang::getTextFromTitle(attr(x, "craftTitle"));
  return seam::WindowOpener::open("changeEquipment",
                                  {rt::Dynamic(player), rt::Dynamic(args.root),
                                   args.title ? rt::Dynamic(args.title) : rt::Dynamic(),
                                   craftTitle ? rt::Dynamic(craftTitle) : rt::Dynamic(), rt::Dynamic(recipes),
                                   rt::Dynamic(definition), vars->get(rt::String("this"))});
}

// ---- recipe list and stations ----

rt::Ref<rt::Object> NPCEventHandler::windowRecipes(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  const rt::String type = x.exists(rt::String("recipes")) ? evalString(attr(x, "recipes"), vars) : rt::String();
  rt::Dynamic recipes;
  if (!type.isNull() && item::Recipe::recipe_order) recipes = rt::Dynamic(item::Recipe::getByType(type, vars, true));
  rt::Ref<rt::Function> select = hasChildElements(x) ? onRecipe(x) : nullptr;
  rt::Ref<rt::Function> enabled = recipeFilterOf(x, "enabled");
  rt::Ref<item::BaseInventory> inventory = player->getInv(args.includeStorehouse);
  return seam::WindowOpener::open(
      "recipeList", {recipes, rt::Dynamic(select), args.title ? rt::Dynamic(args.title) : rt::Dynamic(),
                     rt::Dynamic(inventory), rt::Dynamic(args.root), rt::Dynamic(player), rt::Dynamic(attr(x, "none")),
                     rt::Dynamic(), rt::Dynamic(enabled)});
}

rt::Ref<rt::Object> NPCEventHandler::windowRepair(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  rt::Ref<orvex::common::mutables::Mutable> label = args.title;
  if (!label) label = Lang::getText(rt::String("actions"), rt::String("repair"));
  return seam::WindowOpener::open("repair", {rt::Dynamic(label), rt::Dynamic(player->getInv(args.includeStorehouse)),
                                             rt::Dynamic(player->equipment), rt::Dynamic(args.root),
                                             rt::Dynamic(player), rt::Dynamic(elementPath(*this, x)),
                                             vars->get(rt::String("this"))});
}

rt::Ref<rt::Object> NPCEventHandler::windowSmelter(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  rt::Ref<orvexfl::XmlPath> definition = elementPath(*this, x);
  rt::Ref<orvex::common::mutables::Mutable> label = args.title;
  if (!label) label = Lang::getText(rt::String("common"), rt::String("smelter"));
  // The queue the window works on; a failing expression is reported, and a
  // value that is no queue (or none) leaves nothing to show.
  rt::Ref<item::SmeltQueue> queue = evalGuarded(x, "queue").as<item::SmeltQueue>();
  if (!queue) {
    warnMissing(x, "smelter", "queue");
    return nullptr;
  }
  const bool coins = player->includeCost();
  auto rows = rt::make<orvexfl::ENode>(rt::Dynamic(x.elementsNamed(rt::String("listItem"))), definition->path);
  return seam::WindowOpener::open(
      "smelt", {rt::Dynamic(player->getInv(args.includeStorehouse)), rt::Dynamic(label), rt::Dynamic(queue),
                rt::Dynamic(args.root), rt::Dynamic(coins), rt::Dynamic(rt::Ref<orvexfl::IXml>(definition)),
                rt::Dynamic(vars->get(rt::String("this")).as<rt::Object>()), rt::Dynamic(rows)});
}

rt::Ref<rt::Object> NPCEventHandler::windowUncraft(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  rt::Ref<rt::Function> filter;
  if (x.exists(rt::String("exclude"))) {
    // Every recipe but those listed under exactly that type (the element's
    // text is read again at each call).
    filter = handler_detail::captured({rt::Dynamic(x.wrap(x.node()))}, [](const rt::DynArray& c, rt::Args a) {
      auto element = c.get(0).as<rt::Xml>();
      auto recipe = rt::arg(a, 0).as<item::Recipe>();
      if (!element || !recipe) return rt::Dynamic(recipe != nullptr);
      const rt::String excluded = element->get(rt::String("exclude"));
      for (int32_t i = 0; recipe->types && i < recipe->types->length(); ++i)
        if (recipe->types->get(i) == excluded) return rt::Dynamic(false);
      return rt::Dynamic(true);
    });
  } else {
    filter = recipeFilterOf(x, "include");
  }
  rt::Ref<rt::Function> select = hasChildElements(x) ? onRecipeCt(x) : nullptr;
  return seam::WindowOpener::open("uncraft", {rt::Dynamic(player), rt::Dynamic(args.root),
                                              rt::Dynamic(player->getInv(args.includeStorehouse)),
                                              rt::Dynamic(args.title), rt::Dynamic(select), rt::Dynamic(filter)});
}

// ---- portal ----

rt::Ref<rt::Object> NPCEventHandler::windowPortal(const rt::Xml& x, WindowArgs& args) {
  auto who = rt::as<mining::Player>(player);
  if (!who) {
    warnMissing(x, "portal", "player");
    return nullptr;
  }
  // Each jump costs "fuelCost" units of the window's fuel source, 1 when the
  // element names no cost.
  const rt::Dynamic cost = evalGuarded(x, "fuelCost");
  rt::Ref<orvex::common::mutables::Mutable> label = args.title;
  if (!label) label = Lang::getText(rt::String("structure"), rt::String("teleport"));
  return seam::WindowOpener::open(
      "portal", {rt::Dynamic(label), rt::Dynamic(args.root), rt::Dynamic(who), rt::Dynamic(attr(x, "structure")),
                 rt::Dynamic(attr(x, "object")), rt::Dynamic(rt::Ref<orvexfl::IXml>(elementPath(*this, x))),
                 rt::Dynamic(vars), rt::Dynamic(onPortal(x)), rt::Dynamic(areaFilterOf(x, "acceptArea")),
                 rt::Dynamic(args.fuelable), rt::Dynamic(cost.isNull() ? 1 : cost.toInt())});
}

}  // namespace mining::npc
