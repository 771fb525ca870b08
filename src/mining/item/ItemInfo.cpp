#include "mining/item/ItemInfo.hpp"

#include <cmath>
#include <vector>

#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

#include "mining/Registry.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvex/common/NullIterator.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

// ==== definition ====

rt::Ref<rt::StringMap<rt::Ref<ItemInfo>>> ItemInfo::items;
rt::Ref<rt::StringMap<rt::Ref<Item>>> ItemInfo::aliases;

namespace {

// The integer reader of definition attributes: "0x" hex or signed decimal,
// up to the first character that does not fit; 0 when no digit reads.
int32_t readInt(const rt::String& text) {
  rt::Dynamic v = rt::Std::parseInt(text);
  return v.isNull() ? 0 : v.toInt();
}

// The first child element of that name as a view, or null.
rt::Ref<orvexfl::IXml> firstView(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return nullptr;
  rt::Dynamic it = xml->elementPathsNamed(rt::String(name));
  if (it.isNull() || !rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) return nullptr;
  return rt::Reflect::callField(it, rt::Atom("next"), {}).cast<orvexfl::IXml>();
}

// Every child element of that name, as plain elements.
std::vector<rt::Ref<rt::Xml>> children(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  std::vector<rt::Ref<rt::Xml>> out;
  if (!xml) return out;
  rt::Dynamic it = xml->elementsNamed(rt::String(name));
  if (it.isNull()) return out;
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    if (auto x = rt::Reflect::callField(it, rt::Atom("next"), {}).cast<rt::Xml>()) out.push_back(x);
  return out;
}

// An instance of a class registered by name, made from one element; null
// when the class is not linked.
rt::Ref<rt::Object> makeByName(const char* cls, const rt::Ref<orvexfl::IXml>& element) {
  const rt::ClassInfo* info = rt::ClassInfo::byName(cls);
  if (!info) return nullptr;
  rt::Dynamic args[] = {rt::Dynamic(element)};
  return info->create(rt::Args(args, 1));
}

// The amount of a vital attribute and whether it is a percentage.
void readAmount(const rt::Ref<orvexfl::IXml>& xml, const char* name, int32_t& amount, bool& percent) {
  rt::String text = xml->get(rt::String(name));
  amount = readInt(text);
  if (amount != 0) percent = text.endsWith(rt::String("%"));
}

}  // namespace

ItemInfo::ItemInfo(rt::String id) : id(std::move(id)) {
  actions = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  slots = rt::make<rt::Array<rt::String>>();
  type = ItemCategory::default_type;
}

ItemInfo::ItemInfo(const rt::Ref<orvexfl::IXml>& element) {
  if (!element) rt::throwString(rt::String("Null Object Reference"));
  id = element->get(rt::String("id"));
  rt::String typeId = element->get(rt::String("type"));
  if (!typeId.isNull() && typeId == "none") {
    type = ItemCategory::none;
  } else {
    rt::Ref<ItemCategory> found;
    if (!typeId.isNull() && ItemCategory::types) found = ItemCategory::types->get(typeId);
    type = found ? found : ItemCategory::default_type;
  }
  cost = readInt(element->get(rt::String("cost")));
  xml = element;
  actions = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  readActions();
  rt::String w = element->get(rt::String("weight"));
  weight = w.isNull() ? 0.0 : rt::Std::parseFloat(w);
  animation = element->get(rt::String("animation"));
  readAmount(element, "health", health, health_p);
  readAmount(element, "stamina", stamina, stamina_p);
  readAmount(element, "oxygen", oxygen, oxygen_p);
  if (element->exists(rt::String("eatStorage"))) readAmount(element, "value", storage, storage_p);
  rt::String c = element->get(rt::String("color"));
  if (!c.isNull()) color = readInt(rt::String("0x") + c);
  rt::String cs = element->get(rt::String("colorScale"));
  if (!cs.isNull()) colorScale = rt::Std::parseFloat(cs);
  if (rt::Ref<rt::Xml> l = world::ObjectInfo::firstChild(element, rt::String("light")))
    light = rt::make<world::LightInfo>(rt::Ref<rt::Object>(l));
  if (auto e = firstView(element, "equipCost")) equipCost = makeByName("com.tamsinvoll.mining.item.EquipCost", e);
  if (auto e = firstView(element, "identify")) identify = makeByName("com.tamsinvoll.mining.item.Identify", e);
  slots = rt::make<rt::Array<rt::String>>();
  for (const auto& use : children(element, "use")) {
    rt::String slot = use->get(rt::String("slot"));
    if (!slot.isNull()) slots->push(slot);
  }
  if (element->exists(rt::String("durability")) && readInt(element->get(rt::String("durability"))) > 65535)
    rt::throwString(rt::String("Max item durability is 65535"));
}

