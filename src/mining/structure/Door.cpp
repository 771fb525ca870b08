/*
 * Holds a teleport target and sends the operating player there behind a fade. Target data from
 * elements and records is taken over by the setters and then passed through checkReturn, so that
 * the definition's ban on returning has the last word. onOperate only prepares a callback; the
 * move itself happens in teleport, which the fade calls or, without an application, onOperate
 * calls at once. A null area id is the one sign that the door has no target, and it decides
 * between a teleport and a return.
 */
#include "mining/structure/Door.hpp"

#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::structure {

const rt::Atom Door::UPDATE_LOCATION("update_location");

namespace {

// The frames the iris takes to close (and again to open).
constexpr int32_t kFadeFrames = 60;

// A tile coordinate of the data as pixels; a missing or unreadable one is 0.
int32_t tilesToPixels(const rt::String& text) {
  if (text.isNull()) return 0;
  const double tiles = rt::parseFloat(text.view());
  if (!std::isfinite(tiles)) return 0;
  // Rounded to whole pixels: 2.5 tiles give 40 and 1.03 tiles give 16.
  return rt::floatToInt(std::floor(tiles::Tile::SIZE * tiles + 0.5));
}

// The first child element of that name, or null.
rt::Dynamic firstNamed(const rt::Dynamic& element, const rt::String& name) {
  if (element.isNull()) return rt::Dynamic();
  const rt::Dynamic it = ElementValue::elementsNamed(element, name);
  // hasNext is asked first, so an element without such a child gives null instead of advancing an
  // empty iterator.
  return Iteration::hasNext(it) ? Iteration::next(it) : rt::Dynamic();
}

void traceText(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }

}  // namespace

Door::Door(rt::Ref<StructureInfo> i, int32_t xp, int32_t yp) {
  allowReturn = false;
  construct(std::move(i), xp, yp);
}

void Door::changed() { dispatchEvent(rt::make<rt::Event>(UPDATE_LOCATION)); }

rt::String Door::set_area_id(const rt::String& value) {
  // Null and the empty string are told apart, since only a null id means that the door has no
  // target.
  if (!(value.isNull() == area_id.isNull() && value == area_id)) {
    area_id = value;
    changed();
  }
  return value;
}

int32_t Door::set_x(int32_t value) {
  if (value != x) {
    x = value;
    changed();
  }
  return value;
}

int32_t Door::set_y(int32_t value) {
  if (value != y) {
    y = value;
    changed();
  }
  return value;
}

bool Door::set_allowReturn(bool value) {
  if (value != allowReturn) {
    allowReturn = value;
    changed();
  }
  return value;
}

// Each setter announces its own change, so one element can raise up to four events. A listener
// called by the first one sees the new area together with the old position.
void Door::parseTeleport(const rt::Dynamic& element) {
  if (element.isNull()) return;
  static const rt::String kArea("area"), kX("x"), kY("y"), kAllowReturn("allowReturn");
  set_area_id(ElementValue::attr(element, kArea));
  set_x(tilesToPixels(ElementValue::attr(element, kX)));
  // No "y": one tile above the given row's top, as the data has always meant.
  set_y(ElementValue::exists(element, kY) ? tilesToPixels(ElementValue::attr(element, kY))
                                          : rt::floatToInt(std::floor(tiles::Tile::SIZE * -1.0 + 0.5)));
  // Both sides must agree: the element has to say "true", and the definition must not say "false".
  // An element without the attribute therefore turns returning off.
  set_allowReturn(ElementValue::attr(element, kAllowReturn) == rt::String("true") &&
                  !(attr("allowReturn") == rt::String("false")));
}

void Door::checkReturn() {
  // Definitions without allowReturn="false" stop here, so their "return" child is not consulted.
  if (!(attr("allowReturn") == rt::String("false"))) return;
  set_allowReturn(false);
  // A target that is already set wins over the definition's "return" element.
  if (area_id.isNull() && info && info->xml) {
    const rt::Dynamic back = firstNamed(rt::Dynamic(info->xml), rt::String("return"));
    // This cannot turn returning on again, because parseTeleport tests the same definition
    // attribute.
    if (!back.isNull()) parseTeleport(back);
  }
}

void Door::loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>&) {
  if (element) {
    const rt::Dynamic target = firstNamed(rt::Dynamic(element), rt::String("teleport"));
    if (!target.isNull()) parseTeleport(target);
  }
  // Runs even without a "teleport" child, since that is when the definition's "return" element may
  // be needed.
  checkReturn();
}

