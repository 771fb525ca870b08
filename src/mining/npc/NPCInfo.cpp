/*
 * Reads an NPC's XML definition into fields in the constructor and answers from those fields and
 * the xml afterwards: which object to make, which picture to show, which animation id to play,
 * which event handler to use. Class names go through findClass, which gives null for an unknown
 * name, and create then falls back to a plain NPC. createTile tries the registered tile, then the
 * layered look of a seed, then a shared empty tile. Two tables of each definition, the remembered
 * looks and the failed scripts, are filled while the game runs.
 */
#include "mining/npc/NPCInfo.hpp"

#include <cctype>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvex/common/Random.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/Iteration.hpp"
#include "runtime/Anon.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::npc {

namespace {

const rt::String kTile("tile"), kAction("action"), kTalkSfx("talk_sfx"), kNPCInfoType("type"), kNPCInfoIdle("idle"),
    kClass("class"), kTooltip("tooltip"), kLight("light"), kLayers("layers"), kNPCInfoAnimation("animation"),
    kTitle("title"), kIcon("icon");

// The first child element path called `name`, or null.
rt::Ref<orvexfl::XmlPath> firstPath(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  rt::Ref<orvexfl::XmlPath> found;
  // Returning from the lambda ends one call, not the iteration, so later matches are still visited
  // and are skipped by the test on found. An element that does not convert to XmlPath leaves found
  // null, and the next one gets its chance.
  Iteration::forEach(xml->elementPathsNamed(name), [&](const rt::Dynamic& v) {
    if (found) return;
    if (auto p = v.as<orvexfl::XmlPath>()) found = p;
  });
  return found;
}

}  // namespace

rt::Ref<rt::Object> NPCInfo::empty_;

NPCInfo::NPCInfo(const rt::Ref<orvexfl::IXml>& view) : world::ObjectInfo(view) {
  if (!xml) return;
  tile = xml->get(kTile);
  action = xml->get(kAction);
  talkSfx = xml->get(kTalkSfx);
  if (xml->exists(kNPCInfoType)) type = findClass(xml->get(kNPCInfoType));
  rt::String job;
  // The attribute wins: when it is present the child elements are not searched and idle_xml stays
  // null, even if the name matches no class. With neither, job stays null and no class is looked
  // up.
  if (xml->exists(kNPCInfoIdle)) {
    job = xml->get(kNPCInfoIdle);
  } else if ((idle_xml = firstPath(xml, kNPCInfoIdle))) {
    job = idle_xml->get(kClass);
  }
  if (!job.isNull()) idle = findClass(job);
  tooltip = firstChild(xml, kTooltip);
  if (rt::Ref<rt::Xml> l = firstChild(xml, kLight)) light = rt::make<world::LightInfo>(rt::Ref<rt::Object>(l));
}

rt::Ref<rt::ClassValue> NPCInfo::findClass(const rt::String& name) {
  if (name.isNull()) return nullptr;
  std::string n = name.std();
  if (n.empty()) return nullptr;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char holding a non-ASCII byte can have.
  n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
  // The view points into a temporary string that lives until the end of this statement, so it must
  // not be stored in a variable for later use.
  const rt::ClassInfo* c = rt::ClassInfo::byName(std::string_view(std::string(CLASS_PACKAGE) + n));
  return c ? c->value() : nullptr;
}

rt::Ref<world::Object> NPCInfo::create(rt::Dynamic x, rt::Dynamic y) {
  // A "type" that matched no class left the field null, so such an NPC is still made, as a plain
  // NPC below.
  if (type && type->info()) {
    // Only a world-object class is built with (definition, x, y); any other
    // class "type" names makes nothing rather than running a constructor
    // that expects other arguments.
    const rt::ClassInfo* kind = type->info();
    if (!world::Object::__staticClass().isAssignableFrom(kind) || !kind->canCreate()) return nullptr;
    const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<rt::Object>(this)), rt::Dynamic(x.toFloat()),
                                rt::Dynamic(y.toFloat())};
    return rt::as<world::Object>(kind->create(args));
  }
  return rt::make<NPC>(rt::Ref<world::ObjectInfo>(this), x.toFloat(), y.toFloat());
}

rt::Dynamic NPCInfo::createIcon() {
  // A definition with layers but no tile gets no icon here, although createTile can still bake a
  // picture for it.
  if (tile.isNull()) return rt::Dynamic();
  rt::Ref<tiles::Tile> t = tiles::Tile::get(tile);
  return t ? rt::Dynamic(t) : rt::Dynamic();
}

rt::Ref<rt::Object> NPCInfo::emptyTile() {
  if (!empty_) empty_ = rt::make<tiles::EmptyTile>();
  return empty_;
}

