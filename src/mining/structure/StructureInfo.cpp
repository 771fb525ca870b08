/*
 * Reads a structure element into a definition, keeps definitions in a table by id, and makes
 * structures from them. The constructor evaluates graphics, plain attributes, class, lights,
 * animation names and hit box in that order, and the later scripts can see the earlier results
 * through "this". Building and loading both come down to instantiate, which picks the class and
 * fires "init"; only afterwards is the structure placed or filled from a record. Animation names
 * are resolved on each request, since their base can change with the game hour.
 */
#include "mining/structure/StructureInfo.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/Market.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::structure {

rt::Ref<rt::StringMap<rt::Ref<rt::Object>>> StructureInfo::structures;

namespace {

using npc::NPCEventHandler;

// An integer attribute: absent `absent`, not a number 0.
int32_t intAttr(orvexfl::IXml& xml, const rt::String& name, int32_t absent) {
  // Absent and unreadable are different cases: with -1 as the default, a missing width gives -1,
  // while width="abc" gives 0.
  if (!xml.exists(name)) return absent;
  const rt::String text = xml.get(name);
  if (text.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? 0 : n.toInt();
}

// Present and not empty.
bool filled(orvexfl::IXml& xml, const rt::String& name) {
  if (!xml.exists(name)) return false;
  const rt::String v = xml.get(name);
  return !v.isNull() && !v.empty();
}

int32_t tilePixels(double tiles) { return static_cast<int32_t>(std::floor(tiles * tiles::Tile::SIZE + 0.5)); }

rt::Ref<rt::Xml> firstElement(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  const rt::Dynamic it = xml->elementsNamed(rt::String(name));
  if (it.isNull() || !orvex::common::iteratorHasNext(it)) return nullptr;
  return orvex::common::iteratorNext(it).as<rt::Xml>();
}

}  // namespace

rt::Ref<rt::Object> StructureInfo::_get(const rt::String& id) {
  if (id.isNull() || !structures) return nullptr;
  return structures->get(id);
}

bool StructureInfo::exists(const rt::String& id) { return !id.isNull() && structures && structures->exists(id); }

rt::Ref<rt::Object> StructureInfo::get(const rt::String& id) {
  rt::Ref<rt::Object> found = Registry::find(structures, id, "No Structure found: ");
  // A null or empty id counts as "none given" and leaves the flag alone. A later successful lookup
  // does not lower it again.
  if (!found && !id.isNull() && !id.empty()) Main::error = true;
  return found;
}

rt::Ref<mining::structure::StructureInfo> StructureInfo::getStructure(const rt::String& id) {
  return rt::as<StructureInfo>(get(id));
}

void StructureInfo::set(const rt::String& id, const rt::Ref<rt::Object>& entry) {
  // Checked before the store, so a refused entry leaves the one already registered under that id
  // in place. A null entry passes this test.
  if (entry && !Buildable::of(entry))
    rt::throwString("Structure " + (id.isNull() ? std::string("null") : id.std()) + ": " +
                    (entry->__class() ? entry->__class()->name().std() : std::string("an object")) + " cannot be built");
  Registry::store(structures, id, entry, "Overwrite Structure: ");
}

void StructureInfo::reset() { structures = nullptr; }

// Takes the first source that applies: a non-empty "image", then "tile", then the empty tile. An
// image="" therefore falls through to "tile". The tile may come back null when the image or tile
// id is not found, so callers must allow for that.
rt::Ref<rt::Anon> StructureInfo::createTile(const rt::Ref<orvexfl::IXml>& xml, const rt::String& prefix) {
  rt::Dynamic tile;
  int32_t width = 0, height = 0;
  static const rt::String kImage("image"), kTile("tile"), kWidth("width"), kHeight("height"),
      kTileWidth("tileWidth"), kTileHeight("tileHeight"), kPixelWidth("pixelWidth"), kPixelHeight("pixelHeight");
  if (filled(*xml, kImage)) {
    const rt::String text = xml->get(kImage);
    // The attribute may be an expression; when evaluating it gives null, the raw text is used as
    // the path.
    rt::String path = NPCEventHandler::evalString(text, orvexfl::events::EventHandler::createVariables(),
                                                  rt::String(""), true);
    if (path.isNull()) path = text;
    path = orvexfl::adv::AdvApp::getResource(prefix, path);
    // Here "width" and "height" go into the bitmap lookup, with -1 for absent, and the structure's
    // size is then taken from the bitmap's tile size.
    const int32_t w = xml->exists(kWidth) ? intAttr(*xml, kWidth, -1) : -1;
    const int32_t h = xml->exists(kHeight) ? intAttr(*xml, kHeight, -1) : -1;
    rt::Ref<orvexfl::AutoTileBitmap> bmp = orvexfl::AutoTileBitmap::get(path, w, h);
    if (bmp) {
      tile = rt::Dynamic(bmp);
      width = bmp->tileWidth;
      height = bmp->tileHeight;
    }
    // Each axis is overridden separately: "tileWidth", counted in tiles, beats "pixelWidth", which
    // beats the bitmap's own size. These apply even when no bitmap was found.
    if (xml->exists(kTileWidth)) width = tilePixels(rt::parseFloat(xml->get(kTileWidth).view()));
    else if (xml->exists(kPixelWidth)) width = intAttr(*xml, kPixelWidth, 0);
    if (xml->exists(kTileHeight)) height = tilePixels(rt::parseFloat(xml->get(kTileHeight).view()));
    else if (xml->exists(kPixelHeight)) height = intAttr(*xml, kPixelHeight, 0);
  } else if (xml->exists(kTile)) {
    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    const rt::String tileId = NPCEventHandler::evalString(xml->get(kTile), vars);
    rt::Ref<tiles::Tile> t = tiles::Tile::get(tileId);
    if (t) tile = rt::Dynamic(t);
    // Set before the size expressions are evaluated, so that they can refer to the tile.
    vars->set(rt::String("tile"), tile);
    // A missing tile keeps the size the attributes give (0 without them).
    const int32_t ownW = t ? t->getWidth() : 0;
    const int32_t ownH = t ? t->getHeight() : 0;
    width = filled(*xml, kWidth) ? NPCEventHandler::evalInt(xml->get(kWidth), vars) : ownW;
    height = filled(*xml, kHeight) ? NPCEventHandler::evalInt(xml->get(kHeight), vars) : ownH;
    if (xml->exists(kTileWidth)) width = tilePixels(NPCEventHandler::evalFloat(xml->get(kTileWidth), vars));
  } else {
    tile = rt::Dynamic(tiles::EmptyTile::get());
    width = filled(*xml, kWidth) ? intAttr(*xml, kWidth, 0) : 0;
    height = filled(*xml, kHeight) ? intAttr(*xml, kHeight, 0) : 0;
  }
  auto out = rt::make<rt::Anon>();
  out->set(rt::Atom("tile"), tile);
  out->set(rt::Atom("width"), rt::Dynamic(width));
  out->set(rt::Atom("height"), rt::Dynamic(height));
  return out;
}

StructureInfo::StructureInfo(const rt::Ref<orvexfl::IXml>& view) : xml(view) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  static const rt::String kAlias("alias"), kId("id"), kImage("image");
  // An alias wins over the id whenever the attribute is present, even if it is empty.
  id = xml->exists(kAlias) ? xml->get(kAlias) : xml->get(kId);

