/*
 * Moves the player through an area and keeps in step what depends on its place: the structure and
 * objects it overlaps, its sprite, teleports and the jump between planets. A position change runs
 * through onPositionChanged, which fires the onOver and onOut calls and sets _offsetY, the value
 * moveRenderer then adds to the sprite's height. overStructure and overObjects remember what was
 * last overlapped, so addedToArea fills them and removedFromArea empties them again. A jump is a
 * chain of callbacks: onJump lifts the ship, an animation or a fade follows, and doMove brings the
 * ship down after the caller's callback has run.
 */
#include "mining/Player.hpp"

#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/player/Internal.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "orvexfl/transition/ModalAnimation.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

#include <cmath>
#include <initializer_list>

namespace mining {

using player_detail::localPlayer;

namespace {

// A copy of the object's bounds (the shared rectangle is overwritten by the
// next getBounds).
rt::Ref<platform::geom::Rectangle> boundsCopy(world::BaseObject& o) {
  rt::Ref<platform::geom::Rectangle> b = o.getBounds();
  // Built from the four numbers so that callbacks run during a search can ask for bounds again
  // without changing the rectangle being searched.
  return rt::make<platform::geom::Rectangle>(b->x, b->y, b->width, b->height);
}

// Saves the local-action flag and restores it on every exit.
struct ActionFlag {
  bool saved = orvexfl::TouchAdapter::__is_action_key;
  explicit ActionFlag(bool raise) {
    if (raise) orvexfl::TouchAdapter::__is_action_key = true;
  }
  // Restores the value found at construction rather than false, so nested instances unwind
  // correctly: an inner one leaves the flag raised while the outer one still lives.
  ~ActionFlag() { orvexfl::TouchAdapter::__is_action_key = saved; }
};

}  // namespace

// Lets the base class make the move, then, for players other than the local one, offers whatever
// part of the move is left over to structures first and to objects second.
void Player::changePosition(int32_t x, int32_t top) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return;
  world::TooltipObject::changePosition(x, top);
  if (isPlayer(true)) return;
  const int32_t dx = x - xPos;
  // yTile is the y of the player's lowest tile, which is top + _height - TILE. For a player two
  // tiles high, top lies one tile above yTile. A zero here and in dx means the base class put the
  // player exactly where asked, so nobody needs to be consulted.
  const int32_t dy = top + _height - yTile - TILE;
  if (dx == 0 && dy == 0) return;
  rt::Ref<platform::geom::Rectangle> b = boundsCopy(*this);
  rt::Dynamic self{rt::Ref<Player>(this)};
  bool refused = false;
  if (a->structures)
    a->structures->getObjects(*b, [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
      rt::Ref<structure::Structure> st = rt::as<structure::Structure>(o);
      refused = st && st->moveRemotePlayer(self.as<rt::Object>(), dx, dy);
      return refused;
    });
  // A structure that answers true ends the matter, and objects are asked only when none did.
  if (refused || !a->objects) return;
  a->objects->getObjects(
      *b,
      [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
        rt::Ref<world::Object> obj = rt::as<world::Object>(o);
        return obj && obj.get() != this && obj->moveRemotePlayer(self, rt::Dynamic(dx), rt::Dynamic(dy));
      },
      nullptr, 0.5);
}

