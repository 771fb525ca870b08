/*
 * Holds the position, size, area membership and renderer of everything placed in an area, and
 * answers overlap queries for it. A move goes through `setPosition`, which wraps x, tells the
 * hooks and listeners, and then has `updateRendererPos` place, loop and tint the renderer;
 * `moveTo` reaches the same end over several frames. The renderer is made on first request and may
 * be dropped again, so most methods work without one. The area is held weakly, and without it
 * queries come back empty and x does not wrap. Two reused rectangles, one per object and one for
 * the class, keep frequent calls free of allocation.
 */
#include "mining/world/BaseObject.hpp"

#include <cmath>
#include <typeinfo>

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Tint.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/ByName.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

// Scratch space for the whole class: a result left here lasts only until the next user, such as
// `getOffsetY`, writes it.
rt::Ref<platform::geom::Rectangle> BaseObject::rectangle = rt::make<platform::geom::Rectangle>();

namespace {

// Floors rather than truncates, so pixel -1 falls in cell -1; integer division would put it in
// cell 0.
int32_t floorDiv16(double v) { return static_cast<int32_t>(std::floor(v / 16.0)); }

bool truthy(const rt::Dynamic& d) { return d.toBool(); }

}  // namespace

BaseObject::BaseObject(int32_t x, int32_t y) : xPos(x), yTile(y) {}

// Null when the object is in no area, when the area no longer exists, or when something else is
// stored there.
rt::Ref<Area> BaseObject::getArea() const {
  rt::Ref<rt::Object> a = area.lock();
  // Areas have no subclasses, so an area is told by one type comparison; the
  // full cast is left for whatever else a script stored here. Every move and
  // every placement of a renderer asks this several times.
  if (!a) return nullptr;
  const rt::Object& held = *a;
  if (typeid(held) == typeid(Area)) return rt::Ref<Area>(static_cast<Area*>(a.get()));
  return rt::as<Area>(a);
}

// The loop is counted in columns: 100 gives 1600 pixels. 0 means that x does not wrap, which
// callers test before dividing by it.
int32_t BaseObject::loopPixels() const {
  rt::Ref<Area> a = getArea();
  if (!a) return 0;
  const int32_t l = a->getLoop();
  return l >= 1 ? l * TILE : 0;
}

double BaseObject::get_alpha() const { return renderer ? renderer->get_alpha() : 1.0; }

// Alpha is stored in the renderer alone. Without one the value is returned but not kept, and
// `get_alpha` goes on answering 1.
double BaseObject::set_alpha(double v) {
  if (renderer) renderer->set_alpha(v);
  return v;
}

// Rounds to the nearest column instead of flooring: x 23 gives 1 and x 24 gives 2.
// `getTileCenterX` floors the centre, so the two can differ.
int32_t BaseObject::get_tile_x() const { return static_cast<int32_t>(std::floor(xPos / 16.0 + 0.5)); }
int32_t BaseObject::get_tile_y() const { return static_cast<int32_t>(std::floor(yTile / 16.0 + 0.5)); }
// The right edge is exclusive, so an object at x 0 with width 16 answers 1, the column after the
// one it covers.
int32_t BaseObject::get_tile_right() const { return floorDiv16(static_cast<double>(xPos) + _width); }
double BaseObject::getCenterX() { return xPos + _width / 2.0; }
double BaseObject::getCenterY() { return yTop() + _height / 2.0; }
int32_t BaseObject::getTileCenterX() const { return floorDiv16(xPos + _width / 2.0); }
// `yTile` is the top of the object's lowest row, so its bottom edge is 16 further down. With
// `yTile` 32 and height 48 the centre lies at 24, which is row 1.
int32_t BaseObject::getTileCenterY() const { return floorDiv16(16.0 + yTile - _height / 2.0); }

// The same rectangle is returned on each call and rewritten in place; copy it to compare bounds
// from before and after a move.
rt::Ref<platform::geom::Rectangle> BaseObject::getBounds() {
  if (!bounds_) bounds_ = rt::make<platform::geom::Rectangle>();
  return _getBounds(bounds_);
}

rt::Ref<platform::geom::Rectangle> BaseObject::_getBounds(const rt::Ref<platform::geom::Rectangle>& target) {
  if (!target) rt::throwNullReference();
  target->setTo(xPos, yTop(), _width, _height);
  return target;
}

