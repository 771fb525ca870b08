// The lift: construction from the definition, the shaft's bounds, calling
// the car, riding it (local and remote riders), its tooltip, power gate,
// upgrade and record.

#include "mining/structure/Elevator.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/structure/ElevatorElevatorRenderer.hpp"
#include "mining/structure/MoveKeyframe.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::structure {

const rt::Atom Elevator::CALL_ELEVATOR("call_elevator");
// Null at the start; warnNotPowered adds its text only when an array has been assigned here.
rt::Ref<rt::DynArray> Elevator::warnings;

namespace {

constexpr int32_t kTile = 16;

// Rounds toward minus infinity, unlike a plain cast: -0.5 gives -1. Callers that want the nearest
// whole number add 0.5 first.
int32_t floorInt(double v) { return static_cast<int32_t>(std::floor(v)); }

// An integer attribute of an element: 0 when missing or not a number.
int32_t intOf(const rt::Ref<orvexfl::IXml>& e, const char* name) {
  if (!e) return 0;
  const rt::String n(name);
  if (!e->exists(n)) return 0;
  const rt::String text = e->get(n);
  if (text.isNull()) return 0;
  const rt::Dynamic v = rt::Std::parseInt(text);
  return v.isNull() ? 0 : v.toInt();
}

// The player as a world object (its area, position and bounds), or null.
rt::Ref<world::BaseObject> bodyOf(const rt::Ref<rt::Object>& player) { return rt::as<world::BaseObject>(player); }

// The player's bounds, copied (the object's bounds are a shared scratch).
bool boundsOf(const rt::Ref<rt::Object>& player, platform::geom::Rectangle& out) {
  rt::Ref<world::BaseObject> o = bodyOf(player);
  if (!o) return false;
  rt::Ref<platform::geom::Rectangle> b = o->getBounds();
  if (!b) return false;
  out.copyFrom(*b);
  return true;
}

// The band a rider stands in; one rectangle shared by every elevator.
platform::geom::Rectangle& band() {
  // Overwritten by each onElevator call, so its contents hold only until the next one.
  static rt::Ref<platform::geom::Rectangle> r = rt::make<platform::geom::Rectangle>();
  return *r;
}

}  // namespace

rt::Ref<orvexfl::IXml> Elevator::element(const char* name) const {
  if (!info || !info->xml) return nullptr;
  const rt::Dynamic it = info->xml->elementPathsNamed(rt::String(name));
  // A missing element gives null, which intOf then reads as 0.
  if (it.isNull() || !orvex::common::iteratorHasNext(it)) return nullptr;
  return orvex::common::iteratorNext(it).as<orvexfl::IXml>();
}

int32_t Elevator::intAttr(const rt::Ref<orvexfl::IXml>& e, const char* name) { return intOf(e, name); }

Elevator::Elevator(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Elevator::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  Structure::construct(std::move(i), x, y);
  elevator_dy = 0;
  // A speed that is not a positive number would make a call last forever
  // (or never start): it counts as 1, like a missing one.
  speed = 1;
  const rt::String s = attr("speed");
  if (!s.isNull()) {
    const double v = rt::parseFloat(s.view());
    // The comparison is false for NaN too, so unreadable text leaves the speed at 1.
    if (v > 0 && std::isfinite(v)) speed = v;
  }
  // The height of the car's floor below the top of the housing while the car is up. A chain's
  // offsetY lowers it further: floor 30 with offsetY 10 gives 40. The calling, riding and boarding
  // sums all use this value.
  floor = intOf(element("lift"), "floor");
  if (rt::Ref<orvexfl::IXml> chain = element("chain")) floor += intOf(chain, "offsetY");
}

// ---- geometry ----

int32_t Elevator::cen_x() const { return floorInt(((info ? info->width : 0) * 0.5 + xPos) / kTile); }

int32_t Elevator::housingTop() const {
  // The bottom row of the picture stands on the row of yPos: at yPos 320 with height 48 and no
  // offset the top is 288 and the bottom 336.
  return info ? yPos + info->offsetY + kTile - info->height : yPos + kTile;
}

rt::Ref<_Elevator::ElevatorRenderer> Elevator::carRenderer() const {
  return rt::as<_Elevator::ElevatorRenderer>(renderer);
}

rt::Ref<platform::geom::Rectangle> Elevator::getBounds() {
  rt::Ref<platform::geom::Rectangle> r = getInnerBounds(true);
  // The shaft is added below the housing at its full length, wherever the car is, so a player far
  // below can still reach the lift.
  r->height += SHAFT;
  return r;
}