void Player::onPositionChanged() {
  const bool local = isPlayer(true);
  // Publishes the position pair under the mutex, so a reader holding the same lock never sees a
  // new x with an old y. While riding, the pair is left alone.
  if (local && !vehicle && mutex) {
    rt::Mutex::Lock hold(*mutex);
    __x = xPos;
    __y = yTile;
  }
  rt::Ref<world::Area> a = getArea();
  if (!a) {
    // Without an area nothing can be overlapped, but a rider keeps its overlap state.
    if (!vehicle) clearOverlap();
    return;
  }
  rt::Ref<Player> self(this);
  rt::Ref<structure::Structure> s = a->getStructure(moveBounds());
  if (local) {
    {
      // The braces bound the flag's life: it is raised for the overlap calls and back at its saved
      // value before _objectOverlapCheck runs.
      ActionFlag flag(true);
      rt::Dynamic target = getActionObject(true);
      // Area and structure are looked up afresh once getActionObject has returned, instead of
      // relying on the values read before that call.
      rt::Ref<world::Area> now = getArea();
      rt::Ref<structure::Structure> again = now ? now->getStructure(moveBounds()) : nullptr;
      onOverlap(again, target);
      if (overStructure != s) {
        if (rt::Ref<structure::Structure> old = overStructure) old->onOut(self);
        // The field changes between the two calls: onOut still sees the old structure in
        // overStructure, onOver already sees the new one. The local reference old keeps the
        // structure left behind alive through its onOut.
        overStructure = s;
        if (s) s->onOver(self);
      }
    }
    _objectOverlapCheck();
  } else {
    // For another player's overlaps, the objects are handed the local player as the argument of
    // onOver and onOut.
    rt::Dynamic me{rt::Ref<rt::Object>(localPlayer())};
    auto now = rt::make<rt::DynArray>();
    if (a->objects)
      a->objects->getObjects(
          *boundsCopy(*this),
          [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
            rt::Ref<world::Object> obj = rt::as<world::Object>(o);
            if (!obj || obj.get() == this || !obj->info || !obj->info->xml ||
                obj->info->xml->get(rt::String("overlapNPC")) != rt::String("true"))
              return false;
            now->push(rt::Dynamic(obj));
            // Only newcomers get onOver. With A and B remembered and B and C found now, C gets
            // onOver here, A gets onOut in the loop below, and B hears nothing.
            if (!overObjects || overObjects->indexOf(rt::Dynamic(obj)) < 0) {
              obj->onOver(me.as<rt::Object>());
              // onOver may have taken this player out of its area, in which case the remaining
              // objects are no longer its concern.
              if (!area.lock()) return true;
            }
            return false;
          },
          nullptr, 0.5);
    if (overObjects)
      for (int32_t i = 0; i < overObjects->length(); ++i) {
        rt::Ref<world::Object> old = overObjects->get(i).as<world::Object>();
        if (old && now->indexOf(rt::Dynamic(old)) < 0) old->onOut(me.as<rt::Object>());
      }
    overObjects = now;
  }
  const int32_t lift = s && s->info ? s->info->playerY : 0;
  // The structure's playerY applies only while the player stands on the same y as the structure
  // itself; at any other height, or with no structure or info, the offset falls back to 0.
  _offsetY = s && lift != 0 && s->yPos == yTile ? lift : 0;
}

void Player::overlapChanged() { onPositionChanged(); }

const rt::Ref<platform::geom::Rectangle>& Player::moveBounds() {
  // One rectangle is made on first use and refilled by each call, so a caller must not keep the
  // result across another moveBounds call.
  if (!moveBounds_) moveBounds_ = rt::make<platform::geom::Rectangle>();
  _getBounds(moveBounds_);
  return moveBounds_;
}

// Places the sprite at the centre of the bounds and, when a move also changed the vertical offset,
// smooths out that difference.
void Player::moveRenderer(int32_t oldX, int32_t oldY, bool) {
  rt::Ref<lerps::LerpSpriteBase> r = renderer;
  if (!r) return;
  // Where the sprite would be if it had shifted by just the tile movement. Take bounds 16 high
  // starting at yTile, a move from 96 to 112 and a new _offsetY of -4: the sprite goes from 104 to
  // a targetY of 120, while its proper place is 116. It is then set to 120 and eased to 116.
  double targetY = r->get_y() + yTile - oldY;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  r->set_x(std::floor(b->width * 0.5 + b->x + 0.5));
  r->set_y(std::floor(b->height * 0.5 + b->y + _offsetY + 0.5));
  // Without movement there is nothing to ease, so equal values make the block below do nothing and
  // the sprite stays where it was just placed.
  if (oldX == xPos && oldY == yTile) targetY = r->get_y();
  const bool noWindow = orvexfl::WindowCount::window_ct == 0;
  // Scrolling is updated while the sprite is at its final place, before the easing below moves it
  // back to targetY.
  if (noWindow)
    if (auto sprite = rt::as<renderer::PlayerObjectRenderer>(r)) sprite->updateScroll();
  if (targetY != r->get_y()) {
    const double y0 = r->get_y();
    r->set_y(targetY);
    r->lerp(rt::make<lerps::PositionKeyframe>(r->get_x(), y0), 5);
  }
  if (isPlayer(true) && _pump && _pump->pump && _pump->xml) {
    if (_pump->pump->canRun(rt::Ref<Player>(this), _pump->xml->get(rt::String("slot"))))
      if (auto sprite = rt::as<renderer::PlayerRenderer>(r)) sprite->doPump();
  }
  if (noWindow) updateMusic();
}

