/*
 * Covers how an object looks and sounds: its icon, its place in the drawing order, its frame
 * speed, its sounds, popups and box size. The drawing order keeps objects whose isBack is true
 * beneath the others of their layer, and moveToBack and moveToFront work out a child index to hold
 * to that. Sound calls run from playSound through playObject, which looks up a name with
 * resolveObject if asked. The animation methods are plain defaults that report the end at once.
 */
#include "mining/world/Object.hpp"

#include "lerp/LerpSpriteBase.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/object/Internal.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

#include <algorithm>
#include <cmath>

namespace mining::world {

using object_detail::heightOf;
using object_detail::kHideCriticalPopups;
using object_detail::notificationOptions;
using object_detail::placeObject;
using object_detail::resizeBox;
using object_detail::widthOf;
using object_detail::xPosOf;
using object_detail::yTileOf;

namespace {

bool drawnBehind(Object& o) { return o.isBack(); }


// -1 stands for no renderer or no parent, so such objects lose every comparison for the highest
// index.
int32_t childIndexOf(const rt::Ref<platform::display::DisplayObject>& r) {
  if (!r) return -1;
  rt::Ref<platform::display::DisplayObjectContainer> parent = r->get_parent();
  return parent ? parent->getChildIndex(r) : -1;
}

// Needs a renderer with a parent. The index is clamped, so a caller may pass the number of
// children to mean the top: with 5 children, 5 becomes 4.
void placeAt(const rt::Ref<platform::display::DisplayObject>& r, int32_t index) {
  rt::Ref<platform::display::DisplayObjectContainer> parent = r->get_parent();
  const int32_t last = parent->get_numChildren() - 1;
  parent->setChildIndex(r, std::clamp(index, 0, std::max(last, 0)));
}

}  // namespace

rt::Dynamic Object::getTileIcon() { return info ? info->createIcon() : rt::Dynamic(); }

rt::Ref<tiles::Frame> Object::getIconFrame() { return nullptr; }

rt::Ref<platform::display::DisplayObject> Object::createIcon(double anchorX, double anchorY) {
  rt::Dynamic tile = getTileIcon();
  if (tile.isNull()) return nullptr;
  rt::Ref<tiles::Frame> frame = getIconFrame();
  const int32_t fx = frame ? frame->x : 0;
  const int32_t fy = frame ? frame->y : 0;
  const double ox = frame ? frame->offsetX : 0;
  const double oy = frame ? frame->offsetY : 0;
  // The icon is any definition answering getTileWidth and getTileHeight (a
  // tile, an empty tile, an animation), each by its own binding.
  const rt::Dynamic wv = rt::ByName::callScript(tile, rt::Atom("getTileWidth"), {rt::Dynamic(fx), rt::Dynamic(fy)});
  const rt::Dynamic hv = rt::ByName::callScript(tile, rt::Atom("getTileHeight"), {rt::Dynamic(fx), rt::Dynamic(fy)});
  const double w = wv.isNull() ? 0 : wv.toFloat();
  const double h = hv.isNull() ? 0 : hv.toFloat();
  // The anchor is turned from pixels into tiles of 16: a width of 32 with anchorX 0.5 gives -1.
  rt::Ref<platform::display::DisplayObject> icon =
      tiles::Tile::makeIcon(tile, -w * anchorX / 16, -h * anchorY / 16, fx, fy);
  if (!icon) return nullptr;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  // Adding 0.5 before the floor rounds to whole pixels, with halves going up: 10.5 becomes 11.
  icon->set_x(std::floor(b->x + b->width / 2 + ox + 0.5));
  icon->set_y(std::floor(b->y + b->height / 2 + getOffsetY() + oy + 0.5));
  return icon;
}

// The cdf holds running end times. With ends 0.2, 0.5 and 1.0, a time of 1.2 gives index 2, so a
// time past the end stays on the last frame and does not start over. An empty cdf, or no frames,
// gives null.
rt::Ref<tiles::Frame> Object::getFrame(const rt::String& id, double time) {
  if (id.isNull()) return nullptr;
  rt::Ref<tiles::TileAnimation> anim = tiles::TileAnimation::find(id);
  if (!anim || !anim->frames || !anim->cdf) return nullptr;
  const int32_t n = anim->cdf->length();
  const double last = n > 0 ? anim->cdf->get(n - 1) : 0;
  int32_t i = last <= time ? n - 1 : orvex::common::Utils::drawCDF(anim->cdf, time, false);
  // The two lists may differ in length, so the index is cut to the frames that exist.
  i = std::min(i, anim->frames->length() - 1);
  if (i < 0 || i >= anim->frames->length()) return nullptr;
  return anim->frames->get(i);
}

// An object drawn behind goes to the very bottom. Another one goes just above the highest object
// of its layer that is drawn behind: if those sit at 0 and 3, it is given index 4. With none of
// them, m stays -1 and the index is 0.
void Object::moveToBack() {
  rt::Ref<Area> a = getArea();
  if (!a || !renderer || !renderer->get_parent()) return;
  if (drawnBehind(*this)) {
    placeAt(renderer, 0);
    return;
  }
  const int32_t layer = getLayer();
  int32_t m = -1;
  for (int32_t k = 0; k < a->objects->objectList->length(); ++k) {
    auto o = rt::as<Object>(a->objects->objectList->get(k));
    if (!o || o.get() == this || o->getLayer() != layer || !drawnBehind(*o)) continue;
    m = std::max(m, childIndexOf(o->renderer));
  }
  placeAt(renderer, m + 1);
}

// An object not drawn behind goes to the very top. One drawn behind rises only to the highest
// index held by its own kind in the layer: from 1, with another at 4, it takes 4 and the other
// slips to 3.
void Object::moveToFront() {
  rt::Ref<Area> a = getArea();
  if (!a || !renderer || !renderer->get_parent()) return;
  if (!drawnBehind(*this)) {
    placeAt(renderer, renderer->get_parent()->get_numChildren());
    return;
  }
  const int32_t layer = getLayer();
  int32_t m = 0;
  Object* holder = nullptr;
  for (int32_t k = 0; k < a->objects->objectList->length(); ++k) {
    auto o = rt::as<Object>(a->objects->objectList->get(k));
    if (!o || o->getLayer() != layer || !drawnBehind(*o)) continue;
    const int32_t i = childIndexOf(o->renderer);
    if (i > m) {
      m = i;
      holder = o.get();
    }
  }
  // This object already holds the highest index of its kind, so nothing has to move.
  if (holder == this) return;
  placeAt(renderer, m);
}

void Object::setOffset() {
  auto intAttr = [this](const char* name) {
    rt::String v = infoAttr(name);
    return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
  };
  offsetX = intAttr("offsetX");
  offsetY = intAttr("offsetY");
}

// The last argument is true only when there is no callback to report to.
void Object::runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback) {
  playAnimation(name, callback, callback == nullptr);
}