ItemInfo::~ItemInfo() = default;

rt::String ItemInfo::get_attr(const rt::String& name) const { return xml ? xml->get(name) : rt::String(); }

rt::Ref<Item> ItemInfo::asItem(int32_t value, const rt::String& name) {
  return rt::make<Item>(rt::Ref<ItemInfo>(this), value, name);
}

rt::Ref<ItemInfo> ItemInfo::create(const rt::Ref<orvexfl::IXml>& xml) {
  static const char* const kEquipment[] = {"slot",  "attack", "cut",      "spirit", "defense",
                                           "range", "mine",   "capacity", "fishing"};
  if (xml)
    for (const char* a : kEquipment)
      if (xml->exists(rt::String(a))) return rt::make<Equipment>(xml);
  return rt::make<ItemInfo>(xml);
}

namespace {

// Registers the world-object definition of an item or an alias, unless the
// id already names another kind of world object.
void registerObject(const rt::Ref<ItemInfo>& item, const rt::String& id, const rt::String& name) {
  const rt::String objectId = id.isNull() ? item->id : id;
  if (!objectId.isNull() && world::ObjectInfo::info)
    if (const rt::Ref<world::ObjectInfo>* held = world::ObjectInfo::info->find(objectId))
      if (*held && !rt::as<ItemObjectInfo>(*held)) return;
  world::ObjectInfo::loadInfo(rt::make<ItemObjectInfo>(item, id, name));
}

}  // namespace

void ItemInfo::loadItem(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return;
  rt::String aliasId = xml->get(rt::String("alias"));
  if (!aliasId.isNull()) {
    rt::Ref<ItemInfo> base = get(xml->get(rt::String("id")));
    if (!base) return;
    if (!aliases) aliases = rt::make<rt::StringMap<rt::Ref<Item>>>();
    int32_t value = 0;
    if (xml->exists(rt::String("value"))) {
      // Values are saved in 16 bits: keep them in range so the save still writes.
      int64_t v = int64_t(readInt(base->get_attr(rt::String("durability")))) - readInt(xml->get(rt::String("value")));
      if (v < 0 || v > 65535) {
        int64_t clamped = v < 0 ? 0 : 65535;
        RT_TRACE(rt::Dynamic(rt::String("Warning: alias ") + aliasId + " value " + rt::Std::string(rt::Dynamic(double(v))) +
                             " clamped to " + rt::Std::string(rt::Dynamic(int32_t(clamped)))));
        v = clamped;
      }
      value = int32_t(v);
    }
    rt::String text = setParameter(xml->get(rt::String("name")), rt::String("a"), aliasId);
    for (const auto& p : children(xml, "parameter")) {
      rt::String key = p->get(rt::String("id"));
      if (key.isNull() || key.empty()) continue;
      text = setParameter(text, key.charAt(0), p->get(rt::String("value")));
    }
    aliases->set(aliasId, rt::make<Item>(base, value, text));
    registerObject(base, aliasId, text);
    return;
  }
  rt::Ref<ItemInfo> item = create(xml);
  add(item);
  if (!item->id.isNull()) registerObject(item, rt::String(), rt::String());
}

