// The camera, music, radar and locator commands of the game's event scripts,
// and the camera pan they stand on.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/effects/Show.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/npc/FakePositionKeyframe.hpp"
#include "mining/npc/npceventhandler/CommandSupportA.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

using namespace support_a;

namespace {

constexpr double kCameraTile = 16;
constexpr double kViewWidth = 256;
constexpr double kViewHeight = 144;

// Whether the pan centres the handler's own player low in the view: its
// "pickaxe" slot's definition names a flag that its owner's state lacks.
bool lowOnScreen(const rt::Ref<world::BaseObject>& o, const rt::Ref<rt::Object>& handlerPlayer) {
  // Compared by identity: another player's object is centred in the ordinary way.
  if (!o || o.get() != handlerPlayer.get()) return false;
  auto p = rt::as<Player>(handlerPlayer);
  if (!p || !p->equipment || !p->equipment->slot_xml) return false;
  const rt::Ref<rt::Xml>* slot = p->equipment->slot_xml->find(rt::String("pickaxe"));
  if (!slot || !*slot) return false;
  const rt::String flag = (*slot)->get(rt::String("flag"));
  if (flag.isNull()) return false;
  rt::Ref<Player> owner = p->getOwner();
  // With no owner or no state the flag cannot be looked up, and it counts as lacking, so the view
  // is set low.
  if (!owner || !owner->state) return true;
  return !owner->state->getFlag(flag);
}

// A script number for the pan: a failure is reported and counts 0, as does
// a result that is no number.
double number(const rt::Xml& x, const char* name, const rt::Ref<rt::DynStringMap>& vars) {
  return NPCEventHandler::evalFloat(attr(x, name), vars);
}

}  // namespace

// The scale is read from the application's first child, the same one getLayer returns while the
// windows layer is visible. Before there is such a child the scale is 1.
double NPCEventHandler::viewScale() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!app || !app->container || app->container->get_numChildren() == 0) return 1;
  rt::Ref<platform::display::DisplayObject> layer = app->container->getChildAt(0);
  const double s = layer ? layer->get_scaleX() : 1;
  // A scale that is no number, none or infinite would put the camera
  // nowhere: it counts as 1.
  return std::isfinite(s) && s != 0 ? s : 1;
}

// Works out where the area renderer must stand, then moves it there at once or over some frames.
// Returns true only when a movement was started that the script has to wait for. The target
// attributes are tried in a fixed order, so "toObject" wins over "toStructure", and that over
// plain coordinates.
bool NPCEventHandler::doPan(const rt::Xml& x) {
  rt::Ref<renderer::AreaRenderer> camera = area ? area->renderer : nullptr;
  if (!camera) return false;
  const double s = viewScale();
  // The size of the view in area pixels: at scale 0.5 it is 512 by 288, at scale 2 it is 128 by
  // 72.
  const double w = kViewWidth / s, h = kViewHeight / s;
  const double rx = camera->get_x(), ry = camera->get_y();
  double tx = rx, ty = ry;
  if (has(x, "toObject")) {
    auto o = evalAttr(x, "toObject", vars).as<world::BaseObject>();
    // Something that is no world object gives no place to go.
    if (!o) return false;
    rt::Ref<platform::geom::Rectangle> b = o->getBounds();
    const double cx = b ? b->x + b->width / 2 : o->xPos;
    // Without bounds the centre comes from the tile position, where the bottom edge is one tile
    // below yTile: for yTile 160 and height 32 the centre is 160 + 16 - 16 = 160.
    const double cy = b ? b->y + b->height / 2 : o->yTile + kCameraTile - o->_height / 2.0;
    // The area moves opposite to the view: at scale 1 a centre of 400 gives 128 - 400 = -272,
    // which brings it to the middle of the screen.
    tx = w / 2 - cx;
    // In the low case the centre ends 24 pixels above the lower edge, at 120 of 144 when the scale
    // is 1.
    ty = lowOnScreen(o, player) ? h - cy - 1.5 * kCameraTile : h / 2 - cy;
    if (auto v = rt::as<world::vehicle::VehicleRenderer>(o->renderer)) {
      double lead = 50;
      const int32_t n = rt::floatToInt(std::floor(1 / s + 0.5));
      if (n > 1) {
        rt::Ref<world::vehicle::Vehicle> vehicle = v->get_vehicle();
        // When zoomed out, a long vehicle gets a larger lead. At scale 0.5 n is 2, so a width of
        // 400 gives 400 - 256 - 48 = 96, while a width of 340 gives 36 and the lead stays 50.
        const double d = (vehicle ? vehicle->_width : 0) - 128.0 * n - 48;
        if (d >= 50) lead = d;
      }
      const double sx = v->get_scaleX();
      // The sign of the horizontal scale is the facing. A positive one shifts the area right, so
      // the vehicle stands right of the middle with more room on its left; a scale of 0 adds no
      // shift.
      const double dir = sx > 0 ? 1 : (sx < 0 ? -1 : 0);
      tx += (v->camX + lead) * dir;
      ty -= v->camY;
    }
  } else if (has(x, "toStructure")) {
    auto st = evalAttr(x, "toStructure", vars).as<structure::Structure>();
    if (!st) return false;
    const double sw = st->info ? st->info->width : 0, sh = st->info ? st->info->height : 0;
    tx = w / 2 - (st->xPos + sw / 2);
    // As for objects, the bottom edge lies one tile below yPos: yPos 160 and height 48 put the
    // centre at 152.
    ty = h / 2 - (st->yPos + kCameraTile - sh / 2);
  } else if (has(x, "x") || has(x, "y")) {
    // These values are positions of the renderer itself, not places in the area, and an axis that
    // is not given keeps its present value.
    if (has(x, "x")) tx = number(x, "x", vars);
    if (has(x, "y")) ty = number(x, "y", vars);
  } else if (has(x, "tileX") || has(x, "tileY")) {
    // The tile's left edge goes to the middle, not its centre: tile 10 at scale 1 gives 128 - 160
    // = -32.
    if (has(x, "tileX")) tx = w / 2 - kCameraTile * number(x, "tileX", vars);
    if (has(x, "tileY")) ty = h / 2 - kCameraTile * number(x, "tileY", vars);
  } else if (has(x, "deltaX") || has(x, "deltaY")) {
    if (has(x, "deltaX")) tx = rx + number(x, "deltaX", vars);
    if (has(x, "deltaY")) ty = ry + number(x, "deltaY", vars);
  } else {
    return false;
  }
  // A target that is no finite number (a script that gave NaN) leaves that
  // axis where it is rather than losing the view.
  if (!std::isfinite(tx)) tx = rx;
  if (!std::isfinite(ty)) ty = ry;
  const int32_t frames = handler_detail::nearestFrames(handler_detail::framesOf(x));
  if (frames < 1) {
    // At once, in whole pixels.
    camera->set_x(std::floor(tx + 0.5));
    camera->set_y(std::floor(ty + 0.5));
    return false;
  }
  rt::Ref<lerps::LerpSpriteBase> animate =
      has(x, "animate") ? rt::as<lerps::LerpSpriteBase>(getObject(attr(x, "animate"))) : nullptr;
  auto modal = rt::make<orvexfl::transition::LerpModal>(
      camera, nullptr, true, animate, static_cast<bool>(rt::as<renderer::PlayerRenderer>(animate)), false);
  // The callback ends the modal and then calls handleNext, which resumes the script that the true
  // below leaves waiting.
  camera->lerp(rt::make<FakePositionKeyframe>(tx, ty), frames, killModalThenContinue(rt::Dynamic(modal)));
  return true;
}