// Plays nothing, but calls the callback at once, so that code waiting for the end of an animation
// still goes on.
void Object::playAnimation(const rt::String&, const rt::Ref<rt::Function>& callback, bool) {
  if (callback) rt::callFunction(rt::Dynamic(callback), {});
}

// Sprites outside the LerpSpriteBase family get the field by name, and a null sprite is passed
// over.
void Object::setFrameSpeed(const rt::Dynamic& sprite, double speed) {
  if (auto s = sprite.as<lerps::LerpSpriteBase>()) {
    s->frameSpeed = speed;
  } else if (!sprite.isNull()) {
    rt::ByName::setScriptField(sprite, rt::Atom("frameSpeed"), rt::Dynamic(speed));
  }
}

rt::Dynamic Object::playSound(const rt::String& name, bool resolve, bool flag) {
  return playObject(rt::Ref<Object>(this), name, resolve, flag);
}

// Sound, position and scale all come from `obj`, which need not be this object. With `resolve`
// false the name is used as the sound itself. An object without a definition throws.
rt::Dynamic Object::playObject(const rt::Ref<Object>& obj, const rt::String& name, bool resolve, bool flag) {
  if (!obj || !obj->info) rt::throwNullReference();
  const rt::String sound = resolve ? resolveObject(obj, name) : name;
  return rt::Dynamic(
      orvexfl::adv::sound::Sound::playLoc(sound, obj->renderer, nullptr, false, obj->getSoundScale(), flag));
}

rt::String Object::resolveObject(const rt::Ref<Object>& obj, const rt::String& name) {
  if (!obj || !obj->info) rt::throwNullReference();
  rt::Ref<orvexfl::adv::sound::Sound::RoleMap> sounds = rt::as<orvexfl::adv::sound::Sound::RoleMap>(obj->info->sounds);
  return orvexfl::adv::sound::Sound::resolve(sounds, rt::Dynamic(obj->info->xml), name);
}

double Object::getSoundScale() {
  if (!info) rt::throwNullReference();
  rt::String v = infoAttr("soundScale");
  return v.isNull() ? 1.0 : rt::parseFloat(v.view());
}

// Converts a point from the renderer's own space to that of the application's container, or to
// stage coordinates when there is no container. Null means there is no renderer, and showPopup
// then shows nothing.
rt::Ref<platform::geom::Point> Object::getPos(double dx, double dy) {
  if (!renderer) return nullptr;
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = dx;
  point->y = dy;
  rt::Ref<platform::geom::Point> global = renderer->localToGlobal(point);
  auto app = orvexfl::Application::instance;
  if (!app || !app->container) return rt::make<platform::geom::Point>(global->x, global->y);
  return app->container->globalToLocal(global);
}

void Object::showPopup(bool critical, const rt::Ref<orvex::common::mutables::Mutable>& text, double dx, double dy,
                       bool flag) {
  rt::Ref<platform::geom::Point> p = getPos(dx, dy);
  if (!p) return;
  // Only critical popups can be hidden here: options 6 contain the bit 4 and hide them, options 2
  // do not.
  if (critical && (notificationOptions() & kHideCriticalPopups) != 0) return;
  addPopup(p->x, p->y - 16, -16, text, 0xFFFFFF, static_cast<int32_t>(0xFF000000), 20, 20, 20, nullptr, flag);
}

// Changes the size while the left and top edges stay put. From yTile 100 and height 16 to height
// 48, yTile becomes 132, and the top is 132 + 16 - 48 = 100 as before.
void Object::reshape(double width, double height) {
  if (width == widthOf(*this) && height == heightOf(*this)) return;
  const bool saved = orvexfl::TouchAdapter::__is_action_key;
  orvexfl::TouchAdapter::__is_action_key = false;
  // The destructor puts the flag back on every way out, including an exception from the calls
  // below.
  struct Restore {
    bool saved;
    ~Restore() { orvexfl::TouchAdapter::__is_action_key = saved; }
  } restore{saved};
  const double oldHeight = heightOf(*this);
  const double x0 = xPosOf(*this);
  const double y0 = yTileOf(*this);
  // The old box must be taken before resizeBox overwrites the size, because the area's list is
  // given it along with the resized object.
  rectangle->setTo(x0, y0 + 16 - oldHeight, widthOf(*this), oldHeight);
  resizeBox(*this, width, height);
  if (rt::Ref<Area> a = getArea()) a->objects->reshapeObject(rt::Ref<Object>(this), rectangle);
  placeObject(*this, x0, y0 + height - oldHeight, true);
}

}  // namespace mining::world