bool Player::cameraCentered() {
  // The "pickaxe" slot's definition may name a state flag that must be set
  // for the camera to keep the player in the middle of the view.
  static const rt::String pickaxeSlot("pickaxe");
  const rt::String flag = equipment ? equipment->getSlotFlag(pickaxeSlot) : rt::String();
  // No flag named, or no equipment at all, means no condition: the camera stays centred. A named
  // flag needs an owner whose state has it set.
  if (flag.isNull()) return true;
  rt::Ref<Player> owner = getOwner();
  return owner && owner->state && owner->state->getFlag(flag);
}

void Player::addedToArea() {
  world::TooltipObject::addedToArea();
  updateHidden();
  onPositionChanged();
  // Read after onPositionChanged, whose callbacks can move the player; if no area is left, no
  // listeners are attached.
  rt::Ref<world::Area> a = getArea();
  if (!a) return;
  // The listener is made once and kept, because removedFromArea has to pass the same function
  // object to take it off again.
  if (!storehouseListener_) storehouseListener_ = rt::self(this, &Player::updateStorehouse)
;
  a->addEventListener(rt::Atom("add_structure"), storehouseListener_);
  a->addEventListener(rt::Atom("rem_structure"), storehouseListener_);
  // The events report only later changes, so the structures already present are taken in by this
  // direct call.
  updateStorehouse(rt::Dynamic());
  if (isPlayer(true)) {
    if (rt::Ref<mining::seam::Hud> g = getGUI()) g->init();
  }
}

// Undoes addedToArea. The area arrives as an argument, and the listeners are taken off that one.
void Player::removedFromArea(const rt::Ref<rt::Object>& old) {
  if (auto a = rt::as<world::Area>(old); a && storehouseListener_) {
    a->removeEventListener(rt::Atom("add_structure"), storehouseListener_);
    a->removeEventListener(rt::Atom("rem_structure"), storehouseListener_);
  }
  world::TooltipObject::removedFromArea(old);
  onOverlap(nullptr, rt::Dynamic());
  rt::Ref<Player> self(this);
  if (rt::Ref<structure::Structure> s = overStructure) {
    // Cleared before onOut, so code reached from that call no longer finds the player over the
    // structure. overObjects is swapped for an empty list below for the same reason.
    overStructure = nullptr;
    s->onOut(self);
  }
  rt::Ref<rt::DynArray> over = overObjects;
  overObjects = rt::make<rt::DynArray>();
  if (over)
    for (int32_t i = 0; i < over->length(); ++i)
      if (rt::Ref<world::Object> o = over->get(i).as<world::Object>()) o->onOut(self);
  if (storehouseInventory) {
    storehouseInventory->destroy();
    // Between destroy and init the list is cut back to the player's own inventory, so no
    // storehouse of the area just left remains reachable through it.
    storehouseInventory->inventories->resize(0);
    storehouseInventory->inventories->push(inventory);
    storehouseInventory->init();
  }
  currentStorehouse = nullptr;
  if (rt::Ref<mining::seam::Hud> g = rt::as<mining::seam::Hud>(gui)) g->destroy();
}