bool BaseObject::intersects(const rt::Ref<platform::geom::Rectangle>& r, double threshold) {
  if (!r) rt::throwNullReference();
  return Boundable::overlaps(*getBounds(), *r, threshold);
}

rt::Ref<lerps::LerpSpriteBase> BaseObject::createRenderer() { rt::throwString("abstract method, must override"); }

// Empty hooks for subclasses. The area hooks run from `addToArea` and `removeFromArea`, the
// position hooks from `setPosition`.
void BaseObject::addedToArea() {}
void BaseObject::removedFromArea(const rt::Ref<rt::Object>&) {}
void BaseObject::changePosition(int32_t, int32_t) {}
void BaseObject::onPositionChanged() {}
bool BaseObject::isPlayer(bool) { return false; }
bool BaseObject::canSave() { return !isPlayer(false); }
void BaseObject::onFlip() {}

namespace {
// The renderer's current colour transform, copied into `out`.
void copyTint(const platform::display::DisplayObject& d, platform::geom::ColorTransform& out) {
  // The full transform is copied because the callers replace only the three colour multipliers;
  // alpha and the offsets must survive a tint change.
  const platform::display::Tint& t = d.colorTint();
  out.redMultiplier = t.rm;
  out.greenMultiplier = t.gm;
  out.blueMultiplier = t.bm;
  out.alphaMultiplier = t.am;
  out.redOffset = t.ro;
  out.greenOffset = t.go;
  out.blueOffset = t.bo;
  out.alphaOffset = t.ao;
}
}  // namespace

// Blends towards the underwater colour by depth in rows below the water level. Callers make sure
// there is a renderer first, since both this and `resetTint` throw without one.
void BaseObject::updateTint() {
  rt::Ref<Area> a = getArea();
  if (!a) {
    resetTint();
    return;
  }
  const int32_t c = getTileCenterX();
  const int32_t r = get_tile_y();
  // 32-bit wrap as the area's own depth arithmetic.
  int32_t depth = static_cast<int32_t>(static_cast<uint32_t>(r) - static_cast<uint32_t>(a->waterLevel));
  // Open water needs both the base and the back layer empty at the centre column; a back wall
  // keeps a cell dry unless it carries the water flag.
  const bool open = r >= a->waterLevel && a->getTileId(c, r, Area::BASE_LAYER) == 0 &&
                    a->getTileId(c, r, Area::BACK_LAYER) == 0;
  const bool water = (a->getTileId(c, r, Area::FLAG_LAYER) & Area::FLAG_WATER) != 0;
  if (!open && !water) depth = 0;
  // The row at the water level itself has depth 0 and stays untinted, and so does a flagged cell
  // above that level.
  if (depth < 1) {
    resetTint();
    return;
  }
  if (!renderer) rt::throwNullReference();
  // With the water level at 10, row 26 has depth 16 and d is 0.25: three quarters plain and one
  // quarter tint. At depth 64 the tint is complete.
  const double d = depth / 64.0;
  // Runs on every move: the transform lives on the stack, not the heap.
  platform::geom::ColorTransform ct;
  copyTint(*renderer, ct);
  ct.redMultiplier = darkness * (1 - d + d * ((UNDERWATER_TINT >> 16) & 0xFF) / 255.0);
  ct.greenMultiplier = darkness * (1 - d + d * ((UNDERWATER_TINT >> 8) & 0xFF) / 255.0);
  ct.blueMultiplier = darkness * (1 - d + d * (UNDERWATER_TINT & 0xFF) / 255.0);
  renderer->setColorTransform(ct);
}

void BaseObject::resetTint() {
  if (!renderer) rt::throwNullReference();
  platform::geom::ColorTransform ct;
  copyTint(*renderer, ct);
  // Darkness still applies out of the water, so the multipliers go back to it and not to 1.
  ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = darkness;
  renderer->setColorTransform(ct);
}

// Works on a change only; setting the value already held does not refresh the tint.
double BaseObject::set_darkness(double value) {
  if (value != darkness) {
    darkness = value;
    if (renderer) updateTint();
  }
  return darkness;
}

void BaseObject::moveRenderer(int32_t, int32_t, bool) {
  if (!renderer) return;
  // The renderer is placed by the object's centre, in whole pixels. The old position and `created`
  // are unused here and exist for overrides.
  renderer->set_x(std::floor(getCenterX()));
  renderer->set_y(std::floor(getCenterY() + getOffsetY()));
}

