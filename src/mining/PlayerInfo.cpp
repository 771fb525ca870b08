/*
 * Turns one XML definition into a player type, then makes players, tile sheets and stat iterators
 * from it. The constructor reads attributes and child elements into fields once, while makeTile
 * and getElementType go back to the XML on each call. Skills are held twice, in a map for their
 * maxima and in an array for document order, so a change to one must be made to the other.
 * Modifier lights can still be added after construction through parseModLight, which fills the
 * same map as the constructor.
 */
#include "mining/PlayerInfo.hpp"

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/StatIterator.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace mining {

// Read when a definition is constructed, so changing it affects only definitions built later that
// lack a "max_depth" attribute.
int32_t PlayerInfo::DEFAULT_MAX_DEPTH = 80;

namespace {

// Null text and text that does not parse both give 0, so callers need no check of their own.
int32_t intOf(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

// Integer attribute: `absent` when missing, 0 when present but not a number.
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name, int32_t absent = 0) {
  // With sight as the example, where `absent` is 3: no attribute gives 3, "5" gives 5, and "far"
  // gives 0 rather than 3.
  return xml->exists(name) ? intOf(xml->get(name)) : absent;
}

// Calls f with every child element of that name, in document order; f returns false to stop.
template <class F>
void eachChild(const rt::Ref<orvexfl::IXml>& xml, const char* name, F f) {
  rt::Dynamic it = xml->elementsNamed(name);
  while (Iteration::hasNext(it)) {
    rt::Ref<rt::Xml> e = Iteration::next(it).cast<rt::Xml>();
    if (!f(e)) return;
  }
}

rt::Ref<world::LightInfo> makeLight(const rt::Ref<rt::Xml>& e) { return rt::make<world::LightInfo>(e); }

}  // namespace

// The containers are made in the initialiser list because the callbacks in the body push into them
// straight away.
PlayerInfo::PlayerInfo(rt::Ref<orvexfl::IXml> view)
    : world::ObjectInfo(view->get("id"), intAttr(view, "health"), view),
      skills(rt::make<rt::StringMap<int32_t>>()),
      skills_ordered(rt::make<rt::Array<rt::String>>()),
      stats(rt::make<rt::Array<rt::Ref<orvex::common::Pair>>>()),
      mod_lights(rt::make<rt::IntMap<rt::Ref<world::LightInfo>>>()) {
  layers = view->get("layers");
  stamina = intAttr(view, "stamina");
  speed = intAttr(view, "speed");
  sight = intAttr(view, "sight", 3);
  maxLevel = intAttr(view, "maxLevel");
  talkSfx = view->get("talk_sfx");
  // Returning false ends the walk after the first element, so further "light" elements are
  // ignored. With none, `light` stays null.
  eachChild(view, "light", [&](const rt::Ref<rt::Xml>& e) {
    light = makeLight(e);
    return false;
  });
  oxygen = intAttr(view, "oxygen", 20);
  eachChild(view, "skill", [&](const rt::Ref<rt::Xml>& e) {
    rt::String id = e->get("id");
    // A skill without an id is filed under the text "null", so the map and the order array share a
    // usable key.
    if (id.isNull()) id = rt::String("null");
    // A repeated id replaces the earlier maximum but is listed again in the order array: maxima 5
    // and then 8 leave 8 in the map and two entries in the array.
    skills->set(id, intOf(e->get("maxLevel")));
    skills_ordered->push(id);
    return true;
  });
  // Pushed before the XML is read, so "full" is the first entry and the list has an entry even
  // when the definition has no "stat" elements.
  stats->push(rt::make<orvex::common::Pair>(rt::Dynamic(rt::String("full")), rt::Dynamic(rt::String("never_set"))));
  eachChild(view, "stat", [&](const rt::Ref<rt::Xml>& e) {
    stats->push(rt::make<orvex::common::Pair>(rt::Dynamic(e->get("id")), rt::Dynamic(e->get("flag"))));
    return true;
  });
  eachChild(view, "modLight", [&](const rt::Ref<rt::Xml>& e) {
    // A missing or non-numeric id becomes key 0, and a later element with the same key replaces
    // the earlier one.
    mod_lights->set(intOf(e->get("id")), makeLight(e));
    return true;
  });
  eachChild(view, "offset", [&](const rt::Ref<rt::Xml>& e) {
    if (e->get("id").view() == "beard" && !e->get("id").isNull()) hasBeard = true;
    return true;
  });
  max_depth = intAttr(view, "max_depth", DEFAULT_MAX_DEPTH);
}

rt::Ref<world::Object> PlayerInfo::create(rt::Dynamic a, rt::Dynamic b) {
  rt::Ref<State> state;
  // The state stays null when there is no current Main or its state is not a State; the player is
  // still constructed with that null.
  if (rt::Ref<Main> app = Main::current()) state = rt::as<State>(app->state);

  return rt::make<Player>(state, rt::Ref<PlayerInfo>(this), a, b);
}

rt::Dynamic PlayerInfo::createIcon() {
  return rt::Dynamic(makeTile(rt::make<orvexfl::LayerManager::Colors>(), rt::make<orvexfl::LayerManager::Offsets>()));
}

rt::Ref<orvexfl::AutoTileBitmap> PlayerInfo::makeTile(const rt::Ref<orvexfl::LayerManager::Colors>& looks1,
                                                     const rt::Ref<orvexfl::LayerManager::Offsets>& looks2) {
  rt::Ref<orvexfl::LayerManager> made = orvexfl::LayerManager::create(layers, looks1, looks2);
  if (!made) return nullptr;
  // The bitmap is stored on the layer manager and baked only when it has none, so a manager that
  // already carries one is reused.
  if (!made->tile_bitmap) made->tile_bitmap = orvexfl::AutoTileBitmap::fromLayers(made);
  rt::Ref<orvexfl::AutoTileBitmap> sheet = made->tile_bitmap;
  if (!sheet) return nullptr;
  // Applied on each call, to a fresh or a reused sheet alike. A missing attribute leaves the
  // sheet's own size alone.
  if (xml->exists("tileWidth")) sheet->tileWidth = intOf(xml->get("tileWidth"));
  if (xml->exists("tileHeight")) sheet->tileHeight = intOf(xml->get("tileHeight"));
  return sheet;
}

rt::String PlayerInfo::getElementType(const rt::String& elementName, const rt::String& id) {
  rt::String result = id;
  eachChild(xml, elementName.isNull() ? "" : elementName.std().c_str(), [&](const rt::Ref<rt::Xml>& e) {
    rt::String eid = e->get("id");
    // Nullness is compared separately from the text, so a null id matches only a null id and never
    // an empty one. Returning true moves on to the next element.
    if (eid.isNull() != id.isNull() || eid.view() != id.view()) return true;
    rt::String type = e->get("type");
    // The first element with a matching id ends the search even without a "type"; the result is
    // then the id itself, whatever later duplicates hold.
    if (!type.isNull()) result = type;
    return false;
  });
  return result;
}

int32_t PlayerInfo::getMaxLevel(const rt::String& skillId) const { return skills->get(skillId); }

rt::Dynamic PlayerInfo::getSkills() { return rt::Reflect::iterator(rt::Dynamic(skills_ordered)); }

rt::Ref<StatIterator> PlayerInfo::getStats(const rt::Ref<Player>& player) {
  return rt::make<StatIterator>(stats, player);
}

void PlayerInfo::parseModLight(const rt::String& text) {
  rt::Ref<rt::Xml> e = rt::Xml::parse(text)->firstElement();
  // Thrown before the map is touched, so text without an element leaves the existing lights as
  // they were.
  if (!e) rt::throwString("parseModLight: the text holds no element");
  mod_lights->set(intOf(e->get("id")), makeLight(e));
}

RT_REGISTER(PlayerInfo, "com.tamsinvoll.mining.PlayerInfo", world::ObjectInfo)
void PlayerInfo::__reflect(rt::ClassBuilder<PlayerInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("layers", &PlayerInfo::layers)
      .field("stamina", &PlayerInfo::stamina)
      .field("speed", &PlayerInfo::speed)
      .field("oxygen", &PlayerInfo::oxygen)
      .field("maxLevel", &PlayerInfo::maxLevel)
      .field("talkSfx", &PlayerInfo::talkSfx)
      .field("light", &PlayerInfo::light)
      .field("hasBeard", &PlayerInfo::hasBeard)
      .field("sight", &PlayerInfo::sight)
      .field("skills", &PlayerInfo::skills)
      .field("skills_ordered", &PlayerInfo::skills_ordered)
      .field("stats", &PlayerInfo::stats)
      .field("mod_lights", &PlayerInfo::mod_lights)
      .field("max_depth", &PlayerInfo::max_depth)
      .method("makeTile", &PlayerInfo::makeTile)
      .method("getElementType", &PlayerInfo::getElementType)
      .method("getMaxLevel", &PlayerInfo::getMaxLevel)
      .method("getSkills", &PlayerInfo::getSkills)
      .method("getStats", &PlayerInfo::getStats)
      .method("parseModLight", &PlayerInfo::parseModLight)
      .staticField("DEFAULT_MAX_DEPTH", &PlayerInfo::DEFAULT_MAX_DEPTH);
}

}  // namespace mining