// The slot comes from the player passed in, but the flag is looked up in the state of its owner. A
// missing slot, or one without a "flag" attribute, gives no shift.
double Door::fadeOffset(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  if (!p || !p->equipment || !p->equipment->slot_xml) return 0;
  const rt::Ref<rt::Xml>* slot = p->equipment->slot_xml->find(rt::String("pickaxe"));
  static const rt::String kFlag("flag");
  if (!slot || !*slot || !(*slot)->exists(kFlag)) return 0;
  rt::Ref<mining::Player> owner = p->getOwner();
  const bool held = owner && owner->state && owner->state->getFlag((*slot)->get(kFlag));
  // With 16 pixel tiles this is 72 - 24 = 48. A missing owner or state counts as not having the
  // flag.
  return held ? 0 : 72 - 1.5 * tiles::Tile::SIZE;
}

void Door::onOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<Door> self(this);
  rt::Ref<rt::Object> who = player;
  // The callback keeps the door and the player referenced for the length of the fade, so the door
  // can leave the area meanwhile and teleport still has both objects.
  auto go = rt::nativeFunction(
      [self, who](rt::Args) {
        self->teleport(who);
        return rt::Dynamic();
      },
      0);
  // The iris needs the game's screen; without one the player goes at once.
  if (!orvexfl::Application::instance) {
    go->call(rt::Args());
    return;
  }
  rt::make<orvexfl::transition::EllipseFade>(go, kFadeFrames, 0.0, fadeOffset(player));
}

void Door::teleport(const rt::Ref<rt::Object>& player) {
  if (auto p = rt::as<mining::Player>(player)) {
    // The target is read now and not when the door was operated, so a change made during the fade
    // takes effect.
    if (!area_id.isNull())
      p->doTeleport(area_id, x, y, allowReturn, nullptr, rt::Dynamic(true));
    else
      p->returnTeleport();
  }
  // Also after a refused or impossible teleport: the scripts may rely on it.
  runEvent(rt::String("afterTeleport"), player);
}

void Door::upgradeFrom(const rt::Ref<Structure>& old) {
  Structure::upgradeFrom(old);
  auto door = rt::as<Door>(old);
  if (!door) return;
  // The setters are used instead of plain assignment so that listeners of this door hear of each
  // value that differs.
  set_area_id(door->area_id);
  set_x(door->x);
  set_y(door->y);
  set_allowReturn(door->allowReturn);
}

void Door::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  out->writeStr(area_id);
  // Without an area id nothing follows the string; read relies on the same rule to know where the
  // door's record ends.
  if (area_id.isNull()) return;
  out->writeInt32(x);
  out->writeInt32(y);
  // The bit is inverted: returning allowed is stored as 0, not allowed as 2.
  out->writeByte(allowReturn ? 0 : 2);
}

void Door::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  // The target is read whole before it is taken: a record that ends early
  // keeps the door's target as it was.
  try {
    const rt::String id = in->readStr();
    if (!id.isNull()) {
      const int32_t nx = in->readInt32();
      const int32_t ny = in->readInt32();
      const int32_t flags = in->readByte();
      set_area_id(id);
      set_x(nx);
      set_y(ny);
      // Only bit 2 is looked at, so a byte with other bits set is still accepted.
      set_allowReturn((flags & 2) == 0);
    } else {
      // Only the id is cleared here; x, y and allowReturn keep their values, as the record has
      // none for them.
      set_area_id(id);
    }
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (const rt::Throw& e) {
    traceText("Warning: the door record of " + (infoId().isNull() ? std::string("null") : infoId().std()) +
              " ends before its target (" + e.value().toString().std() + "); the door keeps its target");
  }
  // Applied after the record too, so a saved "returning allowed" does not outlast a definition
  // that forbids it, and a door saved without a target can take the "return" element.
  checkReturn();
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Door, "com.tamsinvoll.mining.structure.Door", mining::structure::Structure)
void mining::structure::Door::__reflect(rt::ClassBuilder<mining::structure::Door>& b) {
  using D = mining::structure::Door;
  // Writes through these properties go to the setters, so scripts raise the same change events as
  // native code.
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .property("area_id", &D::area_id, &D::get_area_id, &D::set_area_id)
      .property("x", &D::x, &D::get_x, &D::set_x)
      .property("y", &D::y, &D::get_y, &D::set_y)
      .property("allowReturn", &D::allowReturn, &D::get_allowReturn, &D::set_allowReturn)
      .method("parseTeleport", &D::parseTeleport)
      .method("checkReturn", &D::checkReturn)
      .method("teleport", &D::teleport)
      .method("set_area_id", &D::set_area_id)
      .method("set_x", &D::set_x)
      .method("set_y", &D::set_y)
      .method("set_allowReturn", &D::set_allowReturn)
      .staticValue("UPDATE_LOCATION", rt::Dynamic(rt::String("update_location")))
      .staticMethod("fadeOffset", &D::fadeOffset);
}