rt::Ref<ItemInfo> ItemInfo::_get(const rt::String& id) {
  if (!items || id.isNull()) return nullptr;
  return items->get(id);
}

void ItemInfo::raiseMissing() {
  if (const rt::ClassInfo* main = rt::ClassInfo::byName("com.tamsinvoll.mining.Main")) {
    static const rt::Atom kError("error");
    rt::Dynamic cls(rt::Ref<rt::Object>(main->value()));
    if (rt::Reflect::hasField(cls, kError)) rt::Reflect::setField(cls, kError, rt::Dynamic(true));
  }
}

rt::Ref<ItemInfo> ItemInfo::get(const rt::String& id) {
  rt::Ref<ItemInfo> found = _get(id);
  if (!found && !id.isNull() && !id.empty()) {
    RT_TRACE(rt::Dynamic(rt::String("No Item found: ") + id));
    raiseMissing();
  }
  return found;
}

bool ItemInfo::exists(const rt::String& id) { return items && !id.isNull() && items->exists(id); }

rt::Ref<Item> ItemInfo::getAlias(const rt::String& id) {
  if (!aliases || id.isNull()) return nullptr;
  return aliases->get(id);
}

rt::Dynamic ItemInfo::getAll() {
  if (!items) return rt::Dynamic(rt::make<orvex::common::NullIterator>());
  return rt::Dynamic(items->valuesIterator());
}

void ItemInfo::add(const rt::Ref<ItemInfo>& item) {
  Registry::store(items, item->id, item, "Overwrite Item: ");
}

bool ItemInfo::isPowered(const rt::String& id) {
  if (!items || id.isNull()) return false;
  const rt::Ref<ItemInfo>* item = items->find(id);
  if (!item || !*item) return false;
  const rt::String v = (*item)->get_attr(rt::String("powered"));
  return !v.isNull() && v == std::string_view("true");
}

void ItemInfo::reset() {
  items = nullptr;
  aliases = nullptr;
}

bool ItemInfo::lessThan(const rt::String& a, const rt::String& b) { return a.view() < b.view(); }

rt::Ref<platform::display::DisplayObject> ItemInfo::_createIcon(const rt::Dynamic& tile) {
  return tiles::Tile::makeIcon(tile);
}
// ==== end definition ====

// ==== parameters ====

namespace {

// Calls `each(keyCode, valueStart, valueEnd)` for every token of the
// parameter part (before the first "&"), in order, until it returns false.
// False when the text has no parameter part.
template <class F>
bool forTokens(const rt::String& text, F&& each) {
  if (text.isNull()) return false;
  const std::string_view v = text.view();
  const size_t amp = v.find('&');
  if (amp == std::string_view::npos) return false;
  size_t pos = 0;
  while (pos < amp) {
    if (v[pos] == ',') {
      ++pos;
      continue;
    }
    size_t end = v.find(',', pos);
    if (end == std::string_view::npos || end > amp) end = amp;
    // A key is one character, which may take several bytes.
    size_t keyEnd = pos + 1;
    while (keyEnd < end && (static_cast<unsigned char>(v[keyEnd]) & 0xC0) == 0x80) ++keyEnd;
    if (!each(v.substr(pos, keyEnd - pos), v.substr(keyEnd, end - keyEnd))) break;
    pos = end;
  }
  return true;
}

rt::String finish(const rt::String& text, const rt::Ref<rt::StringBuf>& buf) {
  buf->addString(rt::String("&"));
  if (!text.isNull()) {
    const int32_t amp = text.indexOf(rt::String("&"));
    buf->addString(amp >= 0 ? text.substring(amp + 1) : text);
  }
  rt::String out = buf->toString();
  if (out == "&") return rt::String();
  return out;
}

}  // namespace

rt::String ItemInfo::getParameter(const rt::String& text, const rt::String& key) {
  if (key.isNull()) return rt::String();
  const std::string_view k = key.view();
  rt::String found;
  forTokens(text, [&](std::string_view tokenKey, std::string_view value) {
    if (tokenKey != k) return true;
    found = rt::String(value);
    return false;
  });
  return found;
}

