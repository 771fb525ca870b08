/*
 * Collects the coloured rectangles of a radar window that keeps one object in its middle. The
 * constructor settles the scale and whether the local player is the one followed; collect then
 * finds the centre again, turns its bounds into a window in world pixels, shifts the tile layer
 * and asks the area what lies inside. The offsets taken from the centre serve both the view and
 * the clipping, so they are worked out first. An unusable centre or scale ends collect before the
 * sink gets anything.
 */
#include "mining/ui/CenterRadar.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/ui/RadarFloorRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/pack/Boundable.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

namespace {

rt::Ref<Player> localPlayer() {
  rt::Ref<Main> main = Main::running();
  return main ? rt::as<Player>(main->player) : nullptr;
}

}  // namespace

CenterRadar::CenterRadar(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& variables,
                         const rt::String& id, const rt::Ref<orvexfl::ContainerSprite>& container,
                         const rt::String& tileName, const rt::String& animation, int32_t padding,
                         double scaleAttribute, const rt::Dynamic& centre)
    : Radar(xml, variables, id, container, tileName, animation, padding),
      scale(1 / scaleAttribute),
      center(centre) {
  rt::Ref<Player> local = localPlayer();
  // Decided once, here: collect later swaps center for a vehicle, and a comparison with the player
  // would then no longer hold.
  player = local && centre == rt::Dynamic(local);
  const rt::String name = id.isNull() ? rt::String("(no id)") : id;
  // An attribute of 0 gives infinity, NaN stays NaN and a negative number stays negative, so one
  // test on the reciprocal catches them all.
  if (!(std::isfinite(scale) && scale > 0))
    RT_TRACE(rt::Dynamic(rt::String("Radar ") + name + rt::String(": \"scale\" must be a number above 0, not ") +
                         (xml && xml->exists(rt::String("scale")) ? xml->get(rt::String("scale"))
                                                                   : rt::String("(missing)")) +
                         rt::String("; it shows nothing")));
  else if (!centreThing())
    RT_TRACE(rt::Dynamic(rt::String("Radar ") + name + rt::String(": \"centerOn\" gives nothing to centre on (") +
                         centre.toString() + rt::String("); it shows nothing")));
}

// A null center and an object that is not Boundable both come out as null, so callers need one
// check.
orvex::pack::Boundable* CenterRadar::centreThing() const {
  return dynamic_cast<orvex::pack::Boundable*>(center.object());
}

bool CenterRadar::canShow() { return centreThing() && Radar::canShow(); }

void CenterRadar::collect(Sink& sink) {
  if (player) {
    if (rt::Ref<Player> p = localPlayer())
      center = p->vehicle ? rt::Dynamic(rt::Ref<world::vehicle::Vehicle>(p->vehicle)) : rt::Dynamic(p);
  }
  orvex::pack::Boundable* thing = centreThing();
  if (!thing || !(std::isfinite(scale) && scale > 0)) return;
  // 100 radar pixels at scale 0.25 cover 400 world pixels. With the centre's middle at x 1000,
  // offX is 200 - 1000 = -800 and the view starts at 800.
  const double vw = _width / scale, vh = _height / scale;
  double offX = 0, offY = 0;
  {
    rt::Ref<platform::geom::Rectangle> b = thing->getBounds();
    if (!b) return;
    offX = vw * 0.5 - (b->x + b->width * 0.5);
    offY = vh * 0.5 - (b->y + b->height * 0.5);
  }
  platform::geom::Rectangle& view = *bounds;
  view.setTo(-offX, -offY, vw, vh);
  if (tiles) {
    tiles->set_x(padding + std::floor(-(view.x * scale)));
    tiles->set_y(padding + std::floor(-(view.y * scale)));
    tiles->setView(view.x, view.y, view.width, view.height);
  }
  // Moves r into window coordinates in place and cuts it at the edges; a colour outside 0 to 7
  // means it is not drawn. With offX -800 and vw 400, a box from 1190 to 1230 becomes 390 to 430
  // and is cut to 390 to 400.
  auto clip = [&](platform::geom::Rectangle& r, int32_t c) {
    if (c < 0 || c > 7) return;
    r.x += offX;
    r.y += offY;
    if (r.y < 0) r.set_top(0);
    if (r.y + r.height > vh) r.set_bottom(vh);
    if (r.x < 0) r.set_left(0);
    if (r.x + r.width > vw) r.set_right(vw);
    if (r.width > 0 && r.height > 0) sink.add(r, c);
  };
  // The queries get a rectangle of their own: colour scripts may reuse the shared one.
  if (!query_) query_ = rt::make<platform::geom::Rectangle>();
  rt::Ref<platform::geom::Rectangle> query = query_;
  query->setTo(view.x, view.y, vw, vh);
  if (includesStructures()) {
    rt::Ref<rt::Array<rt::Ref<structure::Structure>>> found = area->getStructuresInBounds(query);
    for (int32_t i = 0; found && i < found->length(); ++i) {
      structure::Structure* s = found->items()[static_cast<size_t>(i)].get();
      if (!s) continue;
      // Colour first, bounds second: a colour script then cannot run between fetching the
      // rectangle and clipping it.
      const int32_t c = structureColour(s);
      clip(*s->getInnerBounds(true), c);
    }
  }
  if (includesObjects()) {
    rt::Ref<rt::Array<rt::Ref<world::BaseObject>>> found = area->getObjectsInBounds(query);
    for (int32_t i = 0; found && i < found->length(); ++i) {
      world::BaseObject* o = found->items()[static_cast<size_t>(i)].get();
      if (!o || skipped(o)) continue;
      const int32_t c = objectColour(o);
      clip(*o->getBounds(), c);
    }
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CenterRadar, "com.tamsinvoll.mining.ui.CenterRadar", mining::ui::Radar)
void mining::ui::CenterRadar::__reflect(rt::ClassBuilder<CenterRadar>& b) {
  using C = CenterRadar;
  b.ctor<rt::Ref<rt::Xml>, rt::Ref<rt::DynStringMap>, rt::String, rt::Ref<orvexfl::ContainerSprite>, rt::String,
         rt::String, int32_t, double, rt::Dynamic>()
      .field("scale", &C::scale)
      .field("center", &C::center)
      .field("player", &C::player);
}