  rt::Ref<rt::Anon> graphics = createTile(xml, xml->getPathForAttr(kImage));
  tile = graphics->get(rt::Atom("tile"));
  width = graphics->get(rt::Atom("width")).toInt();
  height = graphics->get(rt::Atom("height")).toInt();

  priority = intAttr(*xml, rt::String("priority"), 0);
  playerY = intAttr(*xml, rt::String("playerY"), 0);
  offsetX = intAttr(*xml, rt::String("offsetX"), 0);
  offsetY = intAttr(*xml, rt::String("offsetY"), 0);
  // Only the exact text "true" makes a room; "True" or "1" does not.
  room = xml->get(rt::String("room")) == rt::String("true");

  const rt::String typeName = xml->get(rt::String("type"));
  if (!typeName.isNull() && !typeName.empty()) {
    std::string name = typeName.std();
    // The attribute may start in lower case: "market" is looked up as class "Market". A name
    // without a registered class leaves the type null, and instantiate then falls back to a
    // storehouse or plain structure.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (const rt::ClassInfo* c = rt::ClassInfo::byName(rt::String("com.tamsinvoll.mining.structure." + name)))
      type = rt::Dynamic(c->value());
  }

  const rt::Dynamic it = xml->elementsNamed(rt::String("light"));
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    if (!e) continue;
    // Made on the first light, so the list stays null for a definition without lights.
    if (!lights) lights = rt::make<rt::Array<rt::Ref<world::LightInfo>>>();
    lights->push(rt::make<world::LightInfo>(rt::Ref<rt::Object>(e)));
  }

  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  // The scripts below see this object half built: size, type and lights are set, but the animation
  // names and the hit box are still to come.
  vars->set(rt::String("this"), rt::Dynamic(rt::Ref<rt::Object>(this)));
  static const rt::String kAnimation("animation"), kNight("nightAnimation");
  animation = NPCEventHandler::evalString(xml->get(kAnimation), vars, rt::String(""), true);
  // The order of these fallbacks matters, because the night name falls back to the finished day
  // name. With id "mill" and neither attribute, both become "mill".
  if (animation.isNull()) animation = id;
  nightAnimation = NPCEventHandler::evalString(xml->get(kNight), vars, rt::String(""), true);
  if (nightAnimation.isNull()) nightAnimation = animation;

  if (rt::Ref<rt::Xml> box = firstElement(xml, "hitbox")) {
    // A bad hit box is logged and costs only the box, while the definition stays usable.
    // LimitExceeded is passed on first, or the catch-all would swallow the stop of a script that
    // ran over its limit.
    try {
      hitbox = NPCEventHandler::getRect(rt::Dynamic(box), vars, 1);
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Bad hitbox of structure " + id.std())));
      hitbox = nullptr;
    }
  }
}