rt::Ref<rt::StringMap<rt::String>> ItemInfo::getParameterMap(const rt::String& text) {
  auto map = rt::make<rt::StringMap<rt::String>>();
  if (!forTokens(text, [&](std::string_view key, std::string_view value) {
        map->set(rt::String(key), rt::String(value));
        return true;
      }))
    return nullptr;
  return map;
}

void ItemInfo::writeParameterMap(const rt::Ref<rt::StringMap<rt::String>>& map, const rt::Ref<rt::StringBuf>& buf) {
  if (!map || !buf) return;
  std::vector<rt::String> keys = map->keys();
  std::sort(keys.begin(), keys.end(), [](const rt::String& a, const rt::String& b) { return lessThan(a, b); });
  bool first = true;
  for (const rt::String& k : keys) {
    if (!first) buf->addString(rt::String(","));
    first = false;
    buf->addString(k.charAt(0));
    buf->addString(map->get(k));
  }
}

rt::String ItemInfo::setParameter(const rt::String& text, const rt::String& key, const rt::String& value) {
  rt::Ref<rt::StringMap<rt::String>> map = getParameterMap(text);
  auto buf = rt::make<rt::StringBuf>();
  if (!map) {
    if (value.isNull()) return text;
    buf->addString(key.charAt(0));
    buf->addString(value);
  } else {
    if (value.isNull())
      map->remove(key);
    else
      map->set(key, value);
    writeParameterMap(map, buf);
  }
  return finish(text, buf);
}

rt::String ItemInfo::sortParameters(const rt::String& text) {
  rt::Ref<rt::StringMap<rt::String>> map = getParameterMap(text);
  if (!map) return text;
  auto buf = rt::make<rt::StringBuf>();
  writeParameterMap(map, buf);
  return finish(text, buf);
}

rt::String ItemInfo::getValue(const rt::String& text, const rt::String& attr) { return _getValue(getMod(text), attr); }

rt::String ItemInfo::_getValue(const rt::Ref<orvexfl::IXml>& mod, const rt::String& attr) {
  if (mod && mod->exists(attr)) return mod->get(attr);
  return get_attr(attr);
}
// ==== end parameters ====

// ==== icons ====
namespace {

bool animationExists(const rt::String& id) { return !id.isNull() && tiles::TileAnimation::find(id); }

// Follows "extends" to the parent definition unless it is this one or a
// definition already visited on the way.
rt::Ref<ItemInfo> parentOf(ItemInfo& info, std::vector<const ItemInfo*>& visited) {
  rt::String parent = info.get_attr(rt::String("extends"));
  if (parent.isNull() || (!info.id.isNull() && parent == info.id)) return nullptr;
  rt::Ref<ItemInfo> p = ItemInfo::get(parent);
  if (!p) return nullptr;
  for (const ItemInfo* v : visited)
    if (v == p.get()) return nullptr;
  return p;
}

rt::String animOf(ItemInfo& info, const rt::String& state, std::vector<const ItemInfo*>& visited) {
  visited.push_back(&info);
  rt::String candidate = state.isNull() ? info.id : info.id + "." + state;
  if (animationExists(candidate)) return candidate;
  if (rt::Ref<ItemInfo> p = parentOf(info, visited)) return animOf(*p, state, visited);
  return rt::String("single");
}

rt::String equipAnimOf(ItemInfo& info, const rt::String& text, const rt::String& state, const rt::String& variant,
                       std::vector<const ItemInfo*>& visited) {
  visited.push_back(&info);
  const rt::String suffix = state.isNull() ? rt::String("") : rt::String(".") + state;
  const rt::String var = variant.isNull() ? rt::String("") : variant;
  rt::String base = rt::String("equipment.") + (info.id.isNull() ? rt::String("null") : info.id);
  if (rt::Ref<orvexfl::IXml> mod = ItemInfo::getMod(text))
    if (mod->exists(rt::String("equip_anim"))) base = mod->get(rt::String("equip_anim"));
  if (info.xml && info.xml->exists(rt::String("equip_anim"))) base = info.get_attr(rt::String("equip_anim"));
  const bool death = !state.isNull() && state == "death";
  if (animationExists(base + var + suffix)) return base + var + suffix;
  if (!death && animationExists(base + var + ".idle")) return base + var + ".idle";
  if (!animationExists(base) && !animationExists(base + ".idle"))
    if (rt::Ref<ItemInfo> p = parentOf(info, visited)) return equipAnimOf(*p, text, state, variant, visited);
  rt::String slot = info.get_attr(rt::String("slot"));
  if (!slot.isNull()) {
    if (animationExists(rt::String("equipment.") + slot + var + suffix)) return rt::String("equipment.") + slot + var + suffix;
    if (animationExists(rt::String("equipment.") + slot + suffix)) return rt::String("equipment.") + slot + suffix;
  }
  if (death) return rt::String("hidden");
  if (!state.isNull() && state == "idle") return rt::String("single");
  visited.clear();
  return equipAnimOf(info, text, rt::String("idle"), variant, visited);
}

}  // namespace

