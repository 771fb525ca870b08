#include "mining/item/ItemInfo.hpp"
#include <array>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/QuestInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"
#include <algorithm>
#include "mining/ui/ItemRenderer.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "orvexfl/XmlAttr.hpp"

#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

#include "mining/Registry.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Identify.hpp"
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

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/Storage.hpp"
#include "mining/item/Use.hpp"
#include "mining/structure/Recipe.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Anon.hpp"
#include "tiles/EmptyTile.hpp"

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
  if (auto e = firstView(element, "equipCost")) equipCost = rt::make<EquipCost>(e);
  if (auto e = firstView(element, "identify")) identify = rt::make<Identify>(rt::Dynamic(e));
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

void ItemInfo::raiseMissing() { Main::error = true; }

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
    // The name part byte for byte, whatever bytes it holds.
    const std::string_view v = text.view();
    const size_t amp = v.find('&');
    buf->addString(amp == std::string_view::npos ? text : rt::String(v.substr(amp + 1)));
  }
  rt::String out = buf->toString();
  if (out == "&") return rt::String();
  return out;
}

}  // namespace

namespace {

// Recent answers of getParameter. An item value's text is asked for several
// parameters in a row (tile, tint, modifier...) and for the same ones again
// on every draw, and each found value would be a fresh string. An entry keeps
// its text alive, so the storage it is recognised by cannot be reused for
// another text while the entry lives; texts never change, so an answer stays
// true. A few entries per thread, replaced in turn.
class ParameterMemo {
 public:
  // The cached answer for (text, key), or null when there is none yet.
  const rt::String* find(const rt::String& text, std::string_view key) {
    Entry* e = entryOf(text);
    if (!e) return nullptr;
    for (const Answer& a : e->answers)
      if (a.key == key) return &a.value;
    return nullptr;
  }
  void store(const rt::String& text, std::string_view key, const rt::String& value) {
    Entry* e = entryOf(text);
    if (!e) {
      e = &entries_[next_];
      next_ = (next_ + 1) % entries_.size();
      e->text = text;
      e->answers.clear();
    }
    if (e->answers.size() < kAnswers) e->answers.push_back(Answer{std::string(key), value});
  }

 private:
  static constexpr size_t kAnswers = 16;
  struct Answer {
    std::string key;
    rt::String value;
  };
  struct Entry {
    rt::String text;
    std::vector<Answer> answers;
  };
  Entry* entryOf(const rt::String& text) {
    const std::string_view v = text.view();
    for (Entry& e : entries_)
      if (!e.text.isNull() && e.text.view().data() == v.data() && e.text.view().size() == v.size()) return &e;
    return nullptr;
  }
  std::array<Entry, 4> entries_;
  size_t next_ = 0;
};

thread_local ParameterMemo parameterMemo;

}  // namespace

rt::String ItemInfo::getParameter(const rt::String& text, const rt::String& key) {
  if (key.isNull() || text.isNull()) return rt::String();
  const std::string_view k = key.view();
  if (const rt::String* known = parameterMemo.find(text, k)) return *known;
  rt::String found;
  forTokens(text, [&](std::string_view tokenKey, std::string_view value) {
    if (tokenKey != k) return true;
    found = rt::String(value);
    return false;
  });
  parameterMemo.store(text, k, found);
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
    // The key as the reader cut it (one character, all of its bytes).
    buf->addString(k);
    buf->addString(map->get(k));
  }
}

