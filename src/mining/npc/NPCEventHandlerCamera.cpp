// The camera, music, radar and locator commands of the game's event scripts,
// and the camera pan they stand on.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/PositionKeyframe.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportA.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "mining/ui/Radar.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "platform/display/DisplayObject.hpp"

namespace mining::npc {

using namespace support_a;

bool NPCEventHandler::doPan(const rt::Xml& x) {
  rt::Ref<renderer::AreaRenderer> camera = area ? area->renderer : nullptr;
  if (!camera) return false;
  // The point to show, in area pixels: an object's centre, a tile's centre,
  // or the point shown now moved by a delta in tiles.
  double px = 0, py = 0;
  bool target = false;
  if (has(x, "object")) {
    if (auto o = evalAttr(x, "object", vars).as<world::BaseObject>()) {
      px = o->xPos + o->_width / 2.0;
      py = o->yTile + 16 - o->_height / 2.0;
      target = true;
    }
  } else if (has(x, "x") || has(x, "y")) {
    px = evalFloat(attr(x, "x"), vars) * 16 + 8;
    py = evalFloat(attr(x, "y"), vars) * 16 + 8;
    target = true;
  }
  const double rx = camera->get_x(), ry = camera->get_y();
  if (!target) {
    if (!has(x, "dx") && !has(x, "dy")) return false;
    // The camera's position moves against the world point it shows.
    const double tx = rx - evalFloat(attr(x, "dx"), vars) * 16 * camera->get_scaleX();
    const double ty = ry - evalFloat(attr(x, "dy"), vars) * 16 * camera->get_scaleY();
    camera->set_x(tx);
    camera->set_y(ty);
  } else {
    camera->centerOn(px, py, true, true);
  }
  const int32_t frames = handler_detail::nearestFrames(handler_detail::framesOf(x));
  if (frames <= 0) return false;
  // A timed move: back to where the camera was, then tweened to the place
  // found, behind a modal that holds the script until the tween ends.
  const double tx = camera->get_x(), ty = camera->get_y();
  camera->set_x(rx);
  camera->set_y(ry);
  auto modal = rt::make<orvexfl::transition::LerpModal>(camera, nullptr, true);
  camera->lerp(rt::make<lerps::PositionKeyframe>(tx, ty), frames, killModalThenContinue(rt::Dynamic(modal)));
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
  rt::Ref<ui::Radar> shown = ui::Radar::instance;
  if (flagOn(x, "hide")) {
    if (shown && shown->id == attr(x, "id")) orvexfl::OrvexFL::remove(shown);
    return false;
  }
  if (attr(x, "overwrite") == rt::String("false") && shown) return false;
  rt::Ref<ui::Radar> radar = ui::Radar::create(rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x)), vars);
  ui::GUI::addStaticDisplay(radar, 2, true);
  return false;
}

bool NPCEventHandler::_cmdLocate(const rt::Xml& x) {
  const rt::String id = has(x, "eval") ? evalString(attr(x, "eval"), vars) : attr(x, "id");
  if (flagOn(x, "hide"))
    ui::NPCLocator::unlocate(player, id);
  else
    ui::NPCLocator::locate(player, id, flagOn(x, "toggle"));
  return false;
}

rt::Ref<platform::display::DisplayObject> NPCEventHandler::getLayer(const rt::String& name) {
  if (name.isNull() || !area || !area->renderer) return nullptr;
  rt::Ref<renderer::AreaRenderer> r = area->renderer;
  rt::Ref<platform::display::DisplayObject> layer;
  if (name == rt::String("area"))
    layer = r;
  else if (name == rt::String("structures"))
    layer = r->structures;
  else if (name == rt::String("over_objects"))
    layer = r->over_objects;
  else if (name == rt::String("back"))
    layer = r->back;
  else if (name == rt::String("tiles"))
    layer = r->tiles;
  else if (name == rt::String("parallax_back"))
    layer = r->parallax_back;
  return layer && layer->get_visible() ? layer : nullptr;
}

}  // namespace mining::npc
