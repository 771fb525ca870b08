/*
 * Draws the face and needle once and then decides the needle afresh on each frame. handle_frame
 * asks areaOf for the area to measure in, aimOf for something standing in that area, and angleTo
 * for the rotation between the two centres. These three helpers are static and take all they need
 * as arguments, so nothing is carried from one frame to the next except the references to player,
 * target and needle.
 */
#include "mining/ui/ObjectLocator.hpp"

#include <cmath>
#include <numbers>

#include "mining/Player.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RideableObject.hpp"
#include "platform/display/Graphics.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

struct Centre {
  double x = 0;
  double y = 0;
};

// The centre of an object's bounds, read at once: the rectangle is shared
// and overwritten by the object's next bounds query.
Centre centreOf(const rt::Ref<world::Object>& o) {
  rt::Ref<platform::geom::Rectangle> r = o->getBounds();
  // An object without bounds counts as standing at (0, 0).
  if (!r) return {};
  return {r->x + r->width * 0.5, r->y + r->height * 0.5};
}

}  // namespace

ObjectLocator::ObjectLocator(const rt::Ref<Player>& from, const rt::Ref<world::Object>& to) {
  const double size = tiles::Tile::SIZE;
  set_x(256 - size);
  set_y(size + 2);
  // A missing face is reported by the registry and leaves an empty sprite.
  addChild(tiles::Tile::makeIcon(rt::Dynamic(tiles::Tile::get(rt::String("locator")))));
  this->from = from;
  this->to = to;
  line = rt::make<platform::display::Sprite>();
  rt::Ref<platform::display::Graphics> g = line->get_graphics();
  g->lineStyle(1, NEEDLE_COLOR);
  // Drawn from the sprite's own origin, which is then placed on the face's centre, so set_rotation
  // swings the needle around that centre.
  g->moveTo(0, 0);
  g->lineTo(size * 0.5, 0);
  line->set_x(size * 0.5);
  line->set_y(size * 0.5);
  addChild(line);
  rt::Ref<rt::Object> a = areaOf(from);
  // Only a first guess by direct area: a target inside a vehicle starts hidden until handle_frame
  // consults aimOf.
  if (!to || a.get() != to->area.lock().get()) line->set_visible(false);
}

rt::Ref<rt::Object> ObjectLocator::areaOf(const rt::Ref<Player>& player) {
  return player ? player->currentArea() : nullptr;
}

rt::Ref<world::Object> ObjectLocator::aimOf(const rt::Ref<world::Object>& to, const rt::Ref<rt::Object>& a) {
  if (!to || !a) return nullptr;
  rt::Ref<rt::Object> at = to->area.lock();
  if (at == a) return to;
  // Just one level is followed: the vehicle itself must stand in `a`, so a vehicle parked inside
  // another one's interior gives null.
  if (rt::Ref<world::Area> inside = rt::as<world::Area>(at))
    if (inside->vehicle && inside->vehicle->area.lock() == a) return inside->vehicle;
  if (rt::Ref<Player> rider = rt::as<Player>(to))
    if (rider->vehicle && rider->vehicle->area.lock() == a) return rider->vehicle;
  return nullptr;
}

double ObjectLocator::angleTo(const rt::Ref<world::Object>& reference, const rt::Ref<world::Object>& target,
                              const rt::Ref<rt::Object>& a) {
  const Centre r = centreOf(reference);
  const Centre t = centreOf(target);
  double dx = t.x - r.x;
  if (rt::Ref<world::Area> area = rt::as<world::Area>(a)) {
    const int32_t loop = area->getLoop();
    if (loop > 0) {
      const double w = 16.0 * loop;
      // The remainder lies between -w/2 and w/2. With loop 100, w is 1600, and a target 1500 to
      // the right becomes -100, that is 100 to the left.
      dx = std::remainder(dx, w);
    }
  }
  // A target 10 right and 10 below gives 45; equal centres give 0.
  return std::atan2(t.y - r.y, dx) * 180 / std::numbers::pi;
}

void ObjectLocator::handle_frame(const rt::Ref<rt::Event>& event) {
  LerpSprite::handle_frame(event);
  if (!line) return;
  rt::Ref<rt::Object> a = areaOf(from);
  rt::Ref<world::Object> aim = aimOf(to, a);
  if (!aim) {
    line->set_visible(false);
    return;
  }
  // `from` cannot be null here: without a player the area is null, and aimOf then finds no aim.
  rt::Ref<world::Object> reference = from->vehicle ? rt::Ref<world::Object>(from->vehicle) : rt::Ref<world::Object>(from);
  line->set_visible(true);
  line->set_rotation(angleTo(reference, aim, a));
}

// Leaves `line` null, which handle_frame checks before using it.
ObjectLocator::ObjectLocator(rt::EmptyTag) {}
ObjectLocator::~ObjectLocator() = default;

}  // namespace mining::ui

RT_REGISTER(mining::ui::ObjectLocator, "com.tamsinvoll.mining.ui.ObjectLocator", lerps::LerpSprite)
void mining::ui::ObjectLocator::__reflect(rt::ClassBuilder<ObjectLocator>& b) {
  using C = ObjectLocator;
  b.ctor<rt::Ref<Player>, rt::Ref<world::Object>>()
      .field("from", &C::from)
      .field("to", &C::to)
      .field("line", &C::line)
      .method("handle_frame", &C::handle_frame);
}
