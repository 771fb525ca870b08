/*
 * Turns the clip box into a scissor of the renderer and draws the children between its push and
 * pop. Two opposite corners go from the reference object's local space to the target's pixels, are
 * flipped to a y axis that starts at the bottom, rounded, and only then multiplied by the pixel
 * scale. The tests on size, stage and position come first, so a box that shows nothing never
 * touches the scissor stack.
 */
#include "orvexfl/ScissorSprite.hpp"

#include <cmath>

#include "platform/display/Stage.hpp"
#include "platform/render/RenderSession.hpp"

namespace orvexfl {

rt::Ref<platform::geom::Point> ScissorSprite::point;

ScissorSprite::ScissorSprite(double width, double height, const rt::Ref<platform::display::DisplayObject>& mask,
                             const rt::Dynamic& container, double sx, double sy)
    : _width(width), _height(height), _mask(mask), container(container.as<FramebufferSprite>()), sx(sx), sy(sy) {
  // The scale is copied once; assigning another container later leaves pScale as it is, so set
  // both together.
  if (rt::Ref<FramebufferSprite> c = this->container.lock()) pScale = c->pScale;
}

namespace {
int32_t roundPixels(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }
}  // namespace

void ScissorSprite::__renderGL(platform::render::RenderSession& rs) {
  const rt::Ref<platform::display::DisplayObject> mask = _mask.lock();
  // Written as negated comparisons so that a NaN size or scale also stops here.
  if (!(_height > 0) || !(_width > 0) || !mask || !(mask->get_scaleX() > 0)) return;
  const rt::Ref<platform::display::Stage> stage = mask->get_stage();
  if (!stage || get_numChildren() < minChildren) return;

  const rt::Ref<FramebufferSprite> container = this->container.lock();
  if (!point) point = rt::make<platform::geom::Point>();
  const auto toTarget = [&mask, &container](double x, double y) {
    point->setTo(x, y);
    rt::Ref<platform::geom::Point> p = mask->localToGlobal(point);
    if (container) p = container->globalToLocal(p);
    return p;
  };
  const rt::Ref<platform::geom::Point> p1 = toTarget(sx, sy);
  const rt::Ref<platform::geom::Point> p2 = toTarget(sx + _width, sy + _height);

  const double W = container ? container->getWidth() + 1 : stage->get_stageWidth();
  const double H = container ? container->getHeight() + 1 : stage->get_stageHeight();
  if (!(p2->x >= 0 && (H - 1) - p1->y >= 0 && W >= p1->x && H >= (H - 1) - p2->y)) return;

  const int32_t s = pScale;
  // In a container 100 high, a box from y 10 to y 30 starts at 100 - 30 = 70 from the bottom.
  const int32_t x = roundPixels(p1->x), y = roundPixels((H - 1) - p2->y);
  // Rounding the difference, not the two edges, keeps the size steady while the box moves by
  // fractions of a pixel.
  const int32_t w = roundPixels(p2->x - p1->x), h = roundPixels(p2->y - p1->y);
  // The box is intersected with any outer one; an empty result clips
  // everything, so the children need not be drawn at all.
  if (rs.pushScissor(x * s, y * s, w * s, h * s)) DisplayObjectContainer::__renderGL(rs);
  // Outside the condition because the push has to be undone even when its result was empty.
  rs.popScissor();
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::ScissorSprite, "com.tamsinvoll.orvexfl.ScissorSprite", platform::display::Sprite)
void orvexfl::ScissorSprite::__reflect(rt::ClassBuilder<ScissorSprite>& b) {
  b.ctor<double, double, rt::Ref<platform::display::DisplayObject>, rt::Dynamic, double, double>(
      rt::opt(0.0), rt::opt(0.0))
      .field("_width", &ScissorSprite::_width)
      .field("_height", &ScissorSprite::_height)
      .property("_mask", &ScissorSprite::get__mask, &ScissorSprite::set__mask)
      .field("minChildren", &ScissorSprite::minChildren)
      .property("container", &ScissorSprite::get_container, &ScissorSprite::set_container)
      .field("sx", &ScissorSprite::sx)
      .field("sy", &ScissorSprite::sy)
      .field("pScale", &ScissorSprite::pScale)
      .staticField("point", &ScissorSprite::point);
}