rt::String StructureInfo::attr(const char* name) const { return xml ? xml->get(rt::String(name)) : rt::String(); }

rt::Ref<Structure> StructureInfo::create(int32_t x, int32_t y) { return instantiate(x, y, false); }

namespace {

// Only a market's construction takes the record flag as its fourth argument;
// other kinds read a fourth argument of their own (a fuelable's capacity).
bool takesRecordFlag(const rt::Dynamic& type) {
  // Accepts Market and the classes derived from it. A definition without a type has no class value
  // and answers false.
  auto cls = type.as<rt::ClassValue>();
  return cls && Market::__staticClass().isAssignableFrom(cls->info());
}

}  // namespace

rt::Ref<Structure> StructureInfo::instantiate(int32_t x, int32_t y, bool forRecord) {
  rt::Ref<StructureInfo> self(this);
  rt::Ref<Structure> s;
  if (auto cls = type.as<rt::ClassValue>()) {
    rt::Dynamic args[] = {rt::Dynamic(self), rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(forRecord)};
    // The count hides the fourth argument from every kind but a market. An instance that is not a
    // Structure becomes null here, which build returns to its caller and load turns into a thrown
    // text.
    s = rt::as<Structure>(cls->createInstance(rt::Args(args, takesRecordFlag(type) ? 4 : 3)));
  } else if (attr("storehouse") == rt::String("true")) {
    s = rt::create<Storehouse>(self, x, y);
  } else {
    s = rt::create<Structure>(self, x, y);
  }
  if (!s) return nullptr;
  // Runs before the caller names, places or reads the structure, so an "init" script cannot count
  // on a name from the element, an area or saved values.
  s->runEvent(rt::String("init"));
  return s;
}

rt::Ref<Structure> StructureInfo::build(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& area, int32_t x,
                                        int32_t y, const rt::Ref<orvexfl::IXml>& element,
                                        const rt::Ref<rt::DynStringMap>& vars) {
  // Tested before anything is created, so a wrong area throws without an "init" event having run.
  auto target = rt::as<world::Area>(area);
  if (!target) rt::throwString(rt::kNullObjectReference);
  rt::Ref<Structure> s = create(x, y);
  if (!s) return nullptr;
  static const rt::String kName("name");
  if (element && vars && element->exists(kName))
    s->set_name(NPCEventHandler::evalString(element->get(kName), vars));
  // The name is set before this call, so it is there while the area takes the structure in. From
  // here on the area's answer is used: it may be null, and it is the object that gets the
  // element's data.
  s = target->addStructure(s, player);
  if (!s) return nullptr;
  if (element) s->loadXML(element, vars);
  return s;
}

void StructureInfo::load(const rt::Ref<rt::io::Input>& input, int32_t version, int32_t x, int32_t y,
                         const rt::Dynamic& onLoaded, const rt::Dynamic& extra) {
  // Every other kind is made through create, which a kind of definition may
  // override.
  rt::Ref<Structure> s = input && takesRecordFlag(type) ? instantiate(x, y, true) : create(x, y);
  // Thrown before read is called, so nothing of the record has been consumed by then.
  if (!s) rt::throwString("Definition " + id.std() + " made no structure");
  if (input) s->read(input, version, extra);
  // Called even without an input, when there was no record to read. The callback comes last and so
  // receives a structure that has finished loading.
  s->onLoad(input, version);
  if (!onLoaded.isNull()) rt::callFunction(onLoaded, {rt::Dynamic(s)});
}