rt::Ref<platform::geom::Rectangle> Elevator::getHitBounds(bool) { return getBounds(); }

bool Elevator::intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) {
  if (!r) rt::throwNullReference();
  // The query may be the shared rectangle that getBounds overwrites.
  platform::geom::Rectangle q;
  q.copyFrom(*r);
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  // A fraction of 0 or more narrows the test to the one tile column of the shaft; a negative one
  // tests the full width.
  if (fraction >= 0) {
    b->x = cen_x() * kTile;
    b->width = kTile;
  }
  return Boundable::overlaps(*b, q, fraction);
}

// ---- power, riders, the shaft ----

bool Elevator::blocked() { return usePower && !isPowered(); }

bool Elevator::canOperate() { return !blocked(); }

// Tests against the band one tile high that rests on the car's floor. The overlap must reach half
// of the largest area the two rectangles could share. For a lift 48 wide and a player 16 by 32
// that is half of 16 * 16, so 128 square pixels: with the full band height, 8 pixels of width are
// enough.
bool Elevator::onElevator(const rt::Ref<rt::Object>& player) {
  platform::geom::Rectangle p;
  if (!info || !boundsOf(player, p)) return false;
  platform::geom::Rectangle& b = band();
  b.setTo(xPos, housingTop() + floor + elevator_dy - kTile, info->width, kTile);
  const double ix = std::max(b.x, p.x), iy = std::max(b.y, p.y);
  const double iw = std::min(b.x + b.width, p.x + p.width) - ix;
  const double ih = std::min(b.y + b.height, p.y + p.height) - iy;
  const double shared = iw > 0 && ih > 0 ? iw * ih : 0.0;
  return shared >= 0.5 * std::min(b.width, p.width) * std::min(b.height, p.height);
}

bool Elevator::clearAt(const rt::Ref<rt::Object>& player, int32_t row) const {
  rt::Ref<world::BaseObject> o = bodyOf(player);
  rt::Ref<world::Area> a = o ? o->getArea() : nullptr;
  // A player without an area meets no obstacle, so the calls and rides that ask here are not
  // refused on this ground.
  if (!a) return true;
  // Only the low byte of the cell decides; higher bits do not block the shaft.
  return (a->cellAt(cen_x(), row) & 0xFF) == 0;
}

bool Elevator::canCall(const rt::Ref<rt::Object>& player) {
  rt::Ref<world::BaseObject> o = bodyOf(player);
  if (!o) return false;
  const int32_t pr = floorInt(o->yTile / 16.0 + 0.5);
  const int32_t hr = floorInt(yPos / 16.0 + 0.5);
  // Looks at the shaft column from the housing's row down to the row above the player. A housing
  // at y = 160 and a player at y = 320 give rows 10 to 19. For a player level with or above the
  // housing the loop does not run and the call is allowed.
  for (int32_t r = hr; r < pr; ++r)
    if (!clearAt(player, r)) return false;
  return true;
}

// ---- operating and calling ----

void Elevator::_onOperate(const rt::Ref<rt::Object>& player) { onOperate(player); }

void Elevator::onOperate(const rt::Ref<rt::Object>& player) {
  // A rider gets the "operate" script instead of a call, and this branch does not itself test for
  // power.
  if (onElevator(player)) {
    runEvent(rt::String("operate"), player);
    return;
  }
  // The shaft is tested before the power, so a player who could not call the lift anyway gets no
  // warning.
  if (!canCall(player) || !renderer) return;
  if (blocked()) {
    warnNotPowered();
    return;
  }
  platform::geom::Rectangle p;
  if (!boundsOf(player, p)) return;
  // Solves for the depth at which the car's floor meets the player's feet. Feet at 400, a renderer
  // at 288 and floor 40 give 72, and 288 + 40 + 72 is 400 again.
  callElevator(floorInt(p.y + p.height - renderer->get_y() - floor + 0.5));
}

void Elevator::warnNotPowered() {
  static const rt::String kWarning("warning"), kKey("not_powered");
  rt::Ref<orvex::common::MutableString> text = orvex::common::Lang::getText(kWarning, kKey);
  if (warnings) warnings->push(rt::Dynamic(text));
  orvexfl::adv::sound::Sound::play(kWarning);
  // The player's warning, but not remembered on the player.
  if (!rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance)) return;
  rt::make<orvexfl::ui::Popup>(128, 52, 0, text, 0xFF2222, static_cast<int32_t>(0xFF000000u), 20,
                               60, 20, nullptr, true, true);
}