int32_t Player::__getFacing() { return (__flags & 1) ? 1 : -1; }

// Bit 0 is set for a positive x and bit 1 for riding, and any earlier flags are replaced. An x of
// -3 while riding gives 2, which __getFacing reads as -1; an x of 0 counts as negative too.
void Player::__setFacing(double x, bool riding) { __flags = (x > 0 ? 1 : 0) | (riding ? 2 : 0); }

// ---- teleports and edge connections ----

rt::Ref<orvexfl::IXml> Player::areaDefinition(const rt::String& id) {
  rt::Ref<orvexfl::IXml> def = world::Generate::_get(id);
  // A null or empty id is an ordinary case and gives null silently; only a real id without a
  // definition is traced.
  if (!def && !id.isNull() && !id.empty()) RT_TRACE(rt::Dynamic(rt::String("No Area found: ") + id));
  return def;
}

void Player::teleport(const rt::String& loc, int32_t tx, const rt::Dynamic& ty, bool setReturn) {
  // tx and ty count tiles, unlike the coordinates of teleportTo, which are passed on unscaled. A
  // null ty becomes row -1, so doTeleport receives -TILE.
  const int32_t row = ty.isNull() ? -1 : ty.toInt();
  doTeleport(loc, tx * TILE, row * TILE, setReturn, nullptr, rt::Dynamic(true));
}

void Player::teleportTo(const rt::Ref<rt::Object>& target, int32_t x, int32_t y) {
  rt::Ref<world::Area> a = rt::as<world::Area>(target);
  doTeleport(a ? a->id : rt::String(), x, y, false, target, rt::Dynamic(true));
}

void Player::returnTeleport() {
  if (prevLocation.isNull()) {
    RT_TRACE(rt::Dynamic(rt::String("No place to return to!")));
    return;
  }
  // The location is copied and cleared before the teleport, so one stored return is used once, and
  // inDungeon, which only tests this field, is already false when doTeleport starts.
  const rt::String back = prevLocation;
  prevLocation = rt::String();
  doTeleport(back, prevX, prevY, false, nullptr, rt::Dynamic(true));
}

rt::Ref<rt::Object> Player::getCurrentArea() { return currentArea(); }

// Prefers the area named by the player's entry and falls back to "start" when there is no entry or
// its area is not registered.
rt::Ref<rt::Object> Player::getDefaultArea() {
  rt::Ref<world::Areas> reg = areas;
  if (!reg) return nullptr;
  if (rt::Ref<rt::Xml> e = getEntry())
    if (rt::Ref<world::Area> a = reg->get(e->get(rt::String("area")))) return a;
  return reg->get(rt::String("start"));
}

// The order of tests matters: having no area counts as temporary, a definition marked temporary
// wins over everything after it, a vehicle's area is then lasting, and any other area is lasting
// only if the registry's map holds its id.
bool Player::inTempArea() {
  rt::Ref<world::Area> a = rt::as<world::Area>(currentArea());
  if (!a) return true;
  if (rt::Ref<orvexfl::IXml> def = areaDefinition(a->id); def && def->get(rt::String("temporary")) == rt::String("true"))
    return true;
  if (a->vehicle) return false;
  return !areas || !areas->map || !areas->map->exists(a->id);
}

bool Player::inDungeon() { return !prevLocation.isNull(); }

// ---- structures and vehicles ----

