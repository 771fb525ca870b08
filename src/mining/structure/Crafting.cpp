#include "mining/structure/Crafting.hpp"

#include <utility>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace mining::structure {

Crafting::Crafting(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Crafting::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  auto p = rt::as<mining::Player>(player);
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<orvexfl::ContainerSprite> container = app ? app->container : nullptr;
  rt::Ref<ui::CraftingWindow> window = ui::CraftingWindow::make(
      rt::Dynamic(getTitle(player)), p ? rt::Dynamic(p->getInv(true)) : rt::Dynamic(), rt::Dynamic(container),
      rt::Dynamic(player), info ? rt::Dynamic(info->xml) : rt::Dynamic(), rt::Dynamic(rt::Ref<Crafting>(this)));
  rt::Ref<rt::Object> shown = makeWindow(window, player);
  if (auto d = rt::as<platform::display::DisplayObject>(shown); d && container) container->addDisplay(d, 2);
}

std::vector<rt::Ref<Recipe>> Crafting::offeredRecipes(const rt::Ref<rt::Object>& player,
                                                      const rt::Ref<orvexfl::IXml>& xml, const char* elementName) {
  std::vector<rt::Ref<Recipe>> got;
  if (!xml) return got;
  // The crafting window owns the collection rule; it is asked by name, and
  // its collection is walked here.
  const rt::ClassInfo* window = rt::ClassInfo::byName(rt::String("com.tamsinvoll.mining.ui.CraftingWindow"));
  bool found = false;
  if (window) {
    const rt::Dynamic args[] = {rt::Dynamic(player), rt::Dynamic(xml), rt::Dynamic(rt::String(elementName))};
    const rt::Dynamic it = rt::Reflect::callField(window->value(), rt::Atom("getRecipes"), rt::Args(args), &found);
    if (found) {
      Iteration::forEach(it, [&](const rt::Dynamic& r) {
        if (auto recipe = r.as<Recipe>()) got.push_back(recipe);
      });
      return got;
    }
  }
  // Until the window offers it: children by id (with their "available"
  // script) and by type, in document order and registry order.
  if (!Recipe::recipes) return got;
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  static const rt::String kType("type"), kId("id"), kAvailable("available");
  Iteration::forEach(ElementValue::elementsNamed(rt::Dynamic(xml), rt::String(elementName)),
                     [&](const rt::Dynamic& child) {
                       if (ElementValue::exists(child, kType)) {
                         const rt::String type = ElementValue::attr(child, kType);
                         for (const rt::Ref<Recipe>& r : Recipe::recipes->values())
                           if (r && r->types && r->types->contains(type)) got.push_back(r);
                         return;
                       }
                       if (!ElementValue::exists(child, kId)) return;
                       if (ElementValue::exists(child, kAvailable) &&
                           !(orvexfl::events::EventHandler::eval(vars, ElementValue::attr(child, kAvailable)) ==
                             rt::Dynamic(true)))
                         return;
                       if (rt::Ref<Recipe> r = Recipe::get(ElementValue::attr(child, kId))) got.push_back(r);
                     });
  return got;
}

std::vector<Crafting::ItemNeed> Crafting::itemNeeds(const rt::Ref<Recipe>& recipe) {
  std::vector<ItemNeed> needs;
  if (!recipe) return needs;
  static const rt::String kItem("item");
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items()) {
    if (!r || r->type != kItem) continue;
    if (rt::Ref<item::ItemInfo> found = item::ItemInfo::get(r->id)) needs.push_back({found->id, r->count});
  }
  return needs;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Crafting, "com.tamsinvoll.mining.structure.Crafting", mining::structure::Structure)
void mining::structure::Crafting::__reflect(rt::ClassBuilder<mining::structure::Crafting>& b) {
  using S = mining::structure::Crafting;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>().method("onOperate", &S::onOperate);
}