void Elevator::callElevator(int32_t target) {
  // The car cannot rise above its top position, so a player standing higher calls it to depth 0.
  target = std::max(0, target);
  const int32_t d = std::abs(target - elevator_dy);
  // A car that is already there starts no sound and raises no event.
  if (d == 0) return;
  startSfx();
  rt::Ref<_Elevator::ElevatorRenderer> car = carRenderer();
  if (!car) {
    // Without a renderer nothing can animate the move, so the depth jumps to the target in one
    // step.
    setElevatorY(target, orvexfl::OrvexFL::frameTime);
  } else {
    // At least one frame: a call shorter than half a step still moves the
    // car (and its completion still stops the sound).
    const int32_t frames = std::clamp(floorInt(d / speed + 0.5), 1, MAX_CALL_FRAMES);
    // The completion callback refers to the lift weakly: it does not keep the lift alive and does
    // nothing once the lift is gone.
    rt::WeakRef<Elevator> self(rt::Ref<Elevator>(this));
    car->lerp(rt::make<MoveKeyframe>(rt::Ref<Elevator>(this), target), frames, rt::nativeFunction([self](rt::Args) {
                if (rt::Ref<Elevator> e = self.lock()) e->stopSFX();
                return rt::Dynamic();
              }));
  }
  // Raised when the call starts, not when the car arrives, and with the target after the cut at 0.
  dispatchEvent(rt::make<orvexfl::events::IntEvent>(CALL_ELEVATOR, target));
}

void Elevator::setElevatorY(int32_t dy, double delta) {
  dy = std::max(0, dy);
  if (dy == elevator_dy) return;
  // The car gets the signed time step, positive while going down; elevator_dy is already new when
  // it is told.
  const int32_t s = dy > elevator_dy ? 1 : -1;
  elevator_dy = dy;
  if (rt::Ref<_Elevator::ElevatorRenderer> car = carRenderer()) car->updateDy(s * delta);
}

void Elevator::__playSfx() {
  startSfx();
  // A ride has no completion callback as a call has, so each step of it writes the 10 anew.
  if (rt::Ref<_Elevator::ElevatorRenderer> car = carRenderer()) car->sfx_frames = 10;
}

// ---- sound: the looping positional sound of "sfx" in `sound` ----

void Elevator::startSfx() {
  // A sound that is already set is left running, so repeated ride steps do not start a second
  // loop.
  if (!sound.isNull()) return;
  const rt::String sfx = attr("sfx");
  if (!sfx.isNull()) playSFX(sfx, true);
}

// ---- riding ----

bool Elevator::consumePlayerMove(const rt::Ref<rt::Object>& player, int32_t dx, int32_t dy, double delta) {
  rt::Ref<_Elevator::ElevatorRenderer> car = carRenderer();
  if (blocked() || !car) return false;
  // True means that the lift has taken the move. A rider standing still is held by the car, while
  // a sideways step is left to the player's own movement so that the rider can walk off.
  if (dy == 0) return dx == 0 && onElevator(player);
  if (!onElevator(player)) return false;
  // At the top an upward move is not taken, so the player can climb out of the lift.
  if (dy < 0 && elevator_dy == 0) return false;
  const double top = car->get_y();
  // The input is scaled by speed and time step and then rounded: dy 1 at speed 2 and delta 1
  // lowers the car by 2 pixels.
  const int32_t n = elevator_dy + floorInt(dy * speed * delta + 0.5);
  // Riding cancels a call on its way.
  car->tracks = nullptr;
  // The row of the last pixel above the car's floor at the new depth. With top 288, floor 40 and n
  // = 72 this is 399 / 16, row 24. Going down tests that row, going up the row above it, 23.
  const int32_t b = floorInt((top + n + floor - 1) / kTile);
  if (!clearAt(player, dy > 0 ? b : b - 1)) return false;
  __playSfx();
  setElevatorY(n, delta);
  if (rt::Ref<world::BaseObject> o = bodyOf(player))
    o->setPosition(cen_x() * kTile, floorInt(top + elevator_dy - kTile + floor + 0.5), true);
  return true;
}

