// The look of a vehicle's controller sprite: which animation plays, the
// facing shared with the rider, the camera, the lights, the display order,
// the glow and the fuel that moves cost.

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/AttackableInfo.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/Trace.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::vehicle {

namespace {

// Halves go upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double roundHalf(double v) { return std::floor(v + 0.5); }

}  // namespace

// Unwraps a Mutable, and takes the second half if it holds a Pair. Anything that does not end in a
// finite number, a null limit included, gives `def`.
double VehicleRenderer::limitOf(const rt::Ref<rt::Object>& limit, double def) {
  rt::Dynamic value;
  if (auto m = rt::as<orvex::common::mutables::Mutable>(limit))
    value = m->get();
  else
    return def;
  if (auto pair = value.as<orvex::common::Pair>()) value = pair->second;
  if (!value.isNumber()) return def;
  const double v = value.toFloat();
  return std::isfinite(v) ? v : def;
}

// ---- camera ----

bool VehicleRenderer::localRides() {
  // The second test below also accepts a local player who is aboard this vehicle without being its
  // rider.
  if (isLocalRider()) return true;
  rt::Ref<Main> app = Main::running();
  rt::Ref<Player> local = app ? rt::as<Player>(app->player) : nullptr;
  return local && vehicle && local->vehicle.get() == vehicle.get();
}

void VehicleRenderer::updateScroll(bool force) {
  rt::Ref<renderer::AreaRenderer> view = rt::as<renderer::AreaRenderer>(Main::currentAreaRenderer);
  rt::Ref<Vehicle> v = vehicle;
  // Only the local player's vehicle moves this game's view.
  if (!view || !v || v->renderer.get() != this || !localRides()) return;
  const double sx = get_scaleX();
  const int32_t facing = sx > 0 ? 1 : sx < 0 ? -1 : 0;
  // Read before centerOn moves the view, because smoothCamera needs the place the view came from.
  const double fromX = view->get_x(), fromY = view->get_y();
  // Look ahead in the facing direction; a zoomed-out view looks further.
  double look = 50;
  double s = 1;
  if (rt::Ref<orvexfl::ContainerSprite> c = Main::getContainer(); c && c->get_numChildren() > 0)
    s = c->getChildAt(0)->get_scaleX();
  if (std::isfinite(s) && s > 0) {
    const int32_t z = rt::floatToInt(roundHalf(1 / s));
    if (z > 1) {
      const double m = v->_width - z * 256 * 0.5 - 3 * 16;
      if (m >= 50) look = m;
    }
  }
  // A positive scaleX faces towards lower x, hence the minus: with the sprite at 1000, camX 0 and
  // a look of 50, the view centres on 950. A scaleX of 0 looks neither way.
  const double x = get_x() - facing * (camX + look);
  const double y = get_y() + camY;
  view->centerOn(x, y, true, force);
  // Only a turn is smoothed. A forced update jumps straight there, but still records the facing,
  // so the next call does not take it for a turn.
  if (!force && facing != oldScaleX) v->smoothCamera(fromX, fromY);
  oldScaleX = facing;
}

// Turning a vehicle that the local player is aboard also turns the player. The flags are
// overwritten whole, with 3 for a positive scale and 2 otherwise, under the player's mutex;
// updateMount reads bit 0 back.
double VehicleRenderer::set_scaleX(double value) {
  rt::Ref<Main> app = Main::running();
  rt::Ref<Player> p = app && localRides() ? rt::as<Player>(app->player) : nullptr;
  if (p && p->mutex) {
    rt::Mutex::Lock hold(*p->mutex);
    p->__flags = (value > 0 ? 1 : 0) | 2;
  }
  return AttackRenderer::set_scaleX(value);
}

// ---- animations ----

rt::String VehicleRenderer::getAnim(const rt::String& name) {
  rt::Ref<AttackableInfo> def = vehicle ? vehicle->getAttackInfo() : nullptr;
  if (!def || name.isNull()) return name;
  // The engine asks every frame: names are remembered until the definition,
  // the prefix or the animation registry changes.
  if (!animCache_ || animCacheInfo_ != def.get() || animCacheGeneration_ != tiles::TileAnimation::generation ||
      !(animCachePrefix_ == vehicle->animPrefix)) {
    // Starting a new map drops every name built under the old definition, prefix or registry
    // generation. The three values are stored with it for the next comparison.
    animCache_ = rt::make<rt::StringMap<rt::String>>();
    animCacheInfo_ = def.get();
    animCacheGeneration_ = tiles::TileAnimation::generation;
    animCachePrefix_ = vehicle->animPrefix;
  }
  if (const rt::String* known = animCache_->find(name)) return *known;
  const rt::String full = def->getAnim(name, vehicle->animPrefix);
  animCache_->set(name, full);
  return full;
}

// Returns the short name, which the caller still has to pass through getAnim. "empty" is chosen
// only if nobody is aboard and that animation is registered.
rt::String VehicleRenderer::getIdleAnim() {
  if (vehicle && !vehicle->player && tiles::TileAnimation::find(getAnim(rt::String("empty"))))
    return rt::String("empty");
  return rt::String("idle");
}

bool VehicleRenderer::flyAnim() {
  if (vehicle && vehicle->isFlying(vehicle->xPos, vehicle->yTile)) return true;
  return attrIs("flyMove", "true");
}

bool VehicleRenderer::isWalk() {
  return animation == getAnim(rt::String("move")) || animation == getAnim(rt::String("fly")) ||
         animation == getAnim(rt::String("swim")) || (hoverWalk && animation == getAnim(rt::String("hover")));
}

void VehicleRenderer::beginWalk() {
  if (!vehicle || !vehicle->info) return;
  using orvexfl::adv::sound::Sound;
  const rt::String id = Sound::resolve(rt::as<Sound::RoleMap>(vehicle->info->sounds), rt::Dynamic(vehicle->info->xml),
                                       rt::String("begin_walk"));
  if (!id.isNull()) Sound::playLoc(id, rt::Ref<VehicleRenderer>(this), nullptr, false, vehicle->getSoundScale());
}

void VehicleRenderer::playIdle(const rt::Dynamic&) {
  if (attacking || !vehicle) return;
  rt::Ref<Vehicle> v = vehicle;
  // flyAnim="false" rules out both "reentry" and "hover". Re-entry is for heights above a tile
  // row: with reentry 20, yTile 300 rounds to row 19 and qualifies, yTile 320 is row 20 and does
  // not. A reentry of 0 turns it off.
  const bool fly = v->isFlying(v->xPos, v->yTile) && !attrIs("flyAnim", "false");
  rt::String name;
  if (fly && reentry != 0 && roundHalf(v->yTile / 16.0) < reentry)
    name = rt::String("reentry");
  else if (attrIs("swimAnim", "true") && v->isUnderwater())
    name = rt::String("swim");
  else if (fly)
    name = rt::String("hover");
  else
    name = getIdleAnim();
  const rt::String full = getAnim(name);
  // Only a change is applied, so repeated calls leave the running animation and its onComplete
  // alone.
  if (full != animation) {
    setAnimation(full);
    loop = true;
    onComplete = nullptr;
  }
}

// The vertical distance is ignored: in flight, a move straight up or down has dx 0 and shows
// "hover" instead of "fly".
void VehicleRenderer::playMove(int32_t dx, int32_t) {
  if (attacking || !vehicle || vehicle->health < 1) return;
  rt::String name;
  if (attrIs("swimAnim", "true") && vehicle->isUnderwater())
    name = rt::String("swim");
  else if (!attrIs("flyAnim", "false") && flyAnim())
    name = rt::String(dx != 0 ? "fly" : "hover");
  else
    name = rt::String("move");
  const rt::String full = getAnim(name);
  if (full != animation) {
    setAnimation(full);
    onComplete = nullptr;
  }
}

void VehicleRenderer::finishWalk() {
  // The turn comes before the early return below, so a hit, block or attack animation does not
  // hold the facing back.
  if (nextScale != 0) {
    set_scaleX(get_scaleY() * nextScale);
    nextScale = 0;
  }
  if (animation == getAnim(rt::String("hit")) || animation == getAnim(rt::String("block")) || attacking) return;
  playIdle();
}

void VehicleRenderer::setAnimation(const rt::String& name, double anchorX, double anchorY) {
  // Copied first, because the base call replaces `animation` and the rider's movement is refreshed
  // only on a real change.
  const rt::String before = animation;
  AttackRenderer::setAnimation(name, anchorX, anchorY);
  // 1. The rider's movement follows the vehicle's.
  if (playerMovement && animation != before) updateMovement();
  // 2.
  if (inner && attrIs("tilesBehind", "true") && inner->get_parent().get() == this) setChildIndex(inner, 0);
  // 3. The equipment shows the vehicle's state.
  if (!equipment || !vehicle || !vehicle->equipment) return;
  const std::string full = animation.isNull() ? std::string() : animation.std();
  const size_t dot = full.rfind('.');
  // "car.move" gives the state "move". A name without a dot is used whole, unlike in
  // updateMovement, where it gives no suffix.
  const rt::String state(dot == std::string::npos ? full : full.substr(dot + 1));
  rt::Ref<item::EquipmentSlots> slots = vehicle->equipment;
  for (int32_t i = 0; slots->slot_ids && i < slots->slot_ids->length(); ++i) {
    rt::Ref<item::Item> it = slots->getItem(slots->slot_ids->get(i));
    if (!it || !it->info || !it->info->xml) continue;
    const rt::String slot = it->info->xml->get(rt::String("slot"));
    rt::Ref<tiles::render::PlayAnimation> sprite = slot.isNull() ? nullptr : equipment->get(slot);
    // The item being shown through _showEquip keeps the animation it has.
    if (!sprite || it.get() == _showEquip.get()) continue;
    rt::String variant;
    if (auto eq = rt::as<item::Equipment>(it->info); eq && eq->equipOn && vehicle->info)
      variant = getAppend(eq->equipOn->get(vehicle->info->id));
    sprite->setAnimation(it->info->getEquipAnim(it->getNameStr(), state, variant), -0.5, -0.5);
    sprite->loop = true;
    sprite->onComplete = nullptr;
  }
}

// ---- display order ----

void VehicleRenderer::setOrder(const rt::Ref<rt::Event>&) {
  // The subscription is dropped first, so the order is set once and later events do not shuffle
  // the vehicles again.
  orderSub_.clear();
  if (!vehicle) return;
  if (isLocalRider()) {
    vehicle->moveToFront();
  } else if (auto def = rt::as<RideableInfo>(vehicle->info); def && !def->interior.isNull()) {
    vehicle->moveToBack();
  }
}

rt::String VehicleRenderer::getAppend(const rt::Ref<item::EquipOn>& equipOn) {
  return equipOn && !equipOn->append.isNull() ? equipOn->append : rt::String("");
}

// ---- lights ----

void VehicleRenderer::lightTiles() {
  rt::Ref<Vehicle> v = vehicle;
  if (!v || !isLocalRider()) return;
  rt::Ref<Area> a = v->getArea();
  if (!a) return;
  rt::Ref<Player> p = rider();
  // Positions become tiles of 16 units. With yTile 320 and a height of 40, the top row is
  // floor(296 / 16) = 18 and the height is ceil(2.5) = 3 rows, so rows 18 to 20 are lit.
  a->lightTiles(rt::floatToInt(roundHalf(v->xPos / 16.0)), rt::floatToInt(std::floor((v->yTile - v->_height + 16) / 16.0)),
                p->getLightRange(), rt::floatToInt(std::ceil(v->_width / 16.0)),
                rt::floatToInt(std::ceil(v->_height / 16.0)));
}

void VehicleRenderer::updateLight() {
  if (!vlight || !vehicle) return;
  // The first light found replaces what vlight held and the later ones are added to it, the
  // vehicle's own last. If none is found, vlight keeps what it had.
  bool first = true;
  auto use = [&](const rt::Ref<LightInfo>& light) {
    if (!light) return;
    if (first)
      vlight->update(light);
    else
      vlight->add(light);
    first = false;
  };
  if (rt::Ref<item::EquipmentSlots> slots = vehicle->equipment) {
    for (int32_t i = 0; slots->slot_ids && i < slots->slot_ids->length(); ++i) {
      rt::Ref<item::Item> it = slots->getItem(slots->slot_ids->get(i));
      if (it && it->info) {
        rt::Ref<LightInfo> l = it->info->getLight(it->getNameStr());
        if (l) use(l);
      }
    }
  }
  if (rt::Ref<AttackableInfo> def = vehicle->getAttackInfo(); def && def->light) use(def->light);
}

void VehicleRenderer::addLight() {
  if (!plight || !vehicle) return;
  // This can run from the fade started in updateMount, some steps later, so the area and its light
  // layer are looked up afresh.
  rt::Ref<Area> a = vehicle->getArea();
  rt::Ref<renderer::AreaRenderer> view = a ? rt::as<renderer::AreaRenderer>(a->renderer) : nullptr;
  if (view && view->light) view->light->addChild(plight);
}

// ---- fuel per move ----

bool VehicleRenderer::useFuel(double amount, bool quiet) {
  rt::Ref<Vehicle> v = vehicle;
  rt::Ref<VehicleInfo> def = v ? rt::as<VehicleInfo>(v->info) : nullptr;
  // 1-2. Nothing to pay; a fuel vehicle without a tank moves for free.
  if (amount == 0 || !std::isfinite(amount) || !def) return true;
  const bool stamina = attrIs("stamina", "true");
  if (!stamina && def->fuel == 0) return true;
  // 3-4. Whole units are paid as the running total passes them.
  const double cost = amount / 16 + moveCost;
  // 16 units of `amount` cost one unit. With 0.5 carried over, an amount of 4 makes 0.75 and is
  // only remembered; an amount of 10 makes 1.125, so 1 is paid and 0.125 carried.
  if (cost < 1) {
    moveCost = cost;
    return true;
  }
  const double whole = std::floor(cost);
  const int32_t n = rt::floatToInt(whole);
  rt::Ref<Player> p = rider();
  if (stamina) {
    if (p) p->loseStamina(n);
    // With stamina, only the local rider's move is reported as paid; for others the carried part
    // stays as it was.
    if (p && isLocalRider()) {
      moveCost = cost - whole;
      return true;
    }
    return false;
  }
  // Too little fuel takes nothing: the tank and the carried part stay unchanged, the vehicle goes
  // idle and the caller gets false. `quiet` silences only the warning.
  if (v->fuel >= n) {
    const int32_t old = v->fuel;
    const int32_t now = std::max(0, old - n);
    if (now != old) {
      v->fuel = now;
      // The change is passed with its sign, so paying 2 units reports -2.
      v->updateFuel(now - old);
    }
    moveCost = cost - whole;
    return true;
  }
  if (!quiet && p) p->showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), v->fuelName)));
  playIdle();
  return false;
}

