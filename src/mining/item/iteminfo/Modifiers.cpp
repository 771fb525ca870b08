/*
 * Works out what a modifier item adds to another item, which items take modifiers, which
 * projectile comes next and which light applies. The "m" parameter of an item's custom text names
 * the modifier item; that item's "modifiers" element is wrapped once, kept on it and then read by
 * the light and value lookups. Projectile selection keeps its place between calls until it is
 * reset.
 */
#include "mining/item/ItemInfo.hpp"

#include "mining/Iteration.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

rt::Ref<ItemInfo> ItemInfo::getModItem(const rt::String& text) {
  // Most items carry no custom text at all: nothing to look up then.
  if (text.isNull()) return nullptr;
  static const rt::String MOD_KEY("m");
  // For the text "m12,c3&Name" the id is "12".
  rt::String id = getParameter(text, MOD_KEY);
  if (id.isNull()) return nullptr;
  // The custom text may come from anywhere (a chat line's icon tag, say): a
  // modifier that names no item is reported, but never counts as a failed run.
  rt::Ref<ItemInfo> mod = _get(id);
  if (!mod && !id.empty()) RT_TRACE(rt::Dynamic(rt::String("No Item found: ") + id));
  return mod;
}

rt::Ref<orvexfl::IXml> ItemInfo::getMod(const rt::String& text) {
  rt::Ref<ItemInfo> mod = getModItem(text);
  if (!mod) return nullptr;
  // The flag is kept apart from the view so that an item without the element, whose view stays
  // null, is not searched again.
  if (!mod->modifiersRead) {
    mod->modifiersRead = true;
    if (rt::Ref<rt::Xml> m = world::ObjectInfo::firstChild(mod->xml, rt::String("modifiers")))
      mod->modifiersView = rt::make<orvexfl::XmlPath>(m, rt::String());
  }
  return mod->modifiersView;
}

bool ItemInfo::hasModifiers(const rt::Ref<ItemInfo>& info) {
  if (!info) return false;
  return world::ObjectInfo::firstChild(info->xml, rt::String("modifiers")) ||
         world::ObjectInfo::firstChild(info->xml, rt::String("modifyTransform"));
}

bool ItemInfo::canModify(const rt::Ref<ItemInfo>& other) {
  if (!world::ObjectInfo::firstChild(xml, rt::String("modifiers"))) return false;
  return !other || !other->xml || !other->xml->exists(rt::String("range"));
}

rt::Ref<rt::Xml> ItemInfo::getProjectile() {
  auto isTrue = [this](const char* a) {
    rt::String v = get_attr(rt::String(a));
    return !v.isNull() && v == "true";
  };
  if (!xml) return nullptr;
  if (!isTrue("multiProjectile") && !isTrue("fireAll"))
    return world::ObjectInfo::firstChild(xml, rt::String("projectile"));
  // A spent iterator is replaced by a fresh one, so calls cycle: two projectiles come as first,
  // second, first.
  if (projectiles.isNull() || !Iteration::hasNext(projectiles))
    projectiles = xml->elementsNamed(rt::String("projectile"));
  if (projectiles.isNull() || !Iteration::hasNext(projectiles)) return nullptr;
  return Iteration::next(projectiles).cast<rt::Xml>();
}

void ItemInfo::resetProjectile() { projectiles = rt::Dynamic(); }

rt::Ref<world::LightInfo> ItemInfo::getLight(const rt::String& text) {
  rt::Ref<orvexfl::IXml> mod = getMod(text);
  if (!mod) return light;
  if (!cachedLights) cachedLights = rt::make<rt::StringMap<rt::Ref<world::LightInfo>>>();
  // A cached null light still counts as an answer, since find returns a pointer to the entry. The
  // key is the whole text, name part included.
  if (const rt::Ref<world::LightInfo>* held = cachedLights->find(text)) return *held;
  rt::Ref<world::LightInfo> chosen = light;
  if (rt::Ref<rt::Xml> l = world::ObjectInfo::firstChild(mod, rt::String("light")))
    chosen = rt::make<world::LightInfo>(rt::Ref<rt::Object>(l));
  cachedLights->set(text, chosen);
  return chosen;
}

}  // namespace mining::item