void BaseObject::setTile(int32_t column, int32_t row, double framesPerPixel, const rt::Ref<rt::Function>& onComplete) {
  moveTo(column * TILE, row * TILE, framesPerPixel, onComplete);
}

// ---- placement and membership ----

void BaseObject::addToArea(const rt::Ref<rt::Object>& next) {
  rt::Ref<rt::Object> old = area.lock();
  // Adding to the current area again is a no-op, without hooks or event.
  if (old.get() == next.get()) return;
  // While the old area's hook runs, `getArea` still answers the old area; the new one is in place
  // before `addedToArea` asks for it.
  if (old) removedFromArea(old);
  area = next;
  addedToArea();
  // The event is made only for a listener: a load moves every object in.
  if (hasEventListener(ADD_TO_AREA)) dispatchEvent(rt::make<rt::Event>(ADD_TO_AREA));
}

void BaseObject::removeFromArea(const rt::Ref<rt::Object>& a) {
  rt::Ref<rt::Object> mine = area.lock();
  if (a && mine.get() == a.get()) {
    // Cleared before the hook, which is why the hook receives the area as an argument. If `a` is
    // null or not the current area, a stack trace is printed and nothing changes.
    area = nullptr;
    removedFromArea(a);
    dispatchEvent(rt::make<rt::Event>(REMOVED_FROM_AREA));
    return;
  }
  orvex::common::Utils::printStackTrace(rt::Dynamic(rt::String("No area to remove from")));
}

// Returns whether the position changed. An unchanged one leaves early, so no hook runs, no event
// is sent and `stopMove` has no effect.
bool BaseObject::setPosition(int32_t x, int32_t y, bool stopMove) {
  rt::Ref<Area> a = getArea();
  if (const int32_t w = loopPixels(); w > 0) {
    // The remainder keeps the sign of x, hence the correction: with a loop of 1600, -8 becomes
    // 1592.
    x %= w;
    if (x < 0) x += w;
  }
  if (x == xPos && y == yTile) return false;
  // Passes the new left and top edges while the fields still hold the old ones, so an override can
  // see both. For y 32 and height 48 the top is 0.
  if (a) changePosition(x, y + TILE - _height);
  const int32_t oldX = xPos, oldY = yTile;
  xPos = x;
  yTile = y;
  // The event is made only for a listener: this runs on every step.
  if (hasEventListener(POSITION_CHANGED)) dispatchEvent(rt::make<rt::Event>(POSITION_CHANGED));
  onPositionChanged();
  if (renderer) {
    if (rt::Ref<lerps::LerpTracks> tracks = renderer->tracks) {
      const rt::String& posKey = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
      if (rt::Ref<lerps::LerpTrack> t = tracks->tracks->get(posKey)) {
        tracks->tracks->remove(posKey);
        // A running position track is finished at its end state first; `updateRendererPos` below
        // then has the last word on where the renderer stands.
        if (t->to) t->to->apply(renderer);
      }
      // Without `stopMove` a track started by `moveTo` stays and goes on moving the object.
      if (stopMove) tracks->tracks->remove(lerps::Tracks::keyOf(MoveKeyframe::__staticClass()));
    }
    updateRendererPos(oldX, oldY, false);
  }
  return true;
}

// Announces the position even though nothing moved; neither the renderer nor the hooks are
// touched.
void BaseObject::updatePosition() { dispatchEvent(rt::make<rt::Event>(POSITION_CHANGED)); }