rt::Dynamic NPCInfo::createTile(int32_t seed) {
  // Existence is tested first, so an unknown tile id moves on to the layers instead of ending the
  // search.
  if (!tile.isNull() && tiles::Tile::exists(tile)) return rt::Dynamic(tiles::Tile::_get(tile));
  if (xml && xml->exists(kLayers)) {
    const rt::String layers = xml->get(kLayers);
    // The colours and offsets of a seed are fixed (they come from the seed
    // alone), so the bake they named before is still theirs while the cache
    // holds it under the same key.
    if (auto seen = looks_.find(seed); seen != looks_.end() && orvexfl::LayerManager::map &&
                                        orvexfl::LayerManager::get(layers)) {
      // The remembered bake counts only if the cache holds that very object under the key. If it
      // was dropped or replaced, the weak reference gives null or another object, the comparison
      // fails and the look is worked out again below.
      const rt::Ref<orvexfl::LayerManager>* known = orvexfl::LayerManager::map->find(seen->second.key);
      if (known && *known && *known == seen->second.set.lock()) {
        const rt::Ref<orvexfl::LayerManager>& set = *known;
        if (!set->tile_bitmap) set->tile_bitmap = orvexfl::AutoTileBitmap::fromLayers(set);
        if (set->tile_bitmap) return rt::Dynamic(set->tile_bitmap);
        return rt::Dynamic(emptyTile());
      }
    }
    // The seed is stretched into four words, each the prng of the one before. Zeros become 1 only
    // after the chain is complete: seed 0 gives s0 = 1, but s1 still comes from prng(0). Changing
    // this order would change the looks of existing seeds.
    int32_t s0 = seed;
    int32_t s1 = orvex::common::Random::prng(s0);
    int32_t s2 = orvex::common::Random::prng(s1);
    int32_t s3 = orvex::common::Random::prng(s2);
    for (int32_t* s : {&s0, &s1, &s2, &s3})
      if (*s == 0) *s = 1;
    // Both halves pass through uint32_t so that a negative low half does not spread its sign over
    // the high one: hi = 1, lo = -1 gives 0x00000001FFFFFFFF.
    auto word = [](int32_t hi, int32_t lo) {
      return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) |
                                  static_cast<uint32_t>(lo));
    };
    auto random = rt::make<orvex::common::Random>(word(s0, s1), word(s2, s3));
    rt::Ref<rt::Anon> looks = Player::getDefaults(rt::Ref<world::ObjectInfo>(this), random);
    auto colors = looks ? looks->get(rt::Atom("colors")).as<orvexfl::LayerManager::Colors>() : nullptr;
    auto offsets = looks ? looks->get(rt::Atom("offsets")).as<orvexfl::LayerManager::Offsets>() : nullptr;
    if (!colors) colors = rt::make<orvexfl::LayerManager::Colors>();
    rt::Ref<orvexfl::LayerManager> set = orvexfl::LayerManager::create(layers, colors, offsets);
    if (set) {
      // The table is emptied as a whole rather than by age: with 32 looks remembered, the next one
      // stored leaves just itself. The bakes are held weakly, so this table does not keep them
      // alive.
      if (looks_.size() >= kLookMemory) looks_.clear();
      looks_[seed] = Look{orvexfl::LayerManager::cacheKey(layers, colors, offsets), set};
      if (!set->tile_bitmap) set->tile_bitmap = orvexfl::AutoTileBitmap::fromLayers(set);
      if (set->tile_bitmap) return rt::Dynamic(set->tile_bitmap);
    }
  }
  return rt::Dynamic(emptyTile());
}

rt::String NPCInfo::getAnim(const rt::String& name) {
  // The prefix serves the last fallback, whose id is returned without asking whether it is
  // registered. With animation="miner", no "idle_anim" attribute and no animation under the id,
  // "idle" gives "miner.idle".
  const std::string prefix =
      xml && xml->exists(kNPCInfoAnimation) ? xml->get(kNPCInfoAnimation).std() + "." : std::string("npc.");
  if (xml) {
    const rt::String own = rt::String(name.std() + "_anim");
    if (xml->exists(own)) return xml->get(own);
  }
  const rt::String byId(id.std() + "." + name.std());
  if (tiles::TileAnimation::find(byId)) return byId;
  return rt::String(prefix + name.std());
}

// insert reports true only when the script was not yet in the set, so asking also marks it as
// reported.
bool NPCInfo::firstFailure(const rt::String& script) { return failedScripts_.insert(script.std()).second; }

rt::String NPCInfo::getDisplayId() {
  if (xml && xml->exists(kTitle)) return xml->get(kTitle);
  return rt::String("npc>" + id.std());
}

rt::String NPCInfo::getDisplayTile() {
  if (xml && xml->exists(kIcon)) return xml->get(kIcon);
  // A generated (layered) look has no tile to name: labels then show the
  // name alone rather than a tag without a tile.
  if (tile.isNull() || tile.length() == 0) return rt::String();
  // For a tile "smith" with no animation of its own this gives "smith anim=npc.idle".
  return rt::String(tile.std() + " anim=" + getAnim(rt::String("idle")).std());
}

rt::Ref<rt::Object> NPCInfo::getEvent(const rt::String& name, const rt::Ref<rt::Object>& player,
                                      const rt::Dynamic& npc, const rt::Ref<rt::DynStringMap>& vars,
                                      const rt::Ref<rt::Function>& extra) {
  // The player variables go into vars first, because the same map is handed to Main::getEvent on
  // the next line.
  NPCEventHandler::setPlayerVariables(vars, player);
  return Main::getEvent(name, player, xml, npc, extra, vars);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPCInfo, "com.tamsinvoll.mining.npc.NPCInfo", mining::world::ObjectInfo)
void mining::npc::NPCInfo::__reflect(rt::ClassBuilder<NPCInfo>& b) {
  using C = mining::npc::NPCInfo;
  // Of getEvent's five arguments only the name is required when it is called through this table.
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("tile", &C::tile)
      .field("type", &C::type)
      .field("idle", &C::idle)
      .field("action", &C::action)
      .field("talkSfx", &C::talkSfx)
      .field("idle_xml", &C::idle_xml)
      .field("tooltip", &C::tooltip)
      .field("light", &C::light)
      .method("createIcon", &C::createIcon)
      .method("createTile", &C::createTile)
      .method("getAnim", &C::getAnim)
      .method("getEvent", &C::getEvent, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
              rt::opt(rt::Dynamic()))
      .method("getDisplayId", &C::getDisplayId)
      .method("getDisplayTile", &C::getDisplayTile);
}