bool NPCEventHandler::_cmdPan(const rt::Xml& x) { return doPan(x); }

bool NPCEventHandler::_cmdMusic(const rt::Xml& x) {
  const double frames = handler_detail::framesOf(x);
  if (has(x, "id"))
    orvexfl::adv::sound::FadeMusic::set(evalString(attr(x, "id"), vars), frames, flagNotFalse(x, "loop"));
  else
    orvexfl::adv::sound::FadeMusic::set(rt::String(), frames);
  return false;
}

bool NPCEventHandler::_cmdRadar(const rt::Xml& x) {
  if (!area || !area->renderer) return false;
  rt::String shownId;
  const bool shown = seam::Hud::radarShown(&shownId);
  // Hiding is decided before "overwrite" is looked at, and it needs the id of the radar now shown,
  // so a script cannot close a radar another one has opened.
  if (flagOn(x, "hide")) {
    if (shown && shownId == attr(x, "id")) seam::Hud::hideRadar();
    return false;
  }
  if (attr(x, "overwrite") == rt::String("false") && shown) return false;
  // A radar that cannot be made (its frame tile is missing) is reported and the script goes on.
  try {
    seam::Hud::showRadar(rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x)), vars, nodePath());
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Radar not shown: ") + e.value().toString()));
  }
  return false;
}

bool NPCEventHandler::_cmdLocate(const rt::Xml& x) {
  // "eval" takes precedence over "id": the first is run as an expression, the second is used as
  // written.
  const rt::String id = has(x, "eval") ? evalString(attr(x, "eval"), vars) : attr(x, "id");
  if (flagOn(x, "hide"))
    seam::Hud::unlocate(player, id);
  else
    seam::Hud::locate(player, id, flagOn(x, "toggle"));
  return false;
}

// The argument is ignored; the answer depends only on what is on screen. A visible windows layer,
// child 2, selects child 0. Otherwise the first Show inside child 3 is returned, or null.
rt::Ref<platform::display::DisplayObject> NPCEventHandler::getLayer(const rt::String&) {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!app || !app->container) return nullptr;
  rt::Ref<platform::display::DisplayObjectContainer> c = app->container;
  if (c->get_numChildren() <= 2) return nullptr;
  rt::Ref<platform::display::DisplayObject> windows = c->getChildAt(2);
  if (windows && windows->get_visible()) return rt::as<lerps::LerpSpriteBase>(c->getChildAt(0));
  if (c->get_numChildren() <= 3) return nullptr;
  auto scenes = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(3));
  if (!scenes) return nullptr;
  for (int32_t i = 0; i < scenes->get_numChildren(); ++i)
    if (auto show = rt::as<effects::Show>(scenes->getChildAt(i))) return show;
  return nullptr;
}

}  // namespace mining::npc
