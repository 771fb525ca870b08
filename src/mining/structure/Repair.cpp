/*
 * Lets a player open the repair window by operating the station: onOperate gathers the player's
 * inventory and equipment, opens the window through WindowOpener and hands the result to
 * showWindow.
 */
#include "mining/structure/Repair.hpp"

#include <utility>

#include "mining/Player.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/ContainerSprite.hpp"

namespace mining::structure {

Repair::Repair(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Repair::onOperate(const rt::Ref<rt::Object>& player) {
  // The base handling runs for whatever object operates the station; the window needs a Player,
  // whose inventory and equipment it is given.
  Structure::onOperate(player);
  auto p = rt::as<mining::Player>(player);
  if (!p) return;
  // The arguments are matched by position, so a station without info passes a null value in that
  // place instead of leaving it out.
  auto window = mining::seam::WindowOpener::open("repair", {rt::Dynamic(getTitle(player)), p->getInv(true), p->equipment,
                                                            windowLayer(), rt::Dynamic(player),
                                                            info ? rt::Dynamic(info->xml) : rt::Dynamic(),
                                                            rt::Dynamic(rt::Ref<Repair>(this)), 0.2, 0.5});
  showWindow(window, player);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Repair, "com.tamsinvoll.mining.structure.Repair", mining::structure::Structure)
void mining::structure::Repair::__reflect(rt::ClassBuilder<mining::structure::Repair>& b) {
  using S = mining::structure::Repair;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>().method("onOperate", &S::onOperate);
}
