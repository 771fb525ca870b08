// How players and objects deal with a vehicle apart from riding it:
// operating a parked one, its hover hints (the default one and the rider's
// dismount hint), the box in which a ridden vehicle reaches objects, the
// parked animation and the station sprite drawn in a station area.

#include <cmath>

#include "mining/Player.hpp"
#include "mining/world/AttackableInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::vehicle {

namespace {

constexpr int32_t kInteriorFade = 30;
constexpr double kStationFps = 15;

rt::Ref<orvex::common::MutableString> dismountText() {
  return orvex::common::Lang::getText(rt::String("vehicle"), rt::String("dismount"));
}

bool attributeIs(const rt::Ref<ObjectInfo>& def, const char* name, const char* value) {
  rt::Ref<orvexfl::IXml> xml = def ? def->xml : nullptr;
  return xml && xml->get(rt::String(name)) == rt::String(value);
}

}  // namespace

// ---- operating ----

void Vehicle::doOperate(const rt::Ref<rt::Object>& player) { _onOperate(player); }

void Vehicle::_onOperate(const rt::Ref<rt::Object>& playerObject) {
  if (rt::as<VehicleInfo>(info)) {
    mount(playerObject);
    return;
  }
  rt::Ref<Player> p = rt::as<Player>(playerObject);
  if (!p) return;
  const double offsetY = p->cameraCentered() ? 0 : 72 - 1.5 * 16;
  rt::Ref<Vehicle> self(this);
  rt::make<orvexfl::transition::EllipseFade>(rt::fn([self, p]() { self->enter(p); }), kInteriorFade, 0, offsetY);
}

// ---- hints ----

rt::Ref<orvex::common::MutableString> Vehicle::getDefaultTooltip() {
  return orvex::common::Lang::getText(rt::String("structure.tooltip"), rt::String("operate"));
}

void Vehicle::showTooltip(const rt::String& action, const rt::Ref<orvex::common::mutables::Mutable>& text) {
  RideableObject::showTooltip(action, text);
  if (tooltip && text && text.get() == dismountText().get()) {
    tooltip->set_scaleX(0.5);
    tooltip->set_scaleY(0.5);
  }
}

void Vehicle::checkTooltip() {
  if (checkObjectStructure()) return;
  if (!canDismount()) {
    if (tooltip) hideTooltip();
    return;
  }
  if (tooltip && tooltipText.get() == dismountText().get()) return;
  if (get_area()) showTooltip(rt::String("select"), dismountText());
}

// ---- what a ridden vehicle reaches ----

bool Vehicle::canInteract(const rt::Ref<rt::Object>& objectValue, int32_t) {
  rt::Ref<VehicleInfo> def = rt::as<VehicleInfo>(info);
  if (!def || !def->collectBounds) return false;
  rt::Ref<BaseObject> o = rt::as<BaseObject>(objectValue);
  if (!o || o.get() == this) return false;
  if (o->renderer && !(o->renderer->get_alpha() > 0)) return false;
  return isCollectable(o);
}

bool Vehicle::canInteractStructure(const rt::Ref<rt::Object>&) { return false; }

rt::Ref<platform::geom::Rectangle> Vehicle::getInteractBounds() {
  rt::Ref<platform::geom::Rectangle> own = getBounds();
  // A copy: the bounds rectangle is shared scratch of the object.
  auto r = rt::make<platform::geom::Rectangle>(own->x, own->y, own->width, own->height);
  rt::Ref<VehicleInfo> def = rt::as<VehicleInfo>(info);
  rt::Ref<platform::geom::Rectangle> cb = def ? def->collectBounds : nullptr;
  if (!cb) return r;
  // The art faces left; a mirrored sprite faces right and mirrors the box
  // inside the vehicle's width.
  if (renderer && renderer->get_scaleX() < 0)
    r->x = _width + r->x - cb->x - cb->width;
  else
    r->x = r->x + cb->x;
  r->y = r->y + cb->y;
  r->width = cb->width;
  r->height = cb->height;
  return r;
}

// ---- pictures of a parked vehicle ----

rt::String Vehicle::getBGAnim() {
  rt::Ref<AttackableInfo> def = rt::as<AttackableInfo>(info);
  rt::String state("idle");
  if (attributeIs(info, "swimAnim", "true") && isUnderwater())
    state = rt::String("swim");
  else if (isFlying(xPos, yTile))
    state = rt::String("hover");
  return def ? def->getAnim(state, animPrefix) : state;
}

rt::Ref<rt::Object> Vehicle::getStation() {
  if (!station) {
    rt::Ref<AttackableInfo> def = rt::as<AttackableInfo>(info);
    rt::Ref<tiles::Tile> tile = def && !def->tile.isNull() ? tiles::Tile::get(def->tile) : nullptr;
    const rt::String anim = def ? def->getAnim(rt::String("hover"), animPrefix) : rt::String("hover");
    double fps = kStationFps;
    if (rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr) {
      const rt::String given = xml->get(rt::String("fps"));
      // Text that holds no number keeps the usual speed.
      if (!given.isNull())
        if (const double v = rt::parseFloat(given.view()); std::isfinite(v)) fps = v;
    }
    station = rt::make<tiles::render::PlayAnimation>(tile, anim, fps, true, nullptr, -0.5, -0.5);
  }
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  placeStationAt(b->x, b->y, false);
  return station;
}

void Vehicle::placeStationAt(double left, double top, bool withOffsets) {
  rt::Ref<platform::display::DisplayObject> sprite = rt::as<platform::display::DisplayObject>(station);
  if (!sprite) return;
  const double x = std::floor(left + _width * 0.5 + 0.5);
  const double y = std::floor(top + _height * 0.5 + _offsetY + 0.5);
  sprite->set_x(withOffsets ? x + offX : x);
  sprite->set_y(withOffsets ? y + offY : y);
}

}  // namespace mining::world::vehicle
