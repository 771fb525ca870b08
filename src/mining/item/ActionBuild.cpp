/*
 * Places a blueprint where the base rule has accepted a position: the base's own placing step runs
 * first, then the blueprint object is created, given its item and added to the area.
 */
#include "mining/item/ActionBuild.hpp"

#include "mining/Player.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace mining::item::_Action {

Build::Build(rt::Ref<mining::Player> p, rt::Ref<ItemInfo> i, rt::Ref<structure::StructureInfo> s, int32_t f,
             rt::Ref<orvexfl::IXml> x, rt::Dynamic ign)
    : SimpleBuild(std::move(p), nullptr, i, std::move(s), f, std::move(x), std::move(ign)), item(std::move(i)) {}

void Build::onPlace(int32_t x, int32_t y) {
  static const rt::String kBlueprint("blueprint");
  SimpleBuild::onPlace(x, y);
  rt::Ref<world::ObjectInfo> def = world::ObjectInfo::get(kBlueprint);
  if (!def) return;
  rt::Ref<world::Area> area = placeArea();
  rt::Ref<world::BlueprintObject> blueprint = rt::as<world::BlueprintObject>(def->create(rt::Dynamic(x), rt::Dynamic(y)));
  // Also catches a "blueprint" definition that creates some other kind of object.
  if (!blueprint || !area) return;
  blueprint->setBlueprint(item);
  area->addObject(blueprint);
  // Comes last, when the blueprint already has its item and is in the area.
  if (mining::Player::BLUEPRINT_PLACE) blueprint->startBuild(player);
}

}  // namespace mining::item::_Action

RT_REGISTER(mining::item::_Action::Build, "com.tamsinvoll.mining.item._Action.Build", mining::item::SimpleBuild)
void mining::item::_Action::Build::__reflect(rt::ClassBuilder<Build>& b) {
  using C = Build;
  b.ctor<rt::Ref<mining::Player>, rt::Ref<ItemInfo>, rt::Ref<structure::StructureInfo>, int32_t,
         rt::Ref<orvexfl::IXml>, rt::Dynamic>()
      .field("item", &C::item)
      .method("onPlace", &C::onPlace);
}
