/*
 * Keeps a light's position, size, sprite and area membership in step. The constructor takes the
 * size from the tile shared through the definition; after that, addToArea, removeFromArea and
 * setPosition update the area's light list along with the light's own fields. The sprite is built
 * on first request and then moved, not rebuilt. In a looping area it also needs a seam shift,
 * applied after its raw coordinates are written.
 */
#include "mining/world/Light.hpp"

#include "mining/effects/Torchlight.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

namespace {

// The area renderer's seam shift for a sprite of a looping area.
void updateLoop(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Ref<Area>& area) {
  renderer::AreaRenderer::updateLoop(sprite, area);
}

}  // namespace

Light::Light(const rt::Ref<LightInfo>& lightInfo, int32_t px, int32_t py) : info(lightInfo) {
  if (!info->cached) info->cached = info->makeTile();
  tile = info->cached;
  x = px;
  y = py;
  if (tile) {
    width = tile->getTileWidth(0, 0);
    height = tile->getTileHeight(0, 0);
  } else {
    width = height = 1;
  }
}

rt::Ref<Area> Light::get_area() const { return area.lock(); }

// Changes only the reference, not any light list; addToArea and removeFromArea are what keep the
// two in agreement.
void Light::set_area(const rt::Ref<Area>& a) { area = a; }

void Light::addToArea(const rt::Ref<Area>& a) {
  if (!a) rt::throwNullReference();  // before the light leaves its area
  rt::Ref<Area> current = area.lock();
  if (a.get() == current.get()) return;
  // Must run before area is reassigned, because removeFromArea does nothing unless its argument is
  // the current area.
  if (current) removeFromArea(current);
  area = a;
  a->lights->add(rt::Ref<Light>(this));
}

void Light::removeFromArea(const rt::Ref<Area>& a) {
  if (!a || a.get() != area.lock().get()) return;
  a->lights->remove(rt::Ref<Light>(this));
  area = nullptr;
}

void Light::setPosition(int32_t px, int32_t py) {
  if (px == x && py == y) return;
  rt::Ref<Area> a = area.lock();
  // The list takes the top left corner, worked out as in getBounds but from px and py, since x and
  // y still hold the old position. With px 100, offsetX 4 and width 16 the left edge is 4 + 100 -
  // 8 = 96.
  if (a)
    a->lights->moveObject(rt::Ref<Light>(this), info->offsetX + px - width * 0.5, info->offsetY + py - height * 0.5);
  if (renderer) {
    renderer->set_x(px);
    renderer->set_y(py);
    // Follows set_x and set_y, which would otherwise overwrite the shift.
    updateLoop(renderer, a);
  }
  x = px;
  y = py;
}

rt::Ref<platform::geom::Rectangle> Light::getBounds() {
  const rt::Ref<platform::geom::Rectangle>& r = world::Object::rectangle;
  r->setTo(info->offsetX + x - width * 0.5, info->offsetY + y - height * 0.5, width, height);
  return r;
}

bool Light::intersects(const rt::Ref<platform::geom::Rectangle>& r, double minOverlap) {
  // getBounds refills the shared scratch rectangle, so r must be a different one, or the light is
  // compared with itself.
  return overlaps(*getBounds(), *r, minOverlap);
}

rt::Ref<platform::display::DisplayObject> Light::getRenderer() {
  if (!renderer) renderer = createRenderer();
  // Writes the unshifted position on every call, so in a looping area updateRendererLoop has to
  // follow.
  renderer->set_x(x);
  renderer->set_y(y);
  return renderer;
}

rt::Ref<platform::display::DisplayObject> Light::createRenderer() {
  if (!tile) return rt::make<platform::display::Sprite>();
  // Torchlight receives the whole definition here, so the tint below is applied only to steady
  // lights.
  if (info->flicker) return rt::make<effects::Torchlight>(nullptr, info);
  auto sprite = rt::make<platform::display::Sprite>();
  sprite->addChild(effects::Torchlight::create(tile, info->offsetX, info->offsetY, info->animation, info->fps));
  rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
  // Each colour byte becomes a factor from 0 to 1: 0xFF8000 gives 1.0, about 0.5 and 0, while
  // white leaves the icon unchanged.
  ct->redMultiplier = ((info->color >> 16) & 0xFF) / 255.0;
  ct->greenMultiplier = ((info->color >> 8) & 0xFF) / 255.0;
  ct->blueMultiplier = (info->color & 0xFF) / 255.0;
  sprite->setColorTransform(*ct);
  return sprite;
}

void Light::updateRendererLoop() { updateLoop(renderer, area.lock()); }

}  // namespace mining::world

RT_REGISTER(mining::world::Light, "com.tamsinvoll.mining.world.Light", orvex::pack::Boundable)
void mining::world::Light::__reflect(rt::ClassBuilder<mining::world::Light>& b) {
  using L = mining::world::Light;
  b.ctor<rt::Ref<mining::world::LightInfo>, int32_t, int32_t>()
      .field("info", &L::info)
      .property("area", &L::get_area, &L::set_area)
      .field("tile", &L::tile)
      .field("renderer", &L::renderer)
      .field("x", &L::x)
      .field("y", &L::y)
      .field("width", &L::width)
      .field("height", &L::height)
      .method("addToArea", &L::addToArea)
      .method("removeFromArea", &L::removeFromArea)
      .method("setPosition", &L::setPosition)
      .method("getRenderer", &L::getRenderer)
      .method("createRenderer", &L::createRenderer)
      .method("updateRendererLoop", &L::updateRendererLoop);
}