// A "display" attribute decides alone, first as a title and then as a common text. Otherwise
// "name" and then the id are tried among the structure texts, then the same two among the common
// ones. The common text of the id is asked for last without checking that it exists.
rt::Ref<orvex::common::mutables::Mutable> StructureInfo::getName() {
  using orvex::common::Lang;
  static const rt::String kDisplay("display"), kName("name"), kStructure("structure"), kCommon("common");
  if (xml->exists(kDisplay)) {
    const rt::String ref = xml->get(kDisplay);
    if (auto text = Lang::getTextFromTitle(ref)) return text;
    return Lang::getText(kCommon, ref);
  }
  const rt::String name = xml->get(kName);
  const rt::String key = !name.isNull() && Lang::hasText(kStructure, name) ? name : id;
  if (Lang::hasText(kStructure, key)) return Lang::getText(kStructure, key);
  const rt::String common = !name.isNull() && Lang::hasText(kCommon, name) ? name : id;
  return Lang::getText(kCommon, common);
}

// Hours 21 and later and 0 to 4 are night, while 5 and 20 are still day. Without a running game,
// or with a negative time, it is day.
bool StructureInfo::isNight() {
  rt::Ref<Main> app = Main::running();
  if (!app || app->game_time < 0) return false;
  return app->game_time < 5 || app->game_time > 20;
}

// For state "open", fallback "idle" and base "mill" it tries the animation "open", the attribute
// "open_anim" and the animation "mill.open", then the same three for "idle". A fallback other than
// "idle" adds one more round before "idle".
rt::String StructureInfo::getAnim(const rt::String& state, const rt::String& fallback, const rt::String& base) {
  // A bounded walk: the fallback step recurses once at most (state becomes
  // the fallback, which then answers its candidate).
  rt::String s = state;
  rt::String fb = fallback;
  for (int guard = 0; guard < 4; ++guard) {
    if (!s.isNull() && tiles::TileAnimation::find(s)) return s;
    const rt::String named = s + "_anim";
    if (!s.isNull() && xml->exists(named)) return xml->get(named);
    // A base given by the caller replaces both the day and the night name, so such a structure
    // looks the same at any hour.
    const rt::String b = base.isNull() ? (isNight() ? nightAnimation : animation) : base;
    const rt::String candidate = b + "." + s;
    if (tiles::TileAnimation::find(candidate)) return candidate;
    // The last candidate is returned without being known to exist, so a caller that needs a real
    // animation must look it up, as openClose does by passing the same name as state and fallback.
    if (s == fb) return candidate;
    s = fb;
    fb = rt::String("idle");
  }
  return rt::String();
}

// The position is added but the size replaced: a rectangle at (100, 200) of 32 by 32 with a hit
// box at (4, 8) of 24 by 16 becomes (104, 208) of 24 by 16. Without a hit box it stays as it is.
void StructureInfo::modifyHitbox(const rt::Ref<platform::geom::Rectangle>& rect) {
  if (!hitbox || !rect) return;
  rect->x += hitbox->x;
  rect->y += hitbox->y;
  rect->width = hitbox->width;
  rect->height = hitbox->height;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::StructureInfo, "com.tamsinvoll.mining.structure.StructureInfo", rt::Object)
void mining::structure::StructureInfo::__reflect(rt::ClassBuilder<StructureInfo>& b) {
  using C = StructureInfo;
  // Reflection finds members by these strings, not by the C++ names, so renaming a member must
  // leave its string alone. The two optional arguments of getAnim repeat the defaults of the
  // declaration and have to be changed together with them.
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .implements(Buildable::__staticClass())
      .field("id", &C::id)
      .field("width", &C::width)
      .field("height", &C::height)
      .field("room", &C::room)
      .field("tile", &C::tile)
      .field("offsetY", &C::offsetY)
      .field("offsetX", &C::offsetX)
      .field("playerY", &C::playerY)
      .field("xml", &C::xml)
      .field("type", &C::type)
      .field("priority", &C::priority)
      .field("lights", &C::lights)
      .field("animation", &C::animation)
      .field("nightAnimation", &C::nightAnimation)
      .field("hitbox", &C::hitbox)
      .method("create", &C::create)
      .method("build", &C::build)
      .method("load", &C::load)
      .method("getName", &C::getName)
      .method("getAnim", &C::getAnim, rt::opt(rt::String("idle")), rt::opt(rt::Dynamic()))
      .method("modifyHitbox", &C::modifyHitbox);
  b.staticField("structures", &C::structures)
      .staticMethod("getStructure", &C::getStructure)
      .staticMethod("get", &C::get)
      .staticMethod("_get", &C::_get)
      .staticMethod("exists", &C::exists)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .staticMethod("createTile", &C::createTile);
}
