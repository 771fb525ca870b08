/*
 * Opens the crafting window for a crafting table and offers two static reads of recipe data.
 * onOperate hands the window the title, inventory, layer, player, definition and the structure
 * itself, then shows it. The static methods use no instance state: offeredRecipes collects what
 * StationRecipes answers for an element name, and itemNeeds flattens one recipe into id and count
 * pairs.
 */
#include "mining/structure/Crafting.hpp"

#include <utility>

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/StationRecipes.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/Application.hpp"

namespace mining::structure {

Crafting::Crafting(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Crafting::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  auto p = rt::as<mining::Player>(player);
  rt::Ref<orvexfl::ContainerSprite> container = windowLayer();
  // The window reads these by position, so an absent inventory or definition goes in as null and
  // the later ones keep their place.
  auto window = mining::seam::WindowOpener::open(
      "crafting", {rt::Dynamic(getTitle(player)), p ? rt::Dynamic(p->getInv(true)) : rt::Dynamic(),
                   rt::Dynamic(container), rt::Dynamic(player), info ? rt::Dynamic(info->xml) : rt::Dynamic(),
                   rt::Dynamic(rt::Ref<Crafting>(this))});
  showWindow(window, player);
}

std::vector<rt::Ref<item::Recipe>> Crafting::offeredRecipes(const rt::Ref<rt::Object>& player,
                                                            const rt::Ref<orvexfl::IXml>& xml,
                                                            const char* elementName) {
  std::vector<rt::Ref<item::Recipe>> got;
  if (!xml) return got;
  Iteration::forEach(rt::Dynamic(mining::seam::StationRecipes::recipes(player, xml, rt::String(elementName))),
                     [&](const rt::Dynamic& r) {
                       // Entries of another type are dropped, so the result holds no null recipes.
                       if (auto recipe = r.as<item::Recipe>()) got.push_back(recipe);
                     });
  return got;
}

std::vector<Crafting::ItemNeed> Crafting::itemNeeds(const rt::Ref<item::Recipe>& recipe) {
  std::vector<ItemNeed> needs;
  if (!recipe) return needs;
  rt::Ref<item::_Recipe::ItemRequirements> it = recipe->getItemRequirements();
  while (it && it->hasNext()) {
    rt::Ref<item::ItemCt> ct = it->next();
    // Requirements for one id are not merged: 2 and 3 of an item stay two entries, so a caller
    // comparing with stock must add them up.
    if (ct && ct->item) needs.push_back({ct->item->id, ct->count});
  }
  return needs;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Crafting, "com.tamsinvoll.mining.structure.Crafting", mining::structure::Structure)
void mining::structure::Crafting::__reflect(rt::ClassBuilder<mining::structure::Crafting>& b) {
  using S = mining::structure::Crafting;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>().method("onOperate", &S::onOperate);
}