rt::String ItemInfo::setParameter(const rt::String& text, const rt::String& rawKey, const rt::String& value) {
  // Only the key's first character counts, cut as the reader cuts keys.
  rt::String key = rawKey;
  if (!rawKey.isNull() && !rawKey.empty()) {
    const std::string_view v = rawKey.view();
    size_t end = 1;
    while (end < v.size() && (static_cast<unsigned char>(v[end]) & 0xC0) == 0x80) ++end;
    key = rt::String(v.substr(0, end));
  }
  rt::Ref<rt::StringMap<rt::String>> map = getParameterMap(text);
  auto buf = rt::make<rt::StringBuf>();
  if (!map) {
    if (value.isNull()) return text;
    buf->addString(key);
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
  // Most items carry no custom text at all: nothing to look up then.
  if (text.isNull()) return nullptr;
  static const rt::String MOD_KEY("m");
  rt::String id = getParameter(text, MOD_KEY);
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
namespace {
// The first child element of that name, as a view; null without one.
rt::Ref<orvexfl::IXml> firstNamedChild(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return nullptr;
  rt::Dynamic it = xml->elementPathsNamed(rt::String(name));
  if (!rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) return nullptr;
  return rt::Reflect::callField(it, rt::Atom("next"), {}).as<orvexfl::IXml>();
}

}  // namespace

int32_t ItemInfo::getDurability() {
  const rt::String d = get_attr(rt::String("durability"));
  return d.isNull() ? 0 : orvexfl::XmlAttr::parseInt(d);
}

rt::String ItemInfo::notificationLabel(const rt::String& name) {
  rt::Ref<orvex::common::mutables::Mutable> title = getName();
  // Without a language name the id stands for it.
  if (!title) title = rt::make<orvex::common::mutables::Static>(rt::Dynamic(id.isNull() ? rt::String("") : id));
  const rt::String shown = rt::make<ItemMutable>(title, name)->get().toStringOrNull();
  const rt::String icon = Item::getIconDisplay(rt::Ref<ItemInfo>(this), name);
  return (icon.isNull() ? rt::String("") : icon) + rt::String(" ") + (shown.isNull() ? rt::String("") : shown);
}

rt::Ref<Item> ItemInfo::getBroken(const rt::String& name) {
  rt::String text = orvex::common::Lang::getText(rt::String("common"), rt::String("broken"))->get().toStringOrNull();
  if (text.isNull()) text = rt::String("");
  text = text.replace(rt::String("{item}"),
                      rt::String("[color=ff2222]") + notificationLabel(name) + rt::String("[/color]"));
  ui::NotificationQueue::showNotification(
      rt::make<orvexfl::ui::FormattedTooltip>(0, 0, text, false, 0xFFFFFF, static_cast<int32_t>(0xAA000000u)));
  rt::Ref<ItemInfo> broken = get(get_attr(rt::String("broken")));
  if (!broken) return nullptr;
  const rt::String bv = get_attr(rt::String("brokenValue"));
  const int32_t value = bv.isNull() ? broken->getDurability() : orvexfl::XmlAttr::parseInt(bv);
  return rt::make<Item>(broken, value, name);
}

void ItemInfo::repair(const rt::String& name, int32_t value, const rt::Ref<BaseInventory>& inventory) {
  if (!inventory) {
    const rt::String slot = get_attr(rt::String("slot"));
    rt::Ref<Main> main = Main::current();
    rt::Ref<mining::Player> player = main ? rt::as<mining::Player>(main->player) : nullptr;
    if (slot.isNull() || !player || !player->equipment) return;
    player->equipment->increaseValue(player, slot, -value);
    return;
  }
  if (xml && xml->exists(rt::String("durability"))) inventory->changeValue(rt::Ref<ItemInfo>(this), name, value, 0);
}

bool ItemInfo::canRepair() {
  const rt::String r = get_attr(rt::String("repair"));
  if (!r.isNull() && exists(r)) return true;
  return firstNamedChild(xml, "repair") != nullptr;
}

rt::Ref<structure::Recipe> ItemInfo::getRepair(int32_t value, const rt::String& name, bool flag) {
  if (!canRepair()) return nullptr;
  return structure::Recipe::createRepair(rt::Ref<ItemInfo>(this), value, name, flag);
}

bool ItemInfo::hasDecay() {
  rt::String steal = get_attr(rt::String("hpSteal"));
  if (rt::Ref<orvexfl::IXml> p = firstNamedChild(xml, "projectile")) steal = p->get(rt::String("hpSteal"));
  if (steal.isNull()) return false;
  return rt::Std::parseFloat(steal) < 0;
}

int32_t ItemInfo::getStorage(const rt::Ref<mining::Player>& player) {
  if (!storage_p) return storage;
  rt::Ref<Storage> pool = EquipCost::getPool(player, get_attr(rt::String("eatStorage")));
  const int64_t max = pool ? pool->getMaxValue() : 0;
  return static_cast<int32_t>(std::floor(static_cast<double>(static_cast<int64_t>(storage) * max) / 100.0));
}
// ==== end durability ====

// ==== actions ====
namespace {

bool isText(const rt::String& s, std::string_view text) { return !s.isNull() && s.view() == text; }

// The variables of one availability test: the standard set, the player's
// own names when a player is given, the custom name and the value.
rt::Ref<rt::DynStringMap> actionVariables(const rt::Ref<rt::Object>& player, int32_t value, const rt::String& name) {
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) {
    vars->set(rt::String("player"), rt::Dynamic(player));
    // The player-bound script variables belong to the scripting of players
    // and characters, built later; reached by name until then.
    if (const rt::ClassInfo* npc = rt::ClassInfo::byName("com.tamsinvoll.mining.npc.NPCEventHandler")) {
      rt::Dynamic cls(rt::Ref<rt::Object>(npc->value()));
      static const rt::Atom kSet("setPlayerVariables");
      if (rt::Reflect::hasField(cls, kSet)) rt::Reflect::callField(cls, kSet, {rt::Dynamic(vars), rt::Dynamic(player)});
    }
  }
  vars->set(rt::String("name"), rt::Dynamic(name));
  vars->set(rt::String("value"), rt::Dynamic(value));
  return vars;
}

// Keeps the local-action flag and puts it back on every exit.
struct ActionKeyScope {
  bool kept = orvexfl::TouchAdapter::__is_action_key;
  explicit ActionKeyScope(bool now) { orvexfl::TouchAdapter::__is_action_key = now; }
  ~ActionKeyScope() { orvexfl::TouchAdapter::__is_action_key = kept; }
  ActionKeyScope(const ActionKeyScope&) = delete;
  ActionKeyScope& operator=(const ActionKeyScope&) = delete;
};

// Flag of an item attribute that its type can supply: present -> the
// attribute's rule; else the type's answer; else true.
bool typeFlag(const rt::Ref<orvexfl::IXml>& xml, const char* attr, bool trueOnlyForTrue, const ItemCategory* type,
              bool ItemCategory::*field) {
  const rt::String v = xml ? xml->get(rt::String(attr)) : rt::String();
  if (!v.isNull()) return trueOnlyForTrue ? v.view() == "true" : v.view() != "false";
  return type ? type->*field : true;
}

}  // namespace

void ItemInfo::readActions() {
  if (!actions) actions = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  auto& list = actions->items();
  if (type && !type->action.isNull()) list.push_back(rt::make<Action>(type->action, rt::String(), nullptr));
  if (!xml) return;
  const rt::String attr = xml->get(rt::String("action"));
  if (!attr.isNull()) list.push_back(rt::make<Action>(attr, xml->get(rt::String("actionName")), nullptr));
  rt::Dynamic it = xml->elementPathsNamed(rt::String("action"));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<orvexfl::IXml> el = rt::Reflect::callField(it, rt::Atom("next"), {}).as<orvexfl::IXml>();
    if (!el) continue;
    const rt::String ext = el->get(rt::String("extends"));
    const int32_t at = ext.isNull() ? -1 : getActionIndex(ext);
    if (at >= 0) {
      rt::Ref<orvexfl::IXml> base = actionAt(static_cast<size_t>(at))->xml;
      rt::Ref<orvexfl::IXml> view = base ? rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlDual>(el, base)) : el;
      const rt::String id = view->get(rt::String("id"));
      if (id.isNull()) continue;
      list[static_cast<size_t>(at)] = rt::make<Action>(id, view->get(rt::String("name")), view);
      continue;
    }
    const rt::String id = el->get(rt::String("id"));
    if (id.isNull()) continue;
    list.push_back(rt::make<Action>(id, el->get(rt::String("name")), el));
    const rt::String alt = el->get(rt::String("alt"));
    if (!alt.isNull()) list.push_back(rt::make<Action>(alt, el->get(rt::String("alt_name")), el));
  }
}

rt::Ref<Action> ItemInfo::actionAt(size_t i) const {
  return actions && i < actions->size() ? rt::as<Action>(actions->items()[i]) : nullptr;
}

rt::Ref<Action> ItemInfo::getAction() { return actionAt(0); }

int32_t ItemInfo::getActionIndex(const rt::String& id) {
  if (!actions) return -1;
  for (size_t i = 0; i < actions->size(); ++i)
    if (rt::Ref<Action> a = actionAt(i); a && a->id == id) return static_cast<int32_t>(i);
  return -1;
}

rt::Ref<orvexfl::IXml> ItemInfo::getActionXml(const rt::String& id) {
  const int32_t i = getActionIndex(id);
  return i < 0 ? nullptr : actionAt(static_cast<size_t>(i))->xml;
}

bool ItemInfo::hasActionId(const rt::String& id) { return getActionIndex(id) >= 0; }

bool ItemInfo::actionAvailable(const rt::String& id, const rt::Ref<rt::Object>& player, int32_t value,
                               const rt::String& name) {
  if (!actions) return false;
  rt::Ref<rt::DynStringMap> vars = actionVariables(player, value, name);
  for (size_t i = 0; i < actions->size(); ++i)
    if (rt::Ref<Action> a = actionAt(i); a && a->id == id && a->conditionMet(vars)) return true;
  return false;
}

rt::Ref<Use> ItemInfo::getFirstAction(const rt::Ref<rt::Object>& player, int32_t value, const rt::String& name,
                                      const rt::Dynamic& window, const rt::Dynamic& itemvalue, bool equip) {
  if (!actions || actions->size() == 0) return nullptr;
  rt::Ref<rt::DynStringMap> vars = actionVariables(player, value, name);
  for (size_t i = 0; i < actions->size(); ++i) {
    rt::Ref<Action> a = actionAt(i);
    if (!a) continue;
    if (!equip && isText(a->id, "equip")) continue;
    if (a->xml && isText(a->xml->get(rt::String("autoSelect")), "false")) continue;
    if (!a->conditionMet(vars)) continue;
    return rt::make<Use>(a, rt::Dynamic(player), rt::Ref<ItemInfo>(this), value, name, window, itemvalue, false);
  }
  return nullptr;
}

bool ItemInfo::hasAction(const rt::Ref<rt::Object>& player, int32_t value) {
  return getFirstAction(player, value, rt::String(), rt::Dynamic(), rt::Dynamic()) != nullptr;
}