void BaseObject::moveTo(int32_t x, int32_t y, double framesPerPixel, const rt::Ref<rt::Function>& onComplete) {
  // With nothing to animate the object jumps, and the completion runs before this call returns.
  if (!renderer) {
    setPosition(x, y, false);
    if (onComplete) rt::callFunction(rt::Dynamic(onComplete), {});
    return;
  }
  rt::Ref<rt::Function> done;
  if (onComplete) {
    // The completion runs attributed like the action that started the move.
    const bool origin = orvexfl::TouchAdapter::__is_action_key;
    // The completion is a traced capture: it sits on the renderer's track and
    // often captures what holds this object (its area, a target in it).
    done = rt::make<rt::CapturedFunction>(
        std::initializer_list<rt::Dynamic>{rt::Dynamic(onComplete)},
        [origin](const rt::DynArray& c, rt::Args) -> rt::Dynamic {
          // The flag is put back by a destructor, so it is restored even when the completion
          // throws.
          const bool saved = orvexfl::TouchAdapter::__is_action_key;
          orvexfl::TouchAdapter::__is_action_key = origin;
          struct Restore {
            bool v;
            ~Restore() { orvexfl::TouchAdapter::__is_action_key = v; }
          } restore{saved};
          rt::callFunction(c.get(0), {});
          return rt::Dynamic();
        },
        true);
  }
  int32_t dx = x - xPos;
  const int32_t dy = yTile - y;
  if (const int32_t w = loopPixels(); w > 0) {
    // Takes the shorter way round. With a loop of 1600, going from 1590 to 10 gives -1580, which
    // becomes 20.
    if (dx > w / 2.0)
      dx -= w;
    else if (dx < -w / 2.0)
      dx += w;
  }
  // Squared as doubles, since the products of large integer distances could overflow.
  const double dist = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  // A distance of 32 at 0.5 frames per pixel takes 16 frames. At least one frame is used, so a
  // move to the same place still completes through the track.
  int32_t frames = static_cast<int32_t>(std::floor(dist * framesPerPixel + 0.5));
  if (frames < 1) frames = 1;
  // The target may lie outside the loop, such as 1610 in a loop of 1600, so that the motion runs
  // the short way.
  renderer->lerp(rt::make<MoveKeyframe>(rt::Ref<BaseObject>(this), xPos + dx, y), frames, done);
}

// ---- renderer ----

rt::Ref<lerps::LerpSpriteBase> BaseObject::getRenderer() {
  if (!renderer) {
    renderer = createRenderer();
    // `createRenderer` may give null, and `set_darkness` copes with that; the steps that need a
    // renderer follow under the check.
    set_darkness(1.0);
    if (renderer) {
      renderer->__dispatcher = rt::Ref<rt::EventDispatcher>(this);
      updateRendererPos(xPos, yTile, true);
    }
  }
  return renderer;
}

void BaseObject::updateRenderer() {
  rt::Ref<Area> a = getArea();
  rt::Ref<platform::display::DisplayObjectContainer> parent = renderer ? renderer->get_parent() : nullptr;
  // A renderer that is not on display is dropped instead of rebuilt, and the next `getRenderer`
  // makes a new one.
  if (!a || !a->renderer || !parent) {
    renderer = nullptr;
    return;
  }
  // The child index is kept so that the replacement takes the same place in the drawing order.
  const int32_t index = parent->getChildIndex(renderer);
  parent->removeChild(renderer);
  renderer = createRenderer();
  set_darkness(1.0);
  if (!renderer) return;
  renderer->__dispatcher = rt::Ref<rt::EventDispatcher>(this);
  // Positioned and tinted before it joins the parent, so it is not attached at a default place.
  updateRendererPos(xPos, yTile, true);
  parent->addChildAt(renderer, index);
}

// The order matters: the loop step works on the renderer as `moveRenderer` has just placed it.
void BaseObject::updateRendererPos(int32_t oldX, int32_t oldY, bool created) {
  moveRenderer(oldX, oldY, created);
  updateRendererLoop();
  updateTint();
}

void BaseObject::updateRendererLoop() {
  if (isPlayer(true)) return;
  renderer::AreaRenderer::updateLoop(renderer, getArea());
}

int32_t BaseObject::getIndex() {
  if (!renderer) return -1;
  rt::Ref<platform::display::DisplayObjectContainer> parent = renderer->get_parent();
  return parent ? parent->getChildIndex(renderer) : -1;
}

// The sign of the horizontal scale: 1, -1, or 0 for a scale of exactly 0. Without a renderer the
// answer is 1.
int32_t BaseObject::getFacing() {
  if (!renderer) return 1;
  const double s = renderer->get_scaleX();
  return s > 0 ? 1 : (s < 0 ? -1 : 0);
}

int32_t BaseObject::getDX() { return renderer ? -getFacing() : 1; }

int32_t BaseObject::getOffsetY(const rt::Dynamic& rowArg) {
  rt::Ref<Area> a = getArea();
  if (!a) return 0;
  // A null row means the object's own; callers can pass another row to ask about a different
  // height.
  const int32_t row = rowArg.isNull() ? get_tile_y() : rowArg.toInt();
  const int32_t cellX = get_tile_x() * TILE;
  rectangle->setTo(cellX, row * TILE, TILE, TILE);
  return a->getStandingOffset(rectangle);
}

// ---- overlap ----

