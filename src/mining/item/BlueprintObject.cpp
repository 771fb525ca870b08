/*
 * Gives a blueprint its structure and size from an item definition, and passes health gains on to
 * the plain world object. The static lists `heals` and `builds` are shared by all blueprints and
 * are filled only while they are not null.
 */
#include "mining/item/BlueprintObject.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace mining::item {

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> BlueprintObject::heals;
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> BlueprintObject::builds;

int32_t BlueprintObject::getLayer() { return world::ObjectLayer::BUSH_LAYER; }

rt::Ref<lerps::LerpSpriteBase> BlueprintObject::createRenderer() { return rt::make<lerps::LerpSpriteFL>(); }

void BlueprintObject::setBlueprint(const rt::Ref<ItemInfo>& from) {
  static const rt::String kBuild("build"), kStructure("structure");
  item = from;
  if (!from) return;
  rt::String id;
  if (rt::Ref<orvexfl::IXml> action = from->getActionXml(kBuild)) id = action->get(kStructure);
  // An action without the attribute, an empty attribute and no action at all end the same way: the
  // item's own id names the structure.
  if (id.isNull() || id.empty()) id = from->id;
  structure = structure::StructureInfo::getStructure(id);
  // An id without a structure leaves the width and height as they were.
  if (structure) {
    _width = structure->width;
    _height = structure->height;
  }
}

void BlueprintObject::startBuild(const rt::Ref<rt::Object>& player) {
  // With no list set, the call does nothing.
  if (!builds) return;
  auto rec = rt::make<rt::Anon>();
  rec->set("blueprint", rt::Dynamic(rt::Ref<BlueprintObject>(this)));
  rec->set("player", rt::Dynamic(player));
  builds->push(rec);
}

BlueprintObject::BlueprintObject(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)) {}

void BlueprintObject::addHealth(int32_t amount) {
  if (heals) {
    auto rec = rt::make<rt::Anon>();
    rec->set("amount", rt::Dynamic(amount));
    heals->push(rec);
  }
  // The record holds the amount as requested, and the base class applies it whether or not it was
  // recorded.
  world::Object::addHealth(amount);
}

}  // namespace mining::item

RT_REGISTER(mining::item::BlueprintObject, "com.tamsinvoll.mining.item.BlueprintObject", mining::world::Object)
void mining::item::BlueprintObject::__reflect(rt::ClassBuilder<BlueprintObject>& b) {
  b.field("item", &BlueprintObject::item)
      .field("structure", &BlueprintObject::structure)
      .method("getLayer", &BlueprintObject::getLayer)
      .method("setBlueprint", &BlueprintObject::setBlueprint)
      .method("startBuild", &BlueprintObject::startBuild)
      .staticField("heals", &BlueprintObject::heals)
      .staticField("builds", &BlueprintObject::builds);
}