void ItemInfo::getActionChoices(const rt::Ref<rt::Array<rt::String>>& names,
                                const rt::Ref<rt::Array<rt::Ref<rt::Function>>>& callbacks,
                                const rt::Ref<rt::Object>& player, int32_t value, const rt::String& name,
                                const rt::Dynamic& window, const rt::Dynamic& itemValue, bool equip,
                                bool incStorehouse) {
  if (!actions || !names || !callbacks) return;
  rt::Ref<rt::DynStringMap> vars = actionVariables(player, value, name);
  vars->set(rt::String("itemValue"), itemValue);
  for (size_t i = 0; i < actions->size(); ++i) {
    rt::Ref<Action> a = actionAt(i);
    if (!a) continue;
    if (!equip && isText(a->id, "equip")) continue;
    if (!a->conditionMet(vars)) continue;
    auto u = rt::make<Use>(a, rt::Dynamic(player), rt::Ref<ItemInfo>(this), value, name, window, itemValue,
                           incStorehouse);
    names->push(a->name);
    callbacks->push(rt::fn([u]() { return u->use(); }));
  }
}

bool ItemInfo::canUse(const rt::Ref<mining::Player>& player) {
  rt::Ref<EquipCost> running = rt::as<EquipCost>(equipCost);
  if (!running) return true;
  return running->canRun(player, get_attr(rt::String("slot")));
}

bool ItemInfo::canStore() {
  return typeFlag(xml, "canStore", false, type.get(), &ItemCategory::canStore);
}

bool ItemInfo::showCount() {
  return typeFlag(xml, "showCount", false, type.get(), &ItemCategory::showCount);
}

bool ItemInfo::syncPlayers() {
  return typeFlag(xml, "syncPlayers", true, type.get(), &ItemCategory::syncPlayers);
}

bool ItemInfo::runEvent(const rt::String& name, const rt::Ref<rt::Object>& player, const rt::Dynamic& item,
                        const rt::Ref<rt::Function>& fallback, const rt::Ref<rt::DynStringMap>& vars,
                        const rt::Ref<rt::Function>& onStop) {
  rt::Ref<Main> main = Main::current();
  rt::Ref<rt::Object> local = main ? main->player : nullptr;
  ActionKeyScope scope(player == local);
  const rt::Dynamic self = item.isNull() ? rt::Dynamic(rt::Ref<ItemInfo>(this)) : item;
  return Main::runEvent(name, player, xml, self, fallback, vars, onStop).toBool();
}

rt::String ItemInfo::getNotification(const rt::Ref<orvex::common::mutables::Mutable>& message,
                                     const rt::String& name, bool bright) {
  rt::String text = message ? message->get().toStringOrNull() : rt::String();
  if (text.isNull()) return text;
  const rt::String label = rt::String("[color=") + rt::String(bright ? "ff2222" : "770000") + rt::String("]") +
                           notificationLabel(name) + rt::String("[/color]");
  return text.replace(rt::String("{item}"), label);
}

void ItemInfo::showNotification(const rt::Ref<orvex::common::mutables::Mutable>& message, const rt::String& name) {
  const rt::String text = getNotification(message, name, true);
  ui::NotificationQueue::showNotification(
      rt::make<orvexfl::ui::FormattedTooltip>(0, 0, text.isNull() ? rt::String("") : text, false, 0xFFFFFF,
                                              static_cast<int32_t>(0xAA000000u)));
}

rt::Ref<world::ObjectInfo> ItemInfo::getPlace(const rt::String& param) {
  const rt::String a = getParameter(param, rt::String("a"));
  if (!a.isNull() && world::ObjectInfo::exists(a)) return world::ObjectInfo::get(a);
  return world::ObjectInfo::get(id);
}

rt::Ref<rt::Object> ItemInfo::getTile() {
  std::vector<const ItemInfo*> seen;
  for (ItemInfo* at = this; at;) {
    if (!at->id.isNull() && tiles::Tile::exists(at->id)) {
      if (rt::Ref<tiles::Tile> t = tiles::Tile::get(at->id)) return t;
      break;
    }
    seen.push_back(at);
    const rt::String ext = at->get_attr(rt::String("extends"));
    if (ext.isNull() || ext == at->id) break;
    rt::Ref<ItemInfo> next = get(ext);
    if (!next || std::find(seen.begin(), seen.end(), next.get()) != seen.end()) break;
    at = next.get();
  }
  return tiles::EmptyTile::get();
}

rt::Ref<orvexfl::IXml> ItemInfo::getFamiliar() { return firstNamedChild(xml, "familiar"); }

rt::Dynamic ItemInfo::getBlueprintForStructure(const rt::String& structure) {
  if (!items) return rt::Dynamic();
  for (const auto& e : *items) {
    const rt::Ref<ItemInfo>& item = e.value;
    if (!item) continue;
    rt::Ref<orvexfl::IXml> x = item->hasActionId(rt::String("build")) ? item->getActionXml(rt::String("build"))
                                                                      : item->getActionXml(rt::String("upgrade"));
    if (!x) continue;
    const rt::String s = x->get(rt::String("structure"));
    if (!s.isNull() && !structure.isNull() && s == structure)
      return rt::Dynamic(rt::make<rt::Anon>(
          std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{{rt::Atom("item"), rt::Dynamic(item)},
                                                                  {rt::Atom("xml"), rt::Dynamic(x)}}));
  }
  return rt::Dynamic();
}

namespace {
int32_t percentOf(int32_t amount, int64_t max) {
  return static_cast<int32_t>(std::floor(static_cast<double>(static_cast<int64_t>(amount) * max) / 100.0));
}
}  // namespace

int32_t ItemInfo::getHealth(const rt::Ref<rt::Object>& player) {
  if (!health_p) return health;
  rt::Ref<world::Object> p = rt::as<world::Object>(player);
  return percentOf(health, p ? p->getMaxHealth() : 0);
}

int32_t ItemInfo::getOxygen(const rt::Ref<mining::Player>& player) {
  if (!oxygen_p) return oxygen;
  return percentOf(oxygen, player ? player->getMaxOxygen() : 0);
}

int32_t ItemInfo::getStamina(const rt::Ref<mining::Player>& player) {
  int32_t a = stamina_p ? percentOf(stamina, player ? player->getMaxStamina() : 0) : stamina;
  const rt::String statName = get_attr(rt::String("staminaStat"));
  // Only a positive amount is lowered: a stat must not turn "no stamina"
  // (or a gain) into a cost.
  if (statName.isNull() || a <= 0) return a;
  rt::Ref<Stat> stat = player && player->stats ? player->stats->get(statName) : nullptr;
  const int64_t s = stat ? stat->get() : 0;
  const int64_t cut = static_cast<int64_t>(std::ceil(static_cast<double>(a) * static_cast<double>(s) / 10.0));
  return static_cast<int32_t>(a - std::min<int64_t>(a - 1, cut));
}
// ==== end actions ====