void Player::enterStructure() {
  rt::Ref<world::Area> a = getArea();
  if (!a) return;
  rt::Ref<structure::Structure> s = a->getStructure(boundsCopy(*this));
  if (!s) return;
  // With a flight item, the player must be high enough, y growing downwards. For a height of 8,
  // yTile -144 gives ceil(-143 / 16) = -8 and goes on, while -128 gives -7 and returns.
  if (rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>(); f && f->flight)
    if (std::ceil((yTile + 1) / 16.0) > -f->flight->height) return;
  if (willConsumePlayerMove()) return;
  if (s->info && s->info->xml && s->info->xml->get(rt::String("only_select")) == rt::String("true")) return;
  // Rounds to the nearest cell: an xPos of 23 gives column 1, 24 gives column 2.
  const int32_t c = rt::floatToInt(std::floor(xPos / 16.0 + 0.5));
  const int32_t r = rt::floatToInt(std::floor(yTile / 16.0 + 0.5));
  // Read without making a chunk: a cell of a missing chunk has no tiles and no water.
  const uint32_t cell = static_cast<uint32_t>(a->cellAt(c, r));
  // Both the lowest and the highest byte must be zero. 0x05000000 stops here, while bits 8 to 23
  // do not matter to this test; the flag bits among them are checked next.
  if ((cell & 0xFF) != 0 || ((cell >> 24) & 0xFF) != 0) return;
  // Every row from waterLevel downwards counts as water, whatever the cell's own flag says.
  if (r >= a->waterLevel || ((cell >> 16) & world::Area::FLAG_WATER) != 0) return;
  s->prepareOperate(rt::Ref<Player>(this));
}

rt::Ref<structure::Structure> Player::getCurrentStructure(bool useVehicle) {
  // The vehicle's area and bounds are used together, so the lookup never mixes the rider's place
  // with the vehicle's.
  world::BaseObject* o = useVehicle && vehicle ? static_cast<world::BaseObject*>(vehicle.get()) : this;
  rt::Ref<world::Area> a = o->getArea();
  return a ? a->getStructure(boundsCopy(*o)) : nullptr;
}

bool Player::willConsumePlayerMove() {
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> list = a->getStructuresInBounds(boundsCopy(*this));
  if (!list) return false;
  rt::Dynamic self{rt::Ref<Player>(this)};
  // Asks each structure with zero arguments whether it would take the player's move; the first yes
  // decides. enterStructure gives way in that case.
  for (int32_t i = 0; i < list->length(); ++i)
    if (rt::Ref<structure::Structure> s = list->get(i); s && s->consumePlayerMove(self.as<rt::Object>(), 0, 0, 0))
      return true;
  return false;
}

bool Player::inAreaBoundsDismount(const rt::Ref<rt::Object>& areaArg, const rt::Ref<platform::geom::Rectangle>& rectArg) {
  rt::Ref<world::Area> a = rt::as<world::Area>(areaArg);
  if (!rectArg) rt::throwNullReference();
  // The caller's rectangle may be the shared one from getBounds, which the dismount calls below
  // could overwrite, so the tests use a copy.
  auto rect = rt::make<platform::geom::Rectangle>(rectArg->x, rectArg->y, rectArg->width, rectArg->height);
  ActionFlag flag(true);
  // Holds the vehicle through doDismount, after which the vehicle field may no longer refer to it
  // although it still has to be destroyed.
  rt::Ref<world::vehicle::Vehicle> v = vehicle;
  // A drone is judged by its own position, apart from its rider: at (32, 48) the point tested is
  // (40, 56). Handling the drone does not by itself make the method return true.
  if (v && v->info && v->info->xml && v->info->xml->get(rt::String("drone")) == rt::String("true") && a &&
      v->droneArea.get() == a.get() && rect->contains(v->droneX + 8, v->droneY + 8)) {
    v->doDismount(true);
    if (v->area.lock().get() == a.get() && v->intersects(rect, 0) && a->objects)
      a->objects->destroyObject(v, nullptr, nullptr);
  }
  // The field is read again because the drone branch may have ended the ride; in that case the
  // player's own bounds decide.
  world::BaseObject* r = vehicle ? static_cast<world::BaseObject*>(vehicle.get()) : this;
  if (a && r->area.lock().get() == a.get() && r->intersects(rect, 0)) {
    if (vehicle) {
      vehicle->doDismount(true);
      // The dismount may already have taken the vehicle out of the object layer, so it is
      // destroyed only if still there.
      if (v && a->objects && a->objects->contains(v.get())) a->objects->destroyObject(v, nullptr, nullptr);
    }
    return true;
  }
  return false;
}