// ---- breath and glow ----

rt::Ref<rt::Function> VehicleRenderer::makeBreath(const rt::Ref<world::Object>& target,
                                                  const rt::Ref<enemy::Attack>& attack) {
  rt::Ref<world::Object> aimed = target;
  // An aim in aimX beats the target, which is dropped, and a missing aimY counts as 0. With
  // neither aim nor target, the breath goes 1000 units straight ahead, to lower x when scaleX is
  // positive.
  if (!aimX.isNull()) {
    lastDX = aimX.toFloat();
    lastDY = aimY.isNull() ? 0.0 : aimY.toFloat();
    aimed = nullptr;
  } else if (!target) {
    const double sx = get_scaleX();
    lastDX = -1000.0 * (sx > 0 ? 1 : sx < 0 ? -1 : 0);
    lastDY = 0;
  }
  return AttackRenderer::makeBreath(aimed, attack);
}

// Kept apart from __renderGL so that the glow's callback draws the plain content; calling
// __renderGL from there would start another glow without end.
void VehicleRenderer::superRenderGL(platform::render::RenderSession& rs) {
  platform::display::DisplayObjectContainer::__renderGL(rs);
}

void VehicleRenderer::__renderGL(platform::render::RenderSession& rs) {
  if (glow)
    orvexfl::GlowSprite::makeGlow([this](platform::render::RenderSession& s) { superRenderGL(s); }, rs);
  else
    superRenderGL(rs);
}

void VehicleRenderer::placeSeat(double y) {
  if (!inner) return;
  // The rider's light moves by the same distance as the seat, so this has to read the old y before
  // set_y replaces it. From -10 to -14, offY drops by 4.
  if (plight) plight->offY += y - inner->get_y();
  inner->set_y(y);
}

double VehicleRenderer::readWaterLine(double fallback) const {
  const rt::String text = attr("waterLine");
  if (text.isNull() || !vehicle) return fallback;
  const double line = rt::parseFloat(text.std());
  // The attribute is turned into an offset from the vehicle's height: a line of 30 on a vehicle 48
  // high gives -18. Text that is not a finite number is traced and the fallback used.
  if (std::isfinite(line)) return line - vehicle->_height;
  const rt::String id = vehicle->info ? vehicle->info->id : rt::String();
  RT_TRACE(rt::Dynamic(rt::String("Bad waterLine \"" + text.std() + "\" in " + (id.isNull() ? "?" : id.std()))));
  return fallback;
}

}  // namespace mining::world::vehicle