// ==== info ====
namespace {

template <class T, class U>
rt::Ref<T> asRef(const rt::Ref<U>& o) {  // null when o is not a T
  return rt::Ref<T>(dynamic_cast<T*>(o.get()));
}


using orvex::common::Lang;
using orvex::common::mutables::Mutable;
using orvex::common::mutables::Static;

// Attributes and children of any element view (plain element or merged view),
// asked by name so both kinds serve.
rt::String viewAttr(const rt::Dynamic& view, const char* name) {
  if (view.isNull()) return rt::String();
  return rt::Reflect::callField(view, rt::Atom("get"), {rt::Dynamic(rt::String(name))}).toStringOrNull();
}

std::vector<rt::Dynamic> viewChildren(const rt::Dynamic& view, const char* name) {
  std::vector<rt::Dynamic> out;
  if (view.isNull()) return out;
  rt::Dynamic it = rt::Reflect::callField(view, rt::Atom("elementsNamed"), {rt::Dynamic(rt::String(name))});
  while (!it.isNull() && rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    out.push_back(rt::Reflect::callField(it, rt::Atom("next"), {}));
  return out;
}

rt::Dynamic firstChild(const rt::Dynamic& view, const char* name) {
  std::vector<rt::Dynamic> all = viewChildren(view, name);
  return all.empty() ? rt::Dynamic() : all.front();
}

bool isTrue(const rt::String& v) { return !v.isNull() && v == std::string_view("true"); }

int32_t intOf(const rt::String& v) {
  if (v.isNull()) return 0;
  return rt::parseInt(v.view()).value_or(0);
}

double floatOf(const rt::String& v) {
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? 0 : d;
}

int32_t roundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

rt::Ref<Mutable> asText(const rt::Dynamic& label) {
  if (label.isNull()) return nullptr;
  if (auto m = label.as<Mutable>()) return m;
  return rt::make<Static>(rt::Dynamic(label.toString()));
}

rt::Ref<Mutable> text(const char* section, const rt::String& key) { return Lang::getText(section, key); }

rt::Ref<orvex::text::CharacterPlacer> placer(int32_t alignment = 0, double width = 0) {
  return rt::make<orvex::text::CharacterPlacer>(width, alignment);
}

}  // namespace

rt::Ref<ItemInfo::MutableText> ItemInfo::getName() {
  const rt::String name = get_attr("name");
  if (!name.isNull())
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(name)) return t;
  return text("item.names", name.isNull() ? id : name);
}

bool ItemInfo::hasDescription() {
  const rt::String desc = get_attr("desc");
  if (!desc.isNull() && Lang::getTextFromTitle(desc)) return true;
  return Lang::hasText("item.descriptions", id);
}

rt::Ref<ItemInfo::MutableText> ItemInfo::getDescription() {
  const rt::String desc = get_attr("desc");
  if (!desc.isNull())
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(desc)) return t;
  return text("item.descriptions", id);
}

rt::String ItemInfo::getDisplay(const rt::Dynamic& value, bool bright, const rt::String& customName) {
  const rt::String icon = Item::getIconDisplay(rt::Ref<ItemInfo>(this), rt::fromDynamic<rt::String>(value));
  rt::Ref<Mutable> name =
      customName.isNull() ? getName() : rt::Ref<Mutable>(rt::make<Static>(rt::Dynamic(customName)));
  auto shown = rt::make<ItemMutable>(name, id);
  std::string out = "[color=";
  out += bright ? "ff2222" : "770000";
  out += "]";
  out += icon.isNull() ? "" : icon.std();
  out += " ";
  out += shown->get().toString().std();
  out += "[/color]";
  return rt::String(out);
}

rt::Ref<ItemInfo::MutableText> ItemInfo::getDurabilityName() {
  const rt::String name = get_attr("durabilityName");
  if (!name.isNull()) {
    if (name == std::string_view("none")) return nullptr;
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(name)) return t;
  }
  const rt::String storage = get_attr("storage");
  if (!storage.isNull()) return text("common", storage);
  if (type && type->id == std::string_view("animal")) return text("common", rt::String("feed"));
  return text("common", rt::String("durability"));
}

rt::Ref<world::Element> ItemInfo::getElement() {
  const rt::String own = get_attr("element");
  if (!own.isNull())
    if (rt::Ref<world::Element> e = world::Element::get(own)) return e;
  rt::Dynamic f = firstChild(rt::Dynamic(xml), "familiar");
  if (f.isNull()) return nullptr;
  const rt::String fe = viewAttr(f, "element");
  if (!fe.isNull())
    if (rt::Ref<world::Element> e = world::Element::get(fe)) return e;
  rt::Ref<orvexfl::IXml> type = familiar::FamiliarType::get(viewAttr(f, "id"));
  if (!type) return nullptr;
  return world::Element::get(type->get(rt::String("element")));
}

rt::Ref<world::Element> ItemInfo::_getElement(const rt::String& parameters) {
  if (const rt::Ref<orvexfl::IXml> mod = getMod(parameters)) {
    const rt::String e = mod->get(rt::String("element"));
    if (!e.isNull())
      if (rt::Ref<world::Element> el = world::Element::get(e)) return el;
  }
  return getElement();
}

double ItemInfo::addInfo(const rt::Ref<Container>& c, double width, double x, double y) {
  return _addInfo(c, width, x, y, 0, rt::String(), false);
}

double ItemInfo::_addInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                          const rt::String& parameters, bool flag) {
  auto sub = rt::make<platform::display::Sprite>();
  sub->set_x(x);
  sub->set_y(y);
  sub->set_scaleX(0.5);
  sub->set_scaleY(0.5);
  c->addChild(sub);
  const int32_t h = static_cast<int32_t>(innerAddInfo(sub, width * 2, 0, 0, value, parameters, flag, rt::Dynamic()));
  return y + (h >> 1);
}

double ItemInfo::addTitleInfo(const rt::Ref<Container>& c, double width, double x, double y) {
  ui::ItemRenderer::addItemCentered(c, rt::Dynamic(rt::Ref<ItemInfo>(this)), x + std::floor(width / 2), y);
  return addInfo(c, width, x, y + 12);
}

double ItemInfo::addCost(const rt::Ref<Container>& c, double width, double x, double y) {
  if (cost <= 0) return y;
  double factor = 1.0;
  rt::Ref<Main> main = Main::current();
  if (main && main->player) {
    int32_t b = 0;
    if (auto p = asRef<Player>(main->player)) {
      if (p->stats) b = p->stats->getInt(rt::String("bargaining"));
    }
    factor = std::pow(0.7, 2.0 / (b + 2));
  }
  return addCoins(rt::Dynamic(text("common", rt::String("sell"))), roundHalfUp(cost * factor), c, width, x, y);
}

double ItemInfo::addCoins(const rt::Dynamic& label, int32_t amount, const rt::Ref<Container>& c, double, double x,
                          double y) {
  rt::Ref<platform::display::DisplayObject> icon = _createIcon(rt::Dynamic(tiles::Tile::get(rt::String("coins"))));
  icon->set_scaleX(0.5);
  icon->set_scaleY(0.5);
  icon->set_x(x);
  icon->set_y(y);
  c->addChild(icon);
  auto line = rt::make<orvex::common::mutables::Concat>(
      asText(label), rt::String(": ") + orvex::common::Utils::largeNumberFormat(amount));
  auto sprite = rt::make<orvexfl::TextSprite>(line, placer(), 0, 0.5, nullptr);
  sprite->set_x(x + tiles::Tile::SIZE * 0.5 + 1);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + (lineHeight() >> 1);
}

double ItemInfo::halfScale(const rt::Dynamic& builder, const rt::Dynamic& argument, const rt::Ref<Container>& c,
                           double width, double x, double y) {
  auto sub = rt::make<platform::display::Sprite>();
  sub->set_x(x);
  sub->set_y(y);
  sub->set_scaleX(0.5);
  sub->set_scaleY(0.5);
  c->addChild(sub);
  rt::Dynamic r;
  if (auto f = builder.as<rt::Function>())
  {
    const rt::Dynamic args[] = {argument, rt::Dynamic(rt::Ref<Container>(sub)), rt::Dynamic(width * 2),
                                rt::Dynamic(0.0), rt::Dynamic(0.0)};
    r = f->call(rt::Args(args, 5));
  }
  const int32_t h = r.isNull() ? 0 : static_cast<int32_t>(r.toFloat());
  return y + (h >> 1);
}