rt::Ref<platform::display::DisplayObject> ItemInfo::createIcon() { return makeIcon(rt::String()); }

rt::Ref<rt::Object> ItemInfo::getIcon(const rt::String& text) {
  rt::String t = getParameter(text, rt::String("t"));
  if (!t.isNull())
    if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(t)) return tile;
  if (rt::Ref<orvexfl::IXml> mod = getMod(text))
    if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(mod->get(rt::String("icon")))) return tile;
  return tiles::Tile::get(get_attr(rt::String("icon")));
}

double ItemInfo::getFPS() {
  rt::String fps = get_attr(rt::String("fps"));
  return fps.isNull() ? 10.0 : rt::Std::parseFloat(fps);
}

rt::Ref<platform::display::DisplayObject> ItemInfo::makeIcon(const rt::String& text) {
  rt::Ref<rt::Object> tile = getIcon(text);
  rt::String anim = animation;
  if (rt::Ref<orvexfl::IXml> mod = getMod(text))
    if (mod->exists(rt::String("animation"))) anim = mod->get(rt::String("animation"));
  rt::Ref<platform::display::DisplayObject> sprite;
  if (tile && animationExists(anim))
    sprite = rt::make<tiles::render::StaticPlayAnimation>(tile, anim, getFPS(), true, nullptr);
  else
    sprite = _createIcon(rt::Dynamic(tile));
  rt::String offset = get_attr(rt::String("iconOffsetY"));
  if (!offset.isNull()) sprite->set_y(sprite->get_y() + readInt(offset));
  rt::String tintIcon = get_attr(rt::String("tintIcon"));
  if (!tintIcon.isNull() && tintIcon == "false") return sprite;
  return tint(sprite, text);
}

rt::String ItemInfo::getAnim(const rt::String& state) {
  std::vector<const ItemInfo*> visited;
  return animOf(*this, state, visited);
}

rt::Ref<rt::Object> ItemInfo::getAnimation(const rt::String& text) {
  rt::String anim = animation;
  if (rt::Ref<orvexfl::IXml> mod = getMod(text))
    if (mod->exists(rt::String("animation"))) anim = mod->get(rt::String("animation"));
  return anim.isNull() ? nullptr : rt::Ref<rt::Object>(tiles::TileAnimation::find(anim));
}

rt::String ItemInfo::getEquipAnim(const rt::String& text, const rt::String& state, const rt::String& variant) {
  std::vector<const ItemInfo*> visited;
  return equipAnimOf(*this, text, state, variant, visited);
}

void ItemInfo::colorOf(const rt::String& text, int32_t& c, double& scale) {
  c = color;
  scale = colorScale;
  rt::String p = getParameter(text, rt::String("c"));
  if (!p.isNull()) c = readInt(rt::String("0x") + p);
  if (rt::Ref<orvexfl::IXml> mod = getMod(text)) {
    if (mod->exists(rt::String("color"))) c = readInt(rt::String("0x") + mod->get(rt::String("color")));
    if (mod->exists(rt::String("colorScale"))) scale = rt::Std::parseFloat(mod->get(rt::String("colorScale")));
  }
}