// ---- the interstellar jump ----

rt::Ref<lerps::LerpSpriteBase> Player::shipSprite() { return vehicle ? vehicle->renderer : renderer; }

void Player::playShipAnim(const rt::String& name) { playAnimVehicle(name); }

// Moves the ship vertically to y, keeping its x, with a modal around its sprite if it has one.
void Player::modalMove(const rt::Ref<rt::Object>& shipArg, int32_t y, const rt::Ref<rt::Function>& next) {
  rt::Ref<world::BaseObject> ship = rt::as<world::BaseObject>(shipArg);
  if (!ship) rt::throwNullReference();
  rt::Ref<orvexfl::transition::LerpModal> modal;
  if (rt::Ref<lerps::LerpSpriteBase> sprite = ship->renderer)
    modal = rt::make<orvexfl::transition::LerpModal>(sprite, nullptr, true, nullptr, false, true);
  ship->moveTo(ship->xPos, y, 1.0 / 128, rt::fn([modal, next]() {
    // The modal is closed before next runs, so the following step can open its own without this
    // one still being up.
    if (modal) modal->kill(nullptr);
    if (next) rt::callFunction(rt::Dynamic(next), {});
  }));
}

namespace {
// The tile animation `prefix` + `suffix` is registered.
bool animRegistered(const rt::String& id) { return !id.isNull() && tiles::TileAnimation::find(id); }

// The sky's orbital bodies' alpha, when there is a sky.
void orbitalAlpha(double alpha) { renderer::Parallax::setOrbitalAlpha(alpha); }

// The flight item's "ftl" equip animation with `suffix` when it is registered.
rt::String flightFtl(const rt::Ref<item::Equipment>& f, const char* suffix) {
  // Null stands for every way of having no such animation: no item, no base name, or a combined
  // name that is not registered. Callers therefore need a single isNull test.
  if (!f) return rt::String();
  const rt::String base = f->getEquipAnim(rt::String(), rt::String("ftl"));
  if (base.isNull()) return rt::String();
  const rt::String id = base + rt::String(suffix);
  return animRegistered(id) ? id : rt::String();
}
}  // namespace

void Player::onJump(const rt::Dynamic& dest, const rt::Ref<rt::Function>& cb) {
  rt::Ref<Player> self(this);
  rt::Ref<world::BaseObject> ship = vehicle ? rt::Ref<world::BaseObject>(vehicle) : rt::Ref<world::BaseObject>(self);
  rt::Ref<world::Area> from = vehicle ? vehicle->getArea() : getArea();
  rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>();
  rt::Ref<world::Planet> to = dest.as<world::Planet>();
  rt::Ref<world::Planet> here = from ? from->planet : nullptr;
  // Solar systems are told apart by their ids; without a known system on
  // either side (no area, no planet) the jump counts as one within the system.
  rt::Ref<world::SolarSystem> toSystem = to ? to->system : nullptr;
  rt::Ref<world::SolarSystem> hereSystem = here ? here->system : nullptr;
  // Two distinct objects carrying the same id still count as one system, so comparing pointers
  // alone would not do.
  const bool far = toSystem && hereSystem && toSystem.get() != hereSystem.get() && toSystem->id != hereSystem->id;
  rt::String anim("fly");
  // A vehicle needs both a jump between systems and a registered engage animation; a player
  // without one needs only the flight item's animation, whatever the distance. Everything else
  // keeps "fly".
  if (far && vehicle) {
    rt::Ref<world::AttackableInfo> vi = rt::as<world::AttackableInfo>(vehicle->info);
    if (vi && animRegistered(vi->getAnim(rt::String("ftl.engage"), vehicle->animPrefix))) anim = rt::String("ftl.engage");
  } else if (!vehicle && !flightFtl(f, ".engage").isNull()) {
    anim = rt::String("ftl.engage");
  }
  if (vehicle && anim == rt::String("fly") && !far) {
    // A ship's own engage animation is kept for jumps between systems.
  }
  playShipAnim(anim);
  rt::WeakRef<Player> weak(this);
  const bool flash = far && Main::allowFlash();
  rt::Ref<rt::Object> shipObj = ship;
  modalMove(ship, -8192, rt::fn([weak, cb, shipObj, flash]() {
    rt::Ref<Player> p = weak.lock();
    // If the player is gone when the ascent ends, the chain stops here and cb is not called.
    if (!p) return;
    if (flash)
      p->ftlAnim(cb, shipObj);
    else
      p->doMoveFade(cb, shipObj);
  }));
}