double ItemInfo::_addLine(const rt::Ref<Container>& c, double, double x, double y, const rt::Dynamic& label,
                          const rt::String& valueText, bool colon, int32_t colour, double scale) {
  rt::Ref<Mutable> shown = asText(label);
  if (!shown) shown = rt::make<Static>(rt::Dynamic(rt::String("")));
  if (!valueText.isNull())
    shown = rt::make<orvex::common::mutables::Concat>(shown, rt::String(colon ? ": " : " ") + valueText);
  auto sprite = rt::make<orvexfl::TextSprite>(shown, placer(), colour, scale, nullptr);
  sprite->set_x(x);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + roundHalfUp(lineHeight() * scale);
}

double ItemInfo::addLine(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& label,
                         double amount, bool plus, bool colon, int32_t colour, double scale) {
  if (!(amount > 0)) return y;
  return _addLine(c, width, x, y, label, twoDigits(amount, plus), colon, colour, scale);
}

double ItemInfo::addFormattedText(const rt::Ref<Container>& c, double width, double x, double y,
                                  const rt::String& markup, double scale, int32_t colour) {
  auto block = rt::make<ui::MyFormattedText>(static_cast<double>(roundHalfUp(width / scale)));
  block->default_color = colour;
  block->setText(markup.isNull() ? rt::String("") : markup);
  block->set_scaleX(scale);
  block->set_scaleY(scale);
  block->set_x(x);
  block->set_y(y);
  c->addChild(block);
  return y + roundHalfUp(block->textHeight() * scale + 1);
}

rt::String ItemInfo::twoDigits(double amount, bool plus) {
  const double r = std::floor(amount * 100 + 0.5) / 100;
  rt::String t = rt::Dynamic(r == 0 ? 0.0 : r).toString();
  if (plus && r > 0) return rt::String("+") + t;
  return t;
}

int32_t ItemInfo::lineHeight() {
  rt::Ref<Mutable> f = orvex::text::FontManager::defaultFont;
  if (!f) return 0;
  rt::Ref<orvex::text::Font> font = f->get().as<orvex::text::Font>();
  return font ? roundHalfUp(font->lineHeight) : 0;
}
// ==== end info ====

// ==== effect-texts ====
double ItemInfo::addModifierInfo(const rt::Ref<ItemInfo>& def, const rt::Ref<Container>& c, double width, double x,
                                 double y) {
  if (!def) return y;
  rt::Dynamic m = firstChild(rt::Dynamic(def->xml), "modifiers");
  if (m.isNull()) return y;
  struct Row {
    const char* attr;
    const char* section;
    bool decimal;
  };
  static const Row rows[] = {{"attack", "stats", false},         {"range", "stats", false},
                             {"defense", "stats", false},        {"elementDefense", "stats", false},
                             {"cut", "stats", false},            {"mine", "stats", false},
                             {"capacity", "common", false},      {"fishing", "stats", false},
                             {"oxygen", "common", false},        {"efficiency", "common", true}};
  for (const Row& r : rows) {
    const rt::String v = viewAttr(m, r.attr);
    if (v.isNull()) continue;
    double amount = r.decimal ? rt::parseFloat(v.view()) : intOf(v);
    if (std::isnan(amount)) amount = 0;
    y = _addLine(c, width, x, y, rt::Dynamic(text(r.section, rt::String(r.attr))), twoDigits(amount, true));
  }
  const rt::String el = viewAttr(m, "element");
  if (!el.isNull())
    if (rt::Ref<world::Element> e = world::Element::get(el))
      y = addFormattedText(c, width, x, y,
                           text("elements", rt::String("change"))->get().toString() + rt::String(": ") +
                               text("elements", e->id)->get().toString());
  if (isTrue(viewAttr(m, "viewHidden")))
    y = addFormattedText(c, width, x, y, text("item.descriptions", rt::String("view_hidden"))->get().toString());
  if (!firstChild(m, "light").isNull())
    y = addFormattedText(c, width, x, y, text("item.descriptions", rt::String("light"))->get().toString());
  for (const rt::Dynamic& spawn : viewChildren(m, "spawn")) {
    rt::Ref<ItemInfo> d = get(viewAttr(spawn, "item"));
    if (!d) continue;
    std::string t = text("item.descriptions", rt::String("spawn"))->get().toString().std();
    const std::string shown = d->getDisplay(rt::Dynamic(), false).std();
    for (size_t at = t.find("{item}"); at != std::string::npos; at = t.find("{item}", at + shown.size()))
      t.replace(at, 6, shown);
    y = addFormattedText(c, width, x, y, rt::String(t));
  }
  return y;
}

double ItemInfo::addHitEffects(const rt::Ref<Container>& c, double width, double x, double y) {
  rt::Dynamic view(xml);
  if (view.isNull()) return y;
  rt::Dynamic source = view;
  rt::Dynamic p = firstChild(view, "projectile");
  if (!p.isNull()) source = p;
  rt::Ref<world::HitEffect> eff = world::HitEffect::getHitEffectI(rt::Dynamic(), nullptr, source);
  const rt::String steal = viewAttr(source, "hpSteal");
  const rt::String kb = viewAttr(source, "knockback");
  if (!p.isNull())
    for (const char* flag : {"passTile", "leftRight", "pierce", "critical"})
      if (isTrue(viewAttr(p, flag)))
        y = addFormattedText(c, width, x, y, text("item.descriptions", rt::String(flag))->get().toString());
  if (!steal.isNull()) {
    double v = rt::parseFloat(steal.view());
    if (std::isnan(v)) v = 0;
    const int32_t pct = roundHalfUp(v * 100);
    y = _addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", rt::String(pct < 0 ? "undrain" : "drain"))),
                 rt::String::fromInt(pct < 0 ? -pct : pct) + rt::String("%"));
  }
  if (!kb.isNull()) {
    const int32_t k = intOf(kb);
    if (k > 0)
      y = _addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("knockback"))), twoDigits(k), false);
  }
  if (!eff || !eff->xml) return y;
  rt::Ref<orvexfl::IXml> e = eff->xml;
  if (e->exists(rt::String("freeze"))) {
    const double f = rt::parseFloat(e->get(rt::String("freeze")).view());
    if (f >= 1)
      y = _addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", rt::String("freeze"))), rt::String());
  }
  if (e->exists(rt::String("damage"))) {
    rt::String value;
    if (e->exists(rt::String("min")) && e->exists(rt::String("max")))
      value = rt::String::fromInt(intOf(e->get(rt::String("min")))) + rt::String("-") +
              rt::String::fromInt(intOf(e->get(rt::String("max"))));
    else
      value = rt::String::fromInt(intOf(e->get(rt::String("damage"))));
    rt::Ref<Mutable> label;
    const rt::String name = e->get(rt::String("damageName"));
    if (!name.isNull()) label = Lang::getTextFromTitle(name);
    if (!label) label = text("item.descriptions", rt::String("burn"));
    y = _addLine(c, width, x, y, rt::Dynamic(label), value);
  }
  return y;
}
// ==== end effect-texts ====