// The car follows the rider here: the depth comes from the player's position, and the player is
// not moved.
bool Elevator::moveRemotePlayer(const rt::Ref<rt::Object>& player, int32_t, int32_t dy) {
  if (blocked() || dy == 0 || !onElevator(player)) return false;
  if (dy < 0 && elevator_dy == 0) return false;
  rt::Ref<world::BaseObject> o = bodyOf(player);
  if (!o || !info) return false;
  // The same height as housingTop, taken from the definition so that it works without a renderer.
  const int32_t h = info->offsetY - info->height + yPos + kTile;
  // Reverses the placement in consumePlayerMove. With h = 288, floor 40 and the player at 384, the
  // car's depth is 72; a dy of 4 makes it 76.
  const int32_t n = floorInt(o->yTile - floor - h + kTile + dy + 0.5);
  rt::Ref<_Elevator::ElevatorRenderer> car = carRenderer();
  if (car) car->tracks = nullptr;
  const int32_t b = floorInt((h + floor + n - 1) / 16.0);
  if (!clearAt(player, dy > 0 ? b : b - 1)) return false;
  setElevatorY(n, orvexfl::OrvexFL::frameTime);
  if (car) __playSfx();
  return true;
}

// ---- tooltip, renderer, inventory, upgrade ----

rt::Dynamic Elevator::getTooltip(const rt::Ref<rt::Object>& player) {
  // The texts follow the cases of onOperate: on the car, able to call it, or neither, which gives
  // no tooltip.
  if (onElevator(player))
    return rt::Dynamic(orvex::common::Lang::getText(rt::String("structure"), rt::String("manage_storage")));
  if (canCall(player)) return Structure::getTooltip(player);
  return rt::Dynamic();
}

rt::Ref<platform::display::DisplayObject> Elevator::createRenderer() {
  auto car = rt::make<_Elevator::ElevatorRenderer>(rt::Ref<Elevator>(this));
  // Where the structure's sprite stands: the car's geometry is measured from
  // the renderer's y.
  const int32_t tw = info && !info->tile.isNull() && info->tile.as<tiles::Tile>()
                         ? info->tile.as<tiles::Tile>()->getTileWidth(0, 0)
                         : 0;
  // Centres the tile in the lift: a width of 48 and a tile 32 wide shift it by 8. The definition
  // can turn this off with centerX="false".
  const int32_t cx = attr("centerX") == rt::String("false") || !info ? 0
                                                                      : floorInt((info->width - tw) * 0.5 + 0.5);
  car->set_x(xPos + (info ? info->offsetX : 0) + cx);
  car->set_y(housingTop());
  return car;
}

rt::Dynamic Elevator::accessInventory() {
  // An unpowered lift answers null, so its storage cannot be reached through here until power
  // returns.
  if (blocked()) return rt::Dynamic();
  return Structure::accessInventory();
}

void Elevator::upgradeFrom(const rt::Ref<Structure>& old) {
  Structure::upgradeFrom(old);
  // The car stays at the depth it had in the old lift; when another kind of structure is replaced
  // it starts at the top.
  if (auto e = rt::as<Elevator>(old)) elevator_dy = e->elevator_dy;
}

// ---- record: the base payload, then u24 elevator_dy ----

void Elevator::write(const rt::Ref<rt::io::Output>& out) {
  Structure::write(out);
  // Cut to the range of three bytes, since a larger depth would not fit the field.
  out->writeUInt24(std::clamp(elevator_dy, 0, 0xFFFFFF));
}

void Elevator::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  try {
    elevator_dy = in->readUInt24();
  } catch (const rt::LimitExceeded&) {
    // Has to stand before the catch-all below, which would otherwise swallow it.
    throw;
  } catch (...) {
    // A payload that ends early keeps the car at the top.
  }
  if (version < 63) {
    // Older saves put the housing one tile further right. The lights were
    // placed from the old position at construction: they move along.
    xPos -= kTile;
    for (auto* list : {&lights, &check_lights}) {
      if (!*list) continue;
      for (const rt::Ref<world::Light>& l : (*list)->items())
        if (l) l->setPosition(l->x - kTile, l->y);
    }
  }
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Elevator, "com.tamsinvoll.mining.structure.Elevator", mining::structure::Structure)
void mining::structure::Elevator::__reflect(rt::ClassBuilder<mining::structure::Elevator>& b) {
  using E = mining::structure::Elevator;
  // elevator_dy is exposed as a plain field: writing it moves no sprite, whereas setElevatorY also
  // tells the car.
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .field("elevator_dy", &E::elevator_dy)
      .field("floor", &E::floor)
      .field("speed", &E::speed)
      .staticValue("CALL_ELEVATOR", rt::Dynamic(rt::String("call_elevator")))
      .staticField("warnings", &E::warnings)
      .method("cen_x", &E::cen_x)
      .method("canOperate", &E::canOperate)
      .method("onElevator", &E::onElevator)
      .method("canCall", &E::canCall)
      .method("callElevator", &E::callElevator)
      .method("setElevatorY", &E::setElevatorY)
      .method("__playSfx", &E::__playSfx);
}