namespace {

rt::Ref<platform::geom::Rectangle> queryRect(BaseObject& o, int32_t inflate) {
  rt::Ref<platform::geom::Rectangle> r = o.getBounds();
  // Grows the object's cached bounds in place: 16 x 16 at (32, 48) with inflate 4 becomes 24 x 24
  // at (28, 44). The growth lasts until the next `getBounds` call on the same object.
  if (inflate > 0) r->setTo(r->x - inflate, r->y - inflate, r->width + 2.0 * inflate, r->height + 2.0 * inflate);
  return r;
}

}  // namespace

void BaseObject::getOverlap(const rt::Dynamic& onObject, const rt::Dynamic& onTile, double threshold,
                            int32_t inflate) {
  rt::Ref<Area> a = getArea();
  if (!a) return;
  a->objects->getObjects(
      *queryRect(*this, inflate),
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& r) {
        // The callback's answer is handed to the index as its result; a missing callback counts as
        // false.
        return onObject.isNull() ? false : truthy(rt::callFunction(onObject, {rt::Dynamic(b), rt::Dynamic(r)}));
      },
      [&](int32_t x, int32_t y) {
        return onTile.isNull() ? false : truthy(rt::callFunction(onTile, {rt::Dynamic(x), rt::Dynamic(y)}));
      },
      threshold);
}

namespace {

// Collects, once each, the items of `index` that meet `rect` and pass the
// script filter (and, when `hitboxes` is set, whose hitbox meets the pass's
// rectangle); `onTile` sees the covered cells first.
rt::Ref<rt::DynArray> collectOverlaps(orvex::pack::AABBObjectList& index, const platform::geom::Rectangle& rect,
                                      const rt::Dynamic& filter, const rt::Dynamic& onTile, double threshold,
                                      bool hitboxes) {
  auto list = rt::make<rt::DynArray>();
  index.getObjects(
      rect,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& r) {
        // The filter runs before the duplicate check, so it can see an item more than once and
        // should not count its calls.
        if (!filter.isNull() && !truthy(rt::callFunction(filter, {rt::Dynamic(b)}))) return false;
        // Compares by identity over the whole list, so the cost grows with the number of items
        // already found.
        for (int32_t i = 0; i < list->length(); ++i)
          if (list->get(i).object() == b.get()) return false;
        if (hitboxes) {
          auto o = rt::as<mining::world::Object>(b);
          // An object of another kind in the layer (a script's) answers by name, if at all.
          rt::Ref<platform::geom::Rectangle> h =
              o ? o->getHitbox(true)
                : rt::ByName::callScript(rt::Dynamic(b), rt::Atom("getHitbox"), {rt::Dynamic(true)})
                      .as<platform::geom::Rectangle>();
          // A miss is not recorded, so an item reported again with another rectangle can still be
          // accepted.
          if (!h || !r || !h->intersects(*r)) return false;
        }
        list->push(rt::Dynamic(b));
        return false;
      },
      [&](int32_t x, int32_t y) {
        return onTile.isNull() ? false : truthy(rt::callFunction(onTile, {rt::Dynamic(x), rt::Dynamic(y)}));
      },
      threshold);
  return list;
}

}  // namespace

rt::Ref<rt::DynArray> BaseObject::getOverlappingObjects(const rt::Dynamic& filter, const rt::Dynamic& onTile,
                                                         double threshold, int32_t inflate, bool hitbox) {
  rt::Ref<Area> a = getArea();
  // Without an area the result is an empty array, never null, so callers can loop over it
  // directly.
  if (!a) return rt::make<rt::DynArray>();
  // The object itself is not left out here, unlike in `hasOverlap`; a caller that does not want it
  // must reject it in the filter.
  return collectOverlaps(*a->objects, *queryRect(*this, inflate), filter, onTile, threshold, hitbox);
}

rt::Ref<rt::DynArray> BaseObject::getOverlappingStructure(const rt::Dynamic& filter, const rt::Dynamic& onTile,
                                                           double threshold) {
  rt::Ref<Area> a = getArea();
  if (!a) return rt::make<rt::DynArray>();
  // Structures are matched by bounds alone, without growth or hitbox test.
  return collectOverlaps(*a->structures, *getBounds(), filter, onTile, threshold, false);
}