// ==== info-lines ====
double ItemInfo::addMod(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& label,
                        const rt::Dynamic& templ, int32_t value, int32_t time, int32_t max, int32_t current) {
  rt::Ref<Mutable> t = asText(templ);
  std::string s = t ? t->get().toString().std() : std::string();
  auto fill = [&s](const std::string& key, const std::string& v) {
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + v.size())) s.replace(at, key.size(), v);
  };
  fill("{time}", std::to_string(time));
  fill("{max}", std::to_string(max));
  fill("{current}", std::to_string(current));
  fill("{mod}", twoDigits(value, true).std());
  return _addLine(c, width, x, y, label, rt::String(s));
}

namespace {

rt::Dynamic callMember(const rt::Dynamic& o, const char* name, std::initializer_list<rt::Dynamic> args) {
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(o, rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
  return found ? r : rt::Dynamic();
}

std::string replaceAll(std::string s, const std::string& key, const std::string& v) {
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + v.size())) s.replace(at, key.size(), v);
  return s;
}

rt::String current(const rt::Ref<Mutable>& t) { return t ? t->get().toString() : rt::String(); }

// An icon and a text line 10 pixels to its right; y grows by one line.
double iconLine(const rt::Ref<platform::display::DisplayObjectContainer>& c, double x, double y,
                const rt::Ref<platform::display::DisplayObject>& icon, const rt::Ref<Mutable>& line, int32_t colour) {
  icon->set_x(x);
  icon->set_y(y);
  c->addChild(icon);
  auto sprite = rt::make<orvexfl::TextSprite>(line, placer(), colour, 1, nullptr);
  sprite->set_x(x + 10);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + ItemInfo::lineHeight();
}

rt::Ref<platform::display::DisplayObject> tileIcon(const rt::String& name) {
  return ItemInfo::_createIcon(rt::Dynamic(tiles::Tile::get(name)));
}

// The requirements an element's children stand for: each child with an "id"
// is one of the child's kind (its element name), "count" defaulting to 1.
rt::Ref<rt::Array<rt::Ref<npc::Requirement>>> requirementsOf(const rt::Dynamic& view) {
  auto out = rt::make<rt::Array<rt::Ref<npc::Requirement>>>();
  if (view.isNull()) return out;
  rt::Dynamic it = callMember(view, "elements", {});
  while (!it.isNull() && rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Dynamic e = rt::Reflect::callField(it, rt::Atom("next"), {});
    const rt::String id = viewAttr(e, "id");
    if (id.isNull()) continue;
    const rt::String count = viewAttr(e, "count");
    out->push(rt::make<npc::Requirement>(callMember(e, "nodeName", {}).toString(), id,
                                         count.isNull() ? 1 : intOf(count)));
  }
  return out;
}

}  // namespace

