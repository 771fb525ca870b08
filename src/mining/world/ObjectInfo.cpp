#include "mining/world/ObjectInfo.hpp"

#include "mining/Main.hpp"
#include "mining/world/Object.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<ObjectInfo>>> ObjectInfo::objects;
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> ObjectInfo::hitEffects;

ObjectInfo::ObjectInfo(rt::String id, int32_t health, rt::Ref<orvexfl::IXml> xml)
    : id(std::move(id)), health(health), xml(std::move(xml)) {}

namespace {

rt::Ref<orvexfl::IXml> requireView(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  return xml;
}

int32_t healthOf(orvexfl::IXml& xml) {
  const rt::String v = xml.get(rt::String("health"));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

ObjectInfo::ObjectInfo(const rt::Ref<orvexfl::IXml>& view) : xml(requireView(view)) {
  id = xml->get(rt::String("id"));
  health = healthOf(*xml);
}

rt::Ref<world::Object> ObjectInfo::create(rt::Dynamic, rt::Dynamic) {
  rt::throwString(rt::String("Objects of definition " + id.std() + " cannot be made: its kind of definition makes no world objects yet"));
}

rt::Dynamic ObjectInfo::createIcon() { return rt::Dynamic(); }

void ObjectInfo::raiseMissing() { mining::Main::error = true; }

rt::Ref<ObjectInfo> ObjectInfo::_get(const rt::String& id) {
  if (!objects || id.isNull()) return nullptr;
  return objects->get(id);
}

rt::Ref<ObjectInfo> ObjectInfo::get(const rt::String& id) {
  rt::Ref<ObjectInfo> info = _get(id);
  if (!info && !id.isNull() && id.length() > 0) {
    RT_TRACE(rt::Dynamic(rt::String("No Object found: " + id.std())));
    raiseMissing();
  }
  return info;
}

void ObjectInfo::loadInfo(const rt::Ref<ObjectInfo>& info) {
  if (!objects) objects = rt::make<rt::StringMap<rt::Ref<ObjectInfo>>>();
  if (const rt::Ref<ObjectInfo>* old = objects->find(info->id)) {
    const rt::ClassInfo* itemObject = rt::ClassInfo::byName("com.tamsinvoll.mining.item.ItemObjectInfo");
    if (!(itemObject && itemObject->isInstance(old->get())))
      RT_TRACE(rt::Dynamic(rt::String("Overwrite Object: " + info->id.std())));
  }
  objects->set(info->id, info);
}

void ObjectInfo::reset() {
  objects = rt::make<rt::StringMap<rt::Ref<ObjectInfo>>>();
  // The built-in blueprint definition, once its class is part of the game.
  if (const rt::ClassInfo* bp = rt::ClassInfo::byName("com.tamsinvoll.mining.item.BlueprintInfo")) {
    if (bp->canCreate()) {
      rt::Ref<ObjectInfo> info = rt::as<ObjectInfo>(bp->create({}));
      if (info) loadInfo(info);
    }
  }
}

rt::String ObjectInfo::getDisplay(const rt::Ref<ObjectInfo>& info) {
  if (!info) return rt::String();
  if (info->xml && info->xml->exists("name")) return info->xml->get("name");
  return info->id;
}

rt::Ref<orvexfl::IXml> ObjectInfo::getHitEffectById(const rt::String& id) {
  if (!hitEffects || id.isNull()) return nullptr;
  return hitEffects->get(id);
}

void ObjectInfo::loadHitEffect(const rt::Ref<orvexfl::IXml>& xml) {
  if (!hitEffects) hitEffects = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  rt::String id = xml->get("id");
  if (id.isNull()) id = rt::String("");
  if (hitEffects->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite HitEffect: " + id.std())));
  hitEffects->set(id, xml);
}

RT_REGISTER(ObjectInfo, "com.tamsinvoll.mining.world.ObjectInfo", rt::Object)
void ObjectInfo::__reflect(rt::ClassBuilder<ObjectInfo>& b) {
  b.ctor<rt::String, int32_t, rt::Ref<orvexfl::IXml>>()
      .field("id", &ObjectInfo::id)
      .field("health", &ObjectInfo::health)
      .field("xml", &ObjectInfo::xml)
      .method("create", &ObjectInfo::create)
      .method("createIcon", &ObjectInfo::createIcon)
      .staticField("objects", &ObjectInfo::objects)
      .staticField("hitEffects", &ObjectInfo::hitEffects)
      .staticMethod("get", &ObjectInfo::get)
      .staticMethod("_get", &ObjectInfo::_get)
      .staticMethod("loadInfo", &ObjectInfo::loadInfo)
      .staticMethod("reset", &ObjectInfo::reset)
      .staticMethod("getDisplay", &ObjectInfo::getDisplay)
      .staticMethod("getHitEffectById", &ObjectInfo::getHitEffectById)
      .staticMethod("loadHitEffect", &ObjectInfo::loadHitEffect);
}

}  // namespace mining::world