bool BaseObject::hasOverlap(int32_t layer) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  bool found = false;
  a->objects->getObjects(
      *getBounds(),
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        if (b.get() == this) return false;
        // -1 accepts any layer. Objects of a foreign kind are asked for their layer by name.
        if (layer != -1) {
          auto o = rt::as<mining::world::Object>(b);
          if (o ? o->getLayer() != layer
                : rt::ByName::callScript(rt::Dynamic(b), rt::Atom("getLayer")).toInt() != layer)
            return false;
        }
        found = true;
        // One match settles the answer, so this is the only path that returns true to the index.
        return true;
      },
      nullptr, 0.5);
  return found;
}

RT_REGISTER(BaseObject, "com.tamsinvoll.mining.world.BaseObject", orvex::pack::Boundable)
void BaseObject::__reflect(rt::ClassBuilder<BaseObject>& b) {
  // Properties with a null setter are read-only for scripts. The `rt::opt` values cover the
  // trailing parameters in order, so a parameter added at the end needs its own entry.
  b.ctor<int32_t, int32_t>()
      .property("area", &BaseObject::get_area, &BaseObject::set_area)
      .field("xPos", &BaseObject::xPos)
      .field("yTile", &BaseObject::yTile)
      .field("_width", &BaseObject::_width)
      .field("_height", &BaseObject::_height)
      .property("darkness", &BaseObject::get_darkness, &BaseObject::set_darkness)
      .field("renderer", &BaseObject::renderer)
      .property("alpha", &BaseObject::get_alpha, &BaseObject::set_alpha)
      .property("tile_x", &BaseObject::get_tile_x, nullptr)
      .property("tile_y", &BaseObject::get_tile_y, nullptr)
      .property("tile_right", &BaseObject::get_tile_right, nullptr)
      .staticField("rectangle", &BaseObject::rectangle)
      .method("getBounds", &BaseObject::getBounds)
      .method("intersects", &BaseObject::intersects)
      .method("createRenderer", &BaseObject::createRenderer)
      .method("addedToArea", &BaseObject::addedToArea)
      .method("removedFromArea", &BaseObject::removedFromArea)
      .method("changePosition", &BaseObject::changePosition)
      .method("onPositionChanged", &BaseObject::onPositionChanged)
      .method("isPlayer", &BaseObject::isPlayer, rt::opt(false))
      .method("canSave", &BaseObject::canSave)
      .method("updateTint", &BaseObject::updateTint)
      .method("moveRenderer", &BaseObject::moveRenderer, rt::opt(false))
      .method("setTile", &BaseObject::setTile, rt::opt(rt::Ref<rt::Function>()))
      .method("onFlip", &BaseObject::onFlip)
      .method("addToArea", &BaseObject::addToArea)
      .method("removeFromArea", &BaseObject::removeFromArea)
      .method("setPosition", &BaseObject::setPosition, rt::opt(false))
      .method("updatePosition", &BaseObject::updatePosition)
      .method("moveTo", &BaseObject::moveTo, rt::opt(rt::Ref<rt::Function>()))
      .method("getRenderer", &BaseObject::getRenderer)
      .method("updateRenderer", &BaseObject::updateRenderer)
      .method("updateRendererPos", &BaseObject::updateRendererPos, rt::opt(false))
      .method("updateRendererLoop", &BaseObject::updateRendererLoop)
      .method("getIndex", &BaseObject::getIndex)
      .method("getFacing", &BaseObject::getFacing)
      .method("getDX", &BaseObject::getDX)
      .method("set_darkness", &BaseObject::set_darkness)
      .method("resetTint", &BaseObject::resetTint)
      .method("getOffsetY", &BaseObject::getOffsetY, rt::opt(rt::Dynamic()))
      .method("yTop", &BaseObject::yTop)
      .method("getCenterX", &BaseObject::getCenterX)
      .method("getCenterY", &BaseObject::getCenterY)
      .method("getTileCenterX", &BaseObject::getTileCenterX)
      .method("getTileCenterY", &BaseObject::getTileCenterY)
      .method("_getBounds", &BaseObject::_getBounds)
      .method("getOverlap", &BaseObject::getOverlap, rt::opt(0.5), rt::opt(0))
      .method("getOverlappingObjects", &BaseObject::getOverlappingObjects, rt::opt(0.5), rt::opt(0), rt::opt(true))
      .method("getOverlappingStructure", &BaseObject::getOverlappingStructure, rt::opt(0.5))
      .method("hasOverlap", &BaseObject::hasOverlap, rt::opt(-1));
}

}  // namespace mining::world
