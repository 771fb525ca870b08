/*
 * Opens the change-equipment window when the station is operated. The recipes, title and crafting
 * text are gathered anew on each call and nothing is stored on the structure, so a changed
 * definition or player shows at the next use.
 */
#include "mining/structure/Equipment.hpp"

#include <utility>

#include "mining/structure/Crafting.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/Array.hpp"

namespace mining::structure {

Equipment::Equipment(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Equipment::onOperate(const rt::Ref<rt::Object>& player) {
  auto offered = rt::make<rt::Array<rt::Ref<item::Recipe>>>();
  // Without a definition the lookup gets a null element. The recipes are collected before the
  // base's onOperate runs.
  for (const rt::Ref<item::Recipe>& r : Crafting::offeredRecipes(player, info ? info->xml : nullptr, "equipment"))
    offered->push(r);
  Structure::onOperate(player);
  rt::Ref<orvexfl::ContainerSprite> container = windowLayer();
  const rt::String craftTitle = attr("craftTitle");
  // Stays null when the attribute is absent or its reference resolves to nothing; it is passed on
  // regardless, so the later window arguments keep their positions.
  rt::Dynamic craftText;
  if (!craftTitle.isNull()) {
    if (auto text = orvex::common::Lang::getTextFromTitle(craftTitle)) craftText = rt::Dynamic(text);
  }
  auto window = mining::seam::WindowOpener::open("changeEquipment", {rt::Dynamic(player), rt::Dynamic(container),
                                                                     rt::Dynamic(getTitle(player)), craftText,
                                                                     rt::Dynamic(offered),
                                                                     info ? rt::Dynamic(info->xml) : rt::Dynamic(),
                                                                     rt::Dynamic(rt::Ref<Equipment>(this))});
  showWindow(window, player);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Equipment, "com.tamsinvoll.mining.structure.Equipment", mining::structure::Structure)
void mining::structure::Equipment::__reflect(rt::ClassBuilder<mining::structure::Equipment>& b) {
  using S = mining::structure::Equipment;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>().method("onOperate", &S::onOperate);
}
