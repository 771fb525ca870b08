/*
 * Draws a repeating texture once into a child sprite and then only moves that child, so each frame
 * costs two offsets and perhaps an alpha. Being added to the stage starts the frame listener
 * through `init`, and leaving it stops it through `destroy`. `enter_frame` advances the drift,
 * adds the camera's position and, when there are bounds, sets the alpha from the player's distance
 * to them.
 */
#include "mining/effects/Fog.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Math.hpp"

namespace mining::effects {

double (*Fog::__random)() = &rt::Math::random;

namespace {

// Whole-pixel shift of the texture for a scroll of v: floor(0.5 - ((-v) mod PERIOD)).
double shift(double v) {
  // The remainder lies from 0 up to 256, so the result runs from -256 to 0 and the 512 square
  // always covers at least 0 to 256. A scroll of 10 gives 246 and a shift of -246, the same
  // picture as +10; a scroll of -10 gives -10.
  const double m = (-v) - Fog::PERIOD * std::floor(-v / Fog::PERIOD);
  return std::floor(0.5 - m);
}

}  // namespace

Fog::Fog(const rt::Ref<platform::display::DisplayObject>& area, const rt::String& image, double alpha, double dx,
         double dy, const rt::Ref<platform::geom::Rectangle>& bounds)
    : area(area), dx(dx), dy(dy), _alpha(alpha), bounds(bounds), image(image) {
  rt::Ref<platform::display::BitmapData> data = image.isNull() ? nullptr : orvexfl::Assets::getBitmapData(image);
  set_alpha(alpha);
  // Starts hidden unless the bounds hold the sprite's own position; `enter_frame` corrects this
  // once there is a living player. `_alpha` keeps the full value to fade from.
  if (bounds && !bounds->contains(get_x(), get_y())) set_alpha(0);
  inner = rt::make<platform::display::Sprite>();
  if (data) {
    inner->get_graphics()->beginBitmapFill(data, nullptr, true, false);
    inner->get_graphics()->drawRect(0, 0, SIZE, SIZE);
    inner->get_graphics()->endFill();
  }
  addChild(inner);
  // A random whole-pixel phase from 0 to -255 on each axis, so several fogs with one image do not
  // line up.
  _x = -std::floor(__random() * PERIOD);
  _y = -std::floor(__random() * PERIOD);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &Fog::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &Fog::destroy));
}

void Fog::init(const rt::Ref<rt::Event>& event) {
  // Drops an earlier subscription first, so being added twice cannot make the fog step twice per
  // frame. The direct call below places it at once instead of a frame late.
  destroy(event);
  frame_ = rt::Subscription(get_stage(), rt::Event::ENTER_FRAME, rt::self(this, &Fog::enter_frame));
  enter_frame(event);
}

void Fog::destroy(const rt::Ref<rt::Event>&) { frame_.clear(); }

void Fog::enter_frame(const rt::Ref<rt::Event>&) {
  const double delta = orvexfl::OrvexFL::frameTime;
  _x += dx * delta;
  _y += dy * delta;
  double s = 1;
  if (rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer())
    if (box->get_numChildren() > 0) s = box->getChildAt(0)->get_scaleX();
  const double ax = area ? area->get_x() : 0, ay = area ? area->get_y() : 0;
  // The camera's position is in world units, so it is multiplied by the zoom to become screen
  // pixels: at zoom 2 a camera x of -50 scrolls by -100. The drift is in screen pixels already.
  const double x = _x + ax * s, y = _y + ay * s;
  set_scaleX(1 / s);
  set_scaleY(1 / s);
  inner->set_x(shift(x));
  inner->set_y(shift(y));
  if (!bounds) return;
  rt::Ref<Main> app = Main::running();
  rt::Ref<Player> p = app ? rt::as<Player>(app->player) : nullptr;
  if (!p || p->health <= 0) return;
  rt::Ref<platform::geom::Rectangle> r =
      p->vehicle ? p->vehicle->getBounds() : p->getBounds();
  if (!r) return;
  const double cx = r->x + r->width * 0.5, cy = r->y + r->height * 0.5;
  if (bounds->contains(cx, cy)) {
    set_alpha(_alpha);
    return;
  }
  // Each distance is positive outside the bounds on that axis and zero or negative within. The
  // smaller factor wins, so the axis further out in its fade decides: 64 pixels beside the bounds
  // but level with them gives 1 - 64 / 256 = 0.75, and an `_alpha` of 0.8 becomes 0.6.
  const double h = bounds->x > cx ? bounds->x - cx : cx - (bounds->x + bounds->width);
  const double v = bounds->y > cy ? bounds->y - cy : cy - (bounds->y + bounds->height);
  const double f = std::min(1 - v / FADE_Y, 1 - h / FADE_X);
  set_alpha(f < 0 ? 0 : _alpha * f);
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Fog, "com.tamsinvoll.mining.effects.Fog", platform::display::Sprite)
void mining::effects::Fog::__reflect(rt::ClassBuilder<Fog>& b) {
  using C = Fog;
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::String, double, double, double,
         rt::Ref<platform::geom::Rectangle>>()
      .field("area", &C::area)
      .field("inner", &C::inner)
      .field("_x", &C::_x)
      .field("_y", &C::_y)
      .field("dx", &C::dx)
      .field("dy", &C::dy)
      .field("_alpha", &C::_alpha)
      .field("bounds", &C::bounds)
      .field("image", &C::image)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("enter_frame", &C::enter_frame);
}