rt::Ref<platform::display::DisplayObject> ItemInfo::tint(const rt::Ref<platform::display::DisplayObject>& sprite,
                                                         const rt::String& text) {
  if (!sprite) return sprite;
  int32_t c = 0;
  double scale = 1;
  colorOf(text, c, scale);
  rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
  ct->redMultiplier = ((c >> 16) & 0xFF) * scale / 255.0;
  ct->greenMultiplier = ((c >> 8) & 0xFF) * scale / 255.0;
  ct->blueMultiplier = (c & 0xFF) * scale / 255.0;
  sprite->setColorTransform(*ct);
  return sprite;
}

void ItemInfo::tintProjectile(const rt::Ref<rt::Object>& target, const rt::String& text) {
  auto projectile = rt::as<world::Projectile>(target);
  if (!projectile) return;
  int32_t c = 0;
  double scale = 1;
  colorOf(text, c, scale);
  int32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int32_t a = (c >> shift) & 0xFF, b = (projectile->color >> shift) & 0xFF;
    out |= int32_t(std::floor(a * b / 255.0 + 0.5)) << shift;
  }
  projectile->color = out;
  projectile->colorScale *= scale;
}
// ==== end icons ====

// ==== modifiers ====
rt::Ref<ItemInfo> ItemInfo::getModItem(const rt::String& text) {
  rt::String id = getParameter(text, rt::String("m"));
  if (id.isNull()) return nullptr;
  return get(id);
}

rt::Ref<orvexfl::IXml> ItemInfo::getMod(const rt::String& text) {
  rt::Ref<ItemInfo> mod = getModItem(text);
  if (!mod) return nullptr;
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
  static const rt::Atom kHasNext("hasNext"), kNext("next");
  if (projectiles.isNull() || !rt::Reflect::callField(projectiles, kHasNext, {}).toBool())
    projectiles = xml->elementsNamed(rt::String("projectile"));
  if (projectiles.isNull() || !rt::Reflect::callField(projectiles, kHasNext, {}).toBool()) return nullptr;
  return rt::Reflect::callField(projectiles, kNext, {}).cast<rt::Xml>();
}

void ItemInfo::resetProjectile() { projectiles = rt::Dynamic(); }

rt::Ref<world::LightInfo> ItemInfo::getLight(const rt::String& text) {
  rt::Ref<orvexfl::IXml> mod = getMod(text);
  if (!mod) return light;
  if (!cachedLights) cachedLights = rt::make<rt::StringMap<rt::Ref<world::LightInfo>>>();
  if (const rt::Ref<world::LightInfo>* held = cachedLights->find(text)) return *held;
  rt::Ref<world::LightInfo> chosen = light;
  if (rt::Ref<rt::Xml> l = world::ObjectInfo::firstChild(mod, rt::String("light")))
    chosen = rt::make<world::LightInfo>(rt::Ref<rt::Object>(l));
  cachedLights->set(text, chosen);
  return chosen;
}
// ==== end modifiers ====

// ==== durability ====
// ==== end durability ====

// ==== actions ====
void ItemInfo::readActions() {}
// ==== end actions ====

// ==== info ====
// ==== end info ====

// ==== effect-texts ====
// ==== end effect-texts ====

// ==== info-lines ====
// ==== end info-lines ====

}  // namespace mining::item

