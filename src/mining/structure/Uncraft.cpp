/*
 * Opens the uncraft window over the operating player's inventory, passing along a recipe filter
 * built from the definition's "uncraft" attribute.
 */
#include "mining/structure/Uncraft.hpp"

#include <utility>

#include "mining/Player.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ContainerSprite.hpp"

namespace mining::structure {

Uncraft::Uncraft(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Uncraft::onOperate(const rt::Ref<rt::Object>& player) {
  Structure::onOperate(player);
  auto p = rt::as<mining::Player>(player);
  // Any object other than a Player gets the base behaviour and no window.
  if (!p) return;
  const rt::String type = attr("uncraft");
  // Stays null without a type, which hands the window no filter at all. The function holds its own
  // copy of the type, since the window can call it after this method has returned.
  rt::Ref<rt::Function> filter;
  if (!type.isNull() && !type.empty())
    filter = rt::fn([type](rt::Ref<item::Recipe> r) { return r && r->hasType(type); });
  auto window = mining::seam::WindowOpener::open("uncraft", {p, windowLayer(), p->getInv(true),
                                                             rt::as<orvex::common::mutables::Mutable>(getTitle(player)),
                                                             nullptr, filter});
  showWindow(window, player);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Uncraft, "com.tamsinvoll.mining.structure.Uncraft", mining::structure::Structure)
void mining::structure::Uncraft::__reflect(rt::ClassBuilder<mining::structure::Uncraft>& b) {
  using S = mining::structure::Uncraft;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>().method("onOperate", &S::onOperate);
}