void Player::ftlAnim(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship) {
  orbitalAlpha(0);
  if (isPlayer(true)) orvexfl::adv::sound::Sound::play(rt::String("ftl_jump"));
  playShipAnim(rt::String("ftl"));
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("ftl"));
  rt::WeakRef<Player> weak(this);
  rt::make<orvexfl::transition::ModalAnimation>(tile, rt::String("ftl.engage"), 10, rt::fn([weak, cb, ship]() {
    if (rt::Ref<Player> p = weak.lock()) p->ftlAnimEnd(cb, ship);
  }), shipSprite());
}

void Player::ftlAnimEnd(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship) {
  // Runs between the engage and disengage animations, so the change of scene falls between them.
  // doMove later gets a null callback, which keeps cb from running twice.
  if (cb) rt::callFunction(rt::Dynamic(cb), {});
  // Set again because cb has just run and may have changed the sky; the bodies stay hidden until
  // doMove shows them.
  orbitalAlpha(0);
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("ftl"));
  rt::WeakRef<Player> weak(this);
  rt::make<orvexfl::transition::ModalAnimation>(tile, rt::String("ftl.disengage"), 10, rt::fn([weak, ship]() {
    if (rt::Ref<Player> p = weak.lock()) p->doMove(nullptr, ship);
  }), shipSprite());
}

void Player::doMoveFade(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship) {
  rt::WeakRef<Player> weak(this);
  rt::make<orvexfl::transition::FadeOut>(rt::fn([weak, cb, ship]() {
    if (rt::Ref<Player> p = weak.lock()) p->doMove(cb, ship);
  }), 15);
}

void Player::doMove(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship) {
  if (!vehicle && !flightFtl(_flight, ".disengage").isNull())
    playShipAnim(rt::String("ftl.disengage"));
  else if (!cb)
    playShipAnim(rt::String("fly"));
  orbitalAlpha(1);
  // Called before the descent, so the ship comes down to y 0 only after the callback has done its
  // work.
  if (cb) rt::callFunction(rt::Dynamic(cb), {});
  modalMove(ship, 0, nullptr);
}

void Player::showArea(double scale, const rt::Ref<world::Area>& to, const rt::Ref<lerps::LerpSpriteBase>& vehicleSprite) {
  // The running game shows the area to its own player and gives it (and a
  // ridden vehicle) their place and new sprites; for any other player, or
  // without a running game, the hook serves, and without that the player
  // and the vehicle join the area's object layer.
  if (rt::Ref<Main> app = Main::running(); app && app->player.get() == this) {
    Main::setArea(scale, to, 81, vehicleSprite);
    return;
  }
  if (world::Area::onSetArea) {
    const rt::Dynamic args[] = {rt::Dynamic(scale), rt::Dynamic(to), rt::Dynamic(81), rt::Dynamic(vehicleSprite)};
    world::Area::onSetArea->call(rt::Args(args, 4));
    return;
  }
  rt::Ref<Player> self(this);
  if (rt::Ref<world::vehicle::Vehicle> v = vehicle) {
    // The vehicle takes over the player's coordinates before it joins the area, and joins ahead of
    // its rider. This path needs a non-null area.
    v->setPosition(xPos, yTile, true);
    to->addObject(v);
  }
  to->addObject(self);
}

}  // namespace mining