RT_REGISTER(mining::item::ItemInfo, "com.tamsinvoll.mining.item.ItemInfo", rt::Object)
void mining::item::ItemInfo::__reflect(rt::ClassBuilder<ItemInfo>& b) {
  // ==== reflect definition ====
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &ItemInfo::id)
      .field("type", &ItemInfo::type)
      .field("cost", &ItemInfo::cost)
      .field("weight", &ItemInfo::weight)
      .field("actions", &ItemInfo::actions)
      .field("animation", &ItemInfo::animation)
      .field("xml", &ItemInfo::xml)
      .field("health", &ItemInfo::health)
      .field("stamina", &ItemInfo::stamina)
      .field("oxygen", &ItemInfo::oxygen)
      .field("storage", &ItemInfo::storage)
      .field("health_p", &ItemInfo::health_p)
      .field("stamina_p", &ItemInfo::stamina_p)
      .field("oxygen_p", &ItemInfo::oxygen_p)
      .field("storage_p", &ItemInfo::storage_p)
      .field("identify", &ItemInfo::identify)
      .field("color", &ItemInfo::color)
      .field("colorScale", &ItemInfo::colorScale)
      .field("light", &ItemInfo::light)
      .field("equipCost", &ItemInfo::equipCost)
      .field("slots", &ItemInfo::slots)
      .method("get_attr", &ItemInfo::get_attr)
      .method("asItem", &ItemInfo::asItem)
      .staticField("items", &ItemInfo::items)
      .staticField("aliases", &ItemInfo::aliases)
      .staticMethod("create", &ItemInfo::create)
      .staticMethod("get", &ItemInfo::get)
      .staticMethod("_get", &ItemInfo::_get)
      .staticMethod("exists", &ItemInfo::exists)
      .staticMethod("getAlias", &ItemInfo::getAlias)
      .staticMethod("getAll", &ItemInfo::getAll)
      .staticMethod("loadItem", &ItemInfo::loadItem)
      .staticMethod("reset", &ItemInfo::reset)
      .staticMethod("lessThan", &ItemInfo::lessThan)
      .staticMethod("isPowered", &ItemInfo::isPowered)
      .staticMethod("_createIcon", &ItemInfo::_createIcon);
  // ==== end reflect definition ====
  // ==== reflect parameters ====
  b.staticMethod("getParameter", &ItemInfo::getParameter)
      .staticMethod("getParameterMap", &ItemInfo::getParameterMap)
      .staticMethod("setParameter", &ItemInfo::setParameter)
      .staticMethod("sortParameters", &ItemInfo::sortParameters)
      .staticMethod("writeParameterMap", &ItemInfo::writeParameterMap)
      .method("getValue", &ItemInfo::getValue)
      .method("_getValue", &ItemInfo::_getValue);
  // ==== end reflect parameters ====
  // ==== reflect icons ====
  b.method("createIcon", &ItemInfo::createIcon)
      .method("getIcon", &ItemInfo::getIcon)
      .method("makeIcon", &ItemInfo::makeIcon)
      .method("getAnim", &ItemInfo::getAnim)
      .method("getAnimation", &ItemInfo::getAnimation)
      .method("getEquipAnim", &ItemInfo::getEquipAnim)
      .method("getFPS", &ItemInfo::getFPS)
      .method("tint", &ItemInfo::tint)
      .method("tintProjectile", &ItemInfo::tintProjectile);
  // ==== end reflect icons ====
  // ==== reflect modifiers ====
  b.staticMethod("getMod", &ItemInfo::getMod)
      .staticMethod("getModItem", &ItemInfo::getModItem)
      .staticMethod("hasModifiers", &ItemInfo::hasModifiers)
      .method("canModify", &ItemInfo::canModify)
      .method("getProjectile", &ItemInfo::getProjectile)
      .method("resetProjectile", &ItemInfo::resetProjectile)
      .method("getLight", &ItemInfo::getLight)
      .field("cachedLights", &ItemInfo::cachedLights)
      .field("projectiles", &ItemInfo::projectiles);
  // ==== end reflect modifiers ====
  // ==== reflect durability ====
  // ==== end reflect durability ====
  // ==== reflect actions ====
  // ==== end reflect actions ====
  // ==== reflect info ====
  // ==== end reflect info ====
  // ==== reflect effect-texts ====
  // ==== end reflect effect-texts ====
  // ==== reflect info-lines ====
  // ==== end reflect info-lines ====
}