double ItemInfo::innerAddInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                              const rt::String& parameters, bool flag, const rt::Dynamic&) {
  static thread_local std::vector<const ItemInfo*> drawing;  // the "addInfo" chain being drawn
  const rt::Dynamic self(rt::Ref<ItemInfo>(this));
  const rt::Dynamic view(xml);
  rt::Ref<Main> main = Main::current();
  rt::Ref<rt::Object> player = main ? main->player : nullptr;
  auto hasAction = [&](const char* a) { return hasActionId(rt::String(a)); };
  auto block = [&](const rt::String& t) { y = addFormattedText(c, width, x, y, t); };
  auto desc = [&](const char* key) { block(current(text("item.descriptions", rt::String(key)))); };

  // 1. Consumed effects, or the stamina a use costs.
  if (hasAction("eat") || hasAction("applyMod")) {
    struct Row {
      const char* field;
      const char* tile;
      int32_t amount;
      bool percent;
      int32_t colour;
    };
    const Row rows[] = {{"health", "health", health, health_p, 0x770000},
                        {"stamina", "stamina", stamina, stamina_p, 0x006600},
                        {"oxygen", "oxygen", oxygen, oxygen_p, 0x444444},
                        {"storage", nullptr, storage, storage_p, 0x444444}};
    for (const Row& r : rows) {
      if (r.amount == 0) continue;
      std::string rest = " ";
      if (r.amount > 0) rest += "+";
      rest += std::to_string(r.amount);
      if (r.percent) rest += "%";
      rt::Ref<platform::display::DisplayObject> icon;
      rt::Ref<Mutable> label;
      if (r.tile) {
        label = text("common", rt::String(r.field));
        icon = tileIcon(rt::String(r.tile));
      } else {
        const rt::String n = get_attr("eatStorage");
        label = text("common", n);
        rt::String tileName = n;
        if (ui::StatusBars::bars)
          if (const rt::Ref<ui::BarDef>* bar = ui::StatusBars::bars->find(n.isNull() ? rt::String("") : n))
            if (*bar && !(*bar)->tile.isNull()) tileName = (*bar)->tile;
        rt::Ref<tiles::Tile> t = tiles::Tile::get(tileName);
        if (t && !tileName.isNull() && tiles::TileAnimation::find(tileName))
          icon = rt::make<tiles::render::StaticPlayAnimation>(t, tileName, 10, true, nullptr);
        else
          icon = _createIcon(rt::Dynamic(t));
        if (t && t->getTileHeight(0, 0) >= 16) {
          icon->set_scaleX(0.5);
          icon->set_scaleY(0.5);
        }
      }
      y = iconLine(c, x, y, icon, rt::make<orvex::common::mutables::Concat>(label, rt::String(rest)), r.colour);
    }
  } else if (stamina > 0 && isTrue(get_attr("use_stamina"))) {
    // Without a player (menus, the title screen) the raw stamina shows.
    const rt::Ref<mining::Player> p = rt::as<mining::Player>(player);
    const int32_t s = p ? getStamina(p) : stamina;
    y = iconLine(c, x, y, tileIcon(rt::String("stamina")),
                 rt::make<orvex::common::mutables::Concat>(text("common", rt::String("stamina_per_use")),
                                                           rt::String(" ") + rt::String::fromInt(s)),
                 0);
  }

  // 2. Stat buffs.
  for (const rt::Dynamic& st : viewChildren(view, "stat")) {
    const rt::String s = viewAttr(st, "id");
    const char* mode = !viewAttr(st, "time").isNull() ? "time" : !viewAttr(st, "max").isNull() ? "max" : nullptr;
    int32_t cur = 0;
    if (mode && std::string_view(mode) == "max")
      if (auto p = asRef<Player>(player))
        if (p->stats) cur = p->stats->getPermaInt(s);
    rt::Ref<platform::display::DisplayObject> icon = tileIcon(rt::String("stat.") + s);
    rt::Ref<platform::geom::ColorTransform> ct = icon->getColorTransform();
    ct->redMultiplier = 347.0 / 242;
    ct->greenMultiplier = 307.0 / 242;
    ct->blueMultiplier = 153.0 / 242;
    icon->setColorTransform(*ct);
    icon->set_x(x);
    icon->set_y(y);
    c->addChild(icon);
    const double sx = x + tiles::Tile::SIZE, sw = width - tiles::Tile::SIZE;
    if (!mode)
      y = addLine(c, sw, sx, y, rt::Dynamic(text("stats", s)), intOf(viewAttr(st, "value")), true);
    else
      y = addMod(c, sw, sx, y, rt::Dynamic(text("stats", s)), rt::Dynamic(text("stats", rt::String(mode))),
                 intOf(viewAttr(st, "value")), intOf(viewAttr(st, "time")), intOf(viewAttr(st, "max")), cur);
  }

  // 3. Description.
  rt::Ref<Mutable> description = hasDescription() ? getDescription() : nullptr;
  if (description) block(current(description));

  // 4. Script variables.
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  // The player-bound script variables belong to the scripting of players
  // and characters, built later; reached by name until then.
  if (player)
    if (const rt::ClassInfo* npc = rt::ClassInfo::byName("com.tamsinvoll.mining.npc.NPCEventHandler"))
      callMember(rt::Dynamic(npc->value()), "setPlayerVariables", {rt::Dynamic(vars), rt::Dynamic(player)});
  vars->set(rt::String("this"), self);
  vars->set(rt::String("name"), rt::Dynamic(parameters));
  vars->set(rt::String("value"), rt::Dynamic(value));

  // 5. Extra descriptions.
  for (const rt::Dynamic& d : viewChildren(view, "description")) {
    rt::String ref = viewAttr(d, "eval");
    if (!ref.isNull())
      ref = npc::NPCEventHandler::evalString(ref, vars);
    else
      ref = viewAttr(d, "text");
    if (ref.isNull()) continue;
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(ref)) block(current(t));
  }

  // 6. Action lines.
  auto costLines = [&](const rt::Dynamic& ax, const char* name, const char* key) {
    rt::Dynamic cost = firstChild(ax, name);
    if (cost.isNull()) return;
    rt::Ref<rt::Array<rt::Ref<npc::Requirement>>> reqs = requirementsOf(cost);
    for (const rt::Ref<npc::Requirement>& r : reqs->items()) {
      if (!r || r->kind != std::string_view("item") || r->count <= 0) continue;
      rt::Ref<ItemInfo> d = get(r->item);
      if (!d) continue;
      std::string t = current(text("item.descriptions", rt::String(key))).std() + ": " +
                      d->getDisplay(rt::Dynamic(), false).std();
      if (r->count != 1) t += " x" + std::to_string(r->count);
      block(rt::String(t));
    }
  };
  for (size_t i = 0, n = actions ? static_cast<size_t>(actions->length()) : 0; i < n; ++i) {
    const rt::Ref<Action> action = actionAt(i);
    if (!action || !action->conditionMet(vars)) continue;
    const rt::Dynamic ax = action->xml ? rt::Dynamic(action->xml) : view;
    const std::string aid = action->id.isNull() ? std::string() : action->id.std();
    if (aid == "build" || aid == "upgrade") {
      rt::Ref<structure::StructureInfo> s =
          structure::StructureInfo::getStructure(viewAttr(ax, aid == "build" ? "structure" : "upgrade"));
      if (!s) {
        raiseMissing();
        continue;
      }
      // A structure's shown name comes with the structures' own texts, built
      // later; asked by name until then, its id standing in.
      rt::Dynamic name = callMember(rt::Dynamic(s), "getName", {});
      y = _addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", rt::String(aid + "s"))),
                   name.isNull() ? s->id : asText(name)->get().toString());
      y = npc::QuestInfo::addRequirements(c, requirementsOf(ax), width - 16, x + 16, y);
    } else if (aid == "plant") {
      const rt::String an = action->name;
      rt::Ref<Mutable> title;
      if (!an.isNull() && an != std::string_view("plant")) {
        title = Lang::getTextFromTitle(an);
        if (!title) title = text("actions", an);
      } else {
        title = text("item.descriptions", rt::String("plants"));
      }
      rt::Ref<Mutable> what;
      if (!viewAttr(ax, "structure").isNull()) {
        if (rt::Ref<structure::StructureInfo> s = structure::StructureInfo::getStructure(viewAttr(ax, "structure"))) {
          rt::Dynamic name = callMember(rt::Dynamic(s), "getName", {});
          what = name.isNull() ? rt::Ref<Mutable>(rt::make<Static>(rt::Dynamic(s->id))) : asText(name);
        } else {
          raiseMissing();
        }
      } else if (!viewAttr(ax, "object").isNull()) {
        if (rt::Ref<world::ObjectInfo> o = world::ObjectInfo::_get(viewAttr(ax, "object")))
          if (!o->getDisplayId().isNull()) what = o->getDisplayName(vars);
      } else if (!viewAttr(ax, "crop").isNull()) {
        if (rt::Ref<CropInfo> crop = CropInfo::get(viewAttr(ax, "crop"))) what = crop->getName();
      }
      if (what) y = _addLine(c, width, x, y, rt::Dynamic(title), current(what));
      costLines(ax, "plantCost", "plant_cost");
    } else if (aid == "place") {
      costLines(ax, "placeCost", "place_cost");
    } else {
      rt::Ref<Mutable> d = rt::as<Mutable>(action->getDescription());
      if (d && d.get() != description.get()) block(current(d));
    }
  }

  // 7. Object description.
  const rt::String object = get_attr("object");
  if (!object.isNull() && Lang::hasText("item.descriptions", object)) {
    rt::Ref<Mutable> t = text("item.descriptions", object);
    if (t.get() != description.get()) block(current(t));
  }

  // 8. Familiar.
  rt::Dynamic fam = firstChild(view, "familiar");
  if (!fam.isNull())
    if (rt::Ref<orvexfl::IXml> type = familiar::FamiliarType::getType(viewAttr(fam, "id"), parameters))
      y = familiar::FamiliarType::addInfo(type, c, width, x, y, value, parameters);

  // 9. Hidden things.
  const rt::Ref<orvexfl::IXml> mod = getMod(parameters);
  const rt::String modHidden = mod ? mod->get(rt::String("viewHidden")) : rt::String();
  const rt::String hidden = !modHidden.isNull() ? modHidden : get_attr("viewHidden");
  if (isTrue(hidden)) desc("view_hidden");

  // 10 - 16. Flight, flags, damage, projectile, reflect and capture.
  if (!get_attr("flight_height").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("flight"))), intOf(get_attr("flight_height")),
                false, false);
  if (isTrue(get_attr("hide"))) desc("hide");
  if (isTrue(get_attr("critical"))) desc("critical");
  if (!get_attr("damage").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("damage"))), intOf(get_attr("damage")));
  if (isTrue(get_attr("noKill"))) desc("no_kill");
  if (!get_attr("projectile").isNull())
    if (rt::Ref<ItemInfo> p = get(get_attr("projectile")))
      block(rt::String(replaceAll(current(text("item.descriptions", rt::String("fires"))).std(), "{projectile}",
                                  p->getDisplay(rt::Dynamic(), false).std())));
  if (!get_attr("reflect").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", rt::String("reflect"))),
                intOf(get_attr("reflect")));
  if (!get_attr("capture").isNull()) {
    if (get_attr("captureType") == std::string_view("spirit"))
      y = _addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("capture_type"))),
                   current(text("common", rt::String("spirits"))));
    y = addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("capture"))), floatOf(get_attr("capture")));
    if (rt::Ref<world::Element> e = _getElement(parameters))
      block(rt::String(replaceAll(current(text("item.descriptions", rt::String("element_trap"))).std(), "{element}",
                                  "[tile=" + e->icon.std() + "]")));
  }

  // 17 - 21. Hit effects, element, light, jumping and the running cost.
  if (!dynamic_cast<const Equipment*>(this)) y = addHitEffects(c, width, x, y);
  if (rt::Ref<world::Element> e = _getElement(parameters)) {
    const rt::String key = rt::String("element.") + e->id;
    if (Lang::hasText("item.descriptions", key)) block(current(text("item.descriptions", key)));
  }
  if (getLight(parameters)) desc("light");
  if (isTrue(get_attr("canJump"))) desc("jump");
  if (equipCost)
    y = equipCost->addInfo(c, static_cast<int32_t>(width), static_cast<int32_t>(x), static_cast<int32_t>(y));

  // 22 - 24. Under water, coins and fertilizer.
  if (isTrue(get_attr("underwater"))) {
    if (!get(getParameter(parameters, rt::String("u")))) desc("underwater");
  }
  if (!get_attr("coins").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("coins"))), intOf(get_attr("coins")));
  if (!get_attr("fertilizer").isNull())
    y = addLine(c, width, x, y, rt::Dynamic(text("structure", rt::String("fertilizer"))),
                intOf(get_attr("fertilizer")) / 100.0);

  // 25. Durability row: label, optional icon, used / full right-aligned.
  rt::Ref<Mutable> d = getDurabilityName();
  const int32_t most = intOf(get_attr("durability"));
  if (d && most > 0) {
    const std::string shown = current(d).std();
    rt::Ref<Mutable> label = !shown.empty() && shown.back() == ':'
                                 ? d
                                 : rt::Ref<Mutable>(rt::make<orvex::common::mutables::Concat>(d, rt::String(":")));
    auto labelSprite = rt::make<orvexfl::TextSprite>(label, placer(), 0, 1, nullptr);
    labelSprite->set_x(x);
    labelSprite->set_y(y);
    rt::Ref<platform::display::DisplayObject> icon;
    if (!get_attr("durabilityIcon").isNull())
      icon = tileIcon(get_attr("durabilityIcon"));
    else if (d.get() == text("common", rt::String("power")).get())
      icon = tileIcon(rt::String("power"));
    if (icon) {
      labelSprite->set_x(x + 10);
      icon->set_x(x);
      icon->set_y(y);
      c->addChild(icon);
    }
    c->addChild(labelSprite);
    auto numbers = rt::make<Static>(rt::Dynamic(orvex::common::Utils::largeNumberFormat(most - value) +
                                                rt::String("/") + orvex::common::Utils::largeNumberFormat(most)));
    auto numberSprite = rt::make<orvexfl::TextSprite>(numbers, placer(2, width), 0, 1, nullptr);
    numberSprite->set_x(x);
    numberSprite->set_y(y);
    c->addChild(numberSprite);
    y += lineHeight();
  }

  // 26. Added info, followed once per chain: a definition already being drawn
  // further up is not drawn again.
  if (!get_attr("addInfo").isNull())
    if (rt::Ref<ItemInfo> a = get(get_attr("addInfo"))) {
      const bool cycle = a.get() == this || std::find(drawing.begin(), drawing.end(), a.get()) != drawing.end();
      if (cycle) {
        RT_TRACE(rt::Dynamic(rt::String("Warning: addInfo of ") + id + rt::String(" leads back to ") + a->id));
      } else {
        drawing.push_back(this);
        struct Pop {
          std::vector<const ItemInfo*>& v;
          ~Pop() { v.pop_back(); }
        } pop{drawing};
        y = a->innerAddInfo(c, width, x, y, value, parameters, flag, rt::Dynamic());
      }
    }

  // 27. Weight.
  if (weight > 0) {
    auto line = rt::make<orvex::common::mutables::Concat>(text("stats", rt::String("weight")),
                                                          rt::String(": ") + twoDigits(weight));
    auto sprite = rt::make<orvexfl::TextSprite>(line, placer(), 0, 1, nullptr);
    sprite->set_x(x);
    sprite->set_y(y);
    c->addChild(sprite);
    y += lineHeight();
  }
  return y;
}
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
  b.method("getDurability", &ItemInfo::getDurability)
      .method("getBroken", &ItemInfo::getBroken)
      .method("repair", &ItemInfo::repair)
      .method("canRepair", &ItemInfo::canRepair)
      .method("getRepair", &ItemInfo::getRepair)
      .method("hasDecay", &ItemInfo::hasDecay)
      .method("getStorage", &ItemInfo::getStorage);
  // ==== end reflect durability ====
  // ==== reflect actions ====
  b.method("getAction", &ItemInfo::getAction)
      .method("getActionIndex", &ItemInfo::getActionIndex)
      .method("getActionXml", &ItemInfo::getActionXml)
      .method("hasActionId", &ItemInfo::hasActionId)
      .method("actionAvailable", &ItemInfo::actionAvailable)
      .method("getFirstAction", &ItemInfo::getFirstAction, rt::opt(true))
      .method("hasAction", &ItemInfo::hasAction)
      .method("getActionChoices", &ItemInfo::getActionChoices, rt::opt(true), rt::opt(false))
      .method("canUse", &ItemInfo::canUse)
      .method("canStore", &ItemInfo::canStore)
      .method("showCount", &ItemInfo::showCount)
      .method("syncPlayers", &ItemInfo::syncPlayers)
      .method("runEvent", &ItemInfo::runEvent)
      .method("getNotification", &ItemInfo::getNotification, rt::opt(true))
      .method("showNotification", &ItemInfo::showNotification)
      .method("getPlace", &ItemInfo::getPlace)
      .method("getTile", &ItemInfo::getTile)
      .method("getFamiliar", &ItemInfo::getFamiliar)
      .method("getHealth", &ItemInfo::getHealth)
      .method("getOxygen", &ItemInfo::getOxygen)
      .method("getStamina", &ItemInfo::getStamina)
      .staticMethod("getBlueprintForStructure", &ItemInfo::getBlueprintForStructure);
  // ==== end reflect actions ====
  // ==== reflect info ====
  b.method("getName", &ItemInfo::getName)
      .method("hasDescription", &ItemInfo::hasDescription)
      .method("getDescription", &ItemInfo::getDescription)
      .method("getDisplay", &ItemInfo::getDisplay, rt::opt(rt::Dynamic()), rt::opt(true), rt::opt(rt::Dynamic()))
      .method("getDurabilityName", &ItemInfo::getDurabilityName)
      .method("getElement", &ItemInfo::getElement)
      .method("_getElement", &ItemInfo::_getElement)
      .method("getInfo", &ItemInfo::getInfo)
      .method("addInfo", &ItemInfo::addInfo)
      .method("_addInfo", &ItemInfo::_addInfo, rt::opt(false))
      .method("addTitleInfo", &ItemInfo::addTitleInfo)
      .method("addCost", &ItemInfo::addCost)
      .staticMethod("addCoins", &ItemInfo::addCoins)
      .staticMethod("halfScale", &ItemInfo::halfScale)
      .staticMethod("_addLine", &ItemInfo::_addLine, rt::opt(true), rt::opt(0), rt::opt(1.0))
      .staticMethod("addLine", &ItemInfo::addLine, rt::opt(false), rt::opt(true), rt::opt(0), rt::opt(1.0))
      .staticMethod("addFormattedText", &ItemInfo::addFormattedText, rt::opt(1.0), rt::opt(0))
      .staticMethod("twoDigits", &ItemInfo::twoDigits, rt::opt(false))
      .staticMethod("lineHeight", &ItemInfo::lineHeight);
  // ==== end reflect info ====
  // ==== reflect effect-texts ====
  b.staticMethod("addModifierInfo", &ItemInfo::addModifierInfo).method("addHitEffects", &ItemInfo::addHitEffects);
  // ==== end reflect effect-texts ====
  // ==== reflect info-lines ====
  b.method("innerAddInfo", &ItemInfo::innerAddInfo, rt::opt(false), rt::opt(rt::Dynamic()))
      .staticMethod("addMod", &ItemInfo::addMod);
  // ==== end reflect info-lines ====
}
