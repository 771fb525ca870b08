/*
 * Keeps each object's placement and appearance, and derives from them its world state, bounds, hit
 * tests and event routes. Setters store a value and mark cached state stale down the subtree; the
 * world getters recompute on demand, from the topmost stale ancestor down to the object asked.
 * Transform and appearance have separate flags, so moving an object never recomputes its alpha,
 * tint or blend mode. Bounds and shape tests instead walk the subtree with local matrices. Adding
 * and removing listeners also keeps the stage's frame registry and the per-subtree listener counts
 * in step.
 */
#include "platform/display/DisplayObject.hpp"

#include <cmath>
#include <utility>

#include "platform/display/BlendMode.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Transform.hpp"
#include "runtime/Throw.hpp"

namespace platform::display {

DisplayObject::ContentRenderer DisplayObject::__contentRenderer = nullptr;

DisplayObject::DisplayObject() : blendMode_(BlendMode::NORMAL), worldBlend_(BlendMode::NORMAL) {}

DisplayObject::~DisplayObject() {
  // An object destroyed while still listening gets no removeEventListener call, so it has to leave
  // the frame registry here.
  if (enterFrameRegistered_) Stage::__unregisterEnterFrame(*this);
}

// --- placement -------------------------------------------------------------------

double DisplayObject::setPlacement(double& field, double v) {
  // Writing the value already held leaves the caches fresh. NaN never equals itself, so writing
  // NaN invalidates each time.
  if (field != v) {
    field = v;
    __invalidateTransform();
  }
  return field;
}

double DisplayObject::set_x(double v) { return setPlacement(x_, v); }

double DisplayObject::set_y(double v) { return setPlacement(y_, v); }

double DisplayObject::set_scaleX(double v) { return setPlacement(scaleX_, v); }

double DisplayObject::set_scaleY(double v) { return setPlacement(scaleY_, v); }

double DisplayObject::set_rotation(double degrees) {
  if (rotation_ == degrees) return rotation_;
  rotation_ = degrees;
  // Quarter turns are exact, so a rotated object lands on whole pixels.
  double r = std::fmod(degrees, 360.0);
  // fmod keeps the sign of its first argument: -90 stays -90 and becomes 270 here, which takes the
  // exact branch, as 450 does by way of 90. std::cos of a quarter turn would give a tiny nonzero
  // number instead of 0.
  if (r < 0) r += 360.0;
  if (r == 0) {
    cos_ = 1, sin_ = 0;
  } else if (r == 90) {
    cos_ = 0, sin_ = 1;
  } else if (r == 180) {
    cos_ = -1, sin_ = 0;
  } else if (r == 270) {
    cos_ = 0, sin_ = -1;
  } else {
    const double rad = degrees * (M_PI / 180.0);
    cos_ = std::cos(rad);
    sin_ = std::sin(rad);
  }
  __invalidateTransform();
  return rotation_;
}

Affine DisplayObject::localMatrix() const {
  // With scaleX 2, scaleY 1 and rotation 90 the first four values are 0, 2, -1, 0: the local point
  // (1, 0) lands 2 below the object's origin.
  return Affine{cos_ * scaleX_, sin_ * scaleX_, -sin_ * scaleY_, cos_ * scaleY_, x_, y_};
}

void DisplayObject::setLocalMatrix(const Affine& m) {
  const double sx = std::sqrt(m.a * m.a + m.b * m.b);
  double sy = std::sqrt(m.c * m.c + m.d * m.d);
  // Lengths carry no sign, so a mirror shows only in a negative determinant and is put on scaleY.
  // An object with scaleX -1 and no rotation therefore comes back as scaleX 1, scaleY -1 and a
  // half turn, which is the same matrix.
  if (m.a * m.d - m.b * m.c < 0) sy = -sy;
  const double rot = sx == 0 ? 0.0 : std::atan2(m.b, m.a) * (180.0 / M_PI);
  // After the first setter that changes something, the later ones find worldDirty_ set and stop
  // marking at once, unless an override reads the world transform in between.
  set_x(m.tx);
  set_y(m.ty);
  set_rotation(rot);
  set_scaleX(sx);
  set_scaleY(sy);
}

// --- appearance --------------------------------------------------------------------

double DisplayObject::set_alpha(double v) {
  if (alpha_ != v) {
    alpha_ = v;
    __invalidateAppearance();
  }
  return alpha_;
}

bool DisplayObject::set_visible(bool v) {
  // Visibility is no part of the cached appearance, so nothing is invalidated; the hit test reads
  // the flag directly.
  visible_ = v;
  return visible_;
}

int32_t DisplayObject::set_blendMode(int32_t mode) {
  if (blendMode_ != mode) {
    blendMode_ = mode;
    __invalidateAppearance();
  }
  return blendMode_;
}

rt::String DisplayObject::set_name(rt::String v) {
  name_ = std::move(v);
  return name_;
}

void DisplayObject::setColorTransform(const geom::ColorTransform& ct) {
  const Tint t = Tint::of(ct);
  // A record, once made, stays even if the tint goes back to the identity. In a new one the world
  // tint is only a placeholder until updateAppearance fills it, which the invalidation below
  // brings about.
  if (tints_)
    tints_->own = t;
  else if (!t.isIdentity())
    tints_ = std::make_unique<Tints>(Tints{t, kIdentityTint});
  __invalidateAppearance();
}

rt::Ref<Transform> DisplayObject::get_transform() { return rt::make<Transform>(rt::Ref<DisplayObject>(this)); }

rt::Ref<Transform> DisplayObject::set_transform(const rt::Ref<Transform>& t) {
  // Both parts are read before either is written, so a Transform bound to this same object is not
  // read halfway through the change.
  rt::Ref<geom::Matrix> m = t->get_matrix();
  rt::Ref<geom::ColorTransform> ct = t->get_colorTransform();
  setLocalMatrix(Affine::of(*m));
  setColorTransform(*ct);
  return t;
}

// --- cached world state -----------------------------------------------------------

void DisplayObject::__invalidateTransform() {
  if (worldDirty_) return;  // stale already, and so is everything below it
  worldDirty_ = true;
  if (!kids_ || kids_->empty()) return;
  // An explicit stack keeps a deep tree from using up the call stack.
  std::vector<DisplayObject*> stack;
  for (const auto& k : *kids_) stack.push_back(k.get());
  while (!stack.empty()) {
    DisplayObject* o = stack.back();
    stack.pop_back();
    // A stale child has only stale descendants, so its whole branch can be skipped. This holds
    // only as long as no object is made fresh under a stale parent, which refreshRun ensures by
    // updating from the top.
    if (o->worldDirty_) continue;
    o->worldDirty_ = true;
    if (o->kids_)
      for (const auto& k : *o->kids_) stack.push_back(k.get());
  }
}

// Works as __invalidateTransform does, on the one flag that alpha, tint and blend mode share.
void DisplayObject::__invalidateAppearance() {
  if (appearanceDirty_) return;
  appearanceDirty_ = true;
  if (!kids_ || kids_->empty()) return;
  std::vector<DisplayObject*> stack;
  for (const auto& k : *kids_) stack.push_back(k.get());
  while (!stack.empty()) {
    DisplayObject* o = stack.back();
    stack.pop_back();
    if (o->appearanceDirty_) continue;
    o->appearanceDirty_ = true;
    if (o->kids_)
      for (const auto& k : *o->kids_) stack.push_back(k.get());
  }
}

void DisplayObject::updateWorld() {
  const Affine local = localMatrix();
  // Reads the parent's cache without checking it, so the parent must be fresh already. The local
  // matrix comes first; swapping the two would apply the parent's placement before the object's
  // own.
  world_ = parent_ ? local.then(parent_->world_) : local;
  worldDirty_ = false;
}

void DisplayObject::updateAppearance() {
  // Without a tint of its own under an untinted parent, the world tint is
  // the identity, which the missing record stands for.
  const Tint* outer = parent_ && parent_->tints_ ? &parent_->tints_->world : nullptr;
  // Children look only at their direct parent's record, so an object with no tint of its own still
  // needs one to pass an ancestor's tint further down.
  if (outer && !tints_ && !outer->isIdentity()) tints_ = std::make_unique<Tints>();
  if (parent_) {
    worldAlpha_ = alpha_ * parent_->worldAlpha_;
    // The parent's worldBlend_ already holds the nearest mode above that is not NORMAL, so one
    // step up is enough.
    worldBlend_ = blendMode_ != BlendMode::NORMAL ? blendMode_ : parent_->worldBlend_;
  } else {
    worldAlpha_ = alpha_;
    worldBlend_ = blendMode_;
  }
  if (tints_) tints_->world = outer ? tints_->own.then(*outer) : tints_->own;
  appearanceDirty_ = false;
}

// Callers check first that `self` is stale; here it is updated in any case.
void DisplayObject::refreshRun(DisplayObject* self, bool appearance) {
  // The stale objects on the way up form an unbroken run from `self` (a
  // stale object has stale descendants); recompute it from the top.
  auto stale = [appearance](DisplayObject* p) { return appearance ? p->appearanceDirty_ : p->worldDirty_; };
  auto update = [appearance](DisplayObject* p) { appearance ? p->updateAppearance() : p->updateWorld(); };
  if (!self->parent_ || !stale(self->parent_)) {  // the usual case in a walk from the top
    update(self);
    return;
  }
  // Holds the nearest 32 stale objects without allocating. With 40 stale, `run` takes `self` and
  // the 31 above it and `more` the top 8; `more` is then worked off from its end, and `run` after
  // it, so each update finds its parent finished.
  DisplayObject* run[32];
  size_t n = 0;
  DisplayObject* p = self;
  for (; p && stale(p) && n < 32; p = p->parent_) run[n++] = p;
  if (p && stale(p)) {  // a deep run: finish the part above first
    std::vector<DisplayObject*> more;
    for (; p && stale(p); p = p->parent_) more.push_back(p);
    for (size_t i = more.size(); i-- > 0;) update(more[i]);
  }
  while (n > 0) update(run[--n]);
}

double DisplayObject::__getWorldAlpha() {
  if (appearanceDirty_) refreshRun(this, true);
  return worldAlpha_;
}

const Tint& DisplayObject::__getWorldTint() {
  // Called for its refresh alone: the one appearance flag covers the tint too, and the record may
  // only come into being during that refresh.
  __getWorldAlpha();
  return tints_ ? tints_->world : kIdentityTint;
}

int32_t DisplayObject::__getWorldBlendMode() {
  __getWorldAlpha();
  return worldBlend_;
}

// --- bounds, hits, coordinates -------------------------------------------------------

void DisplayObject::__getOwnBounds(Bounds&) {}

bool DisplayObject::__hitTestOwn(double, double, bool) { return false; }

void DisplayObject::__collectBounds(const Affine& m, Bounds& out) {
  Bounds own;
  __getOwnBounds(own);
  out.addTransformed(own, m);
  if (kids_)
    for (size_t i = 0; i < kids_->size(); ++i) {
      // Hidden children count toward the bounds, unlike in __hitTestShape.
      DisplayObject& k = *(*kids_)[i];
      // Passing the full matrix down means each object's own box is mapped once, straight to the
      // target. Boxing the result at each level and mapping that box again would inflate the
      // bounds of rotated content.
      k.__collectBounds(k.localMatrix().then(m), out);
    }
}

bool DisplayObject::__hitTestShape(double lx, double ly) {
  if (__hitTestOwn(lx, ly, true)) return true;
  if (!kids_) return false;
  for (size_t i = kids_->size(); i-- > 0;) {
    DisplayObject& k = *(*kids_)[i];
    // A hidden child hides its whole subtree from the test. The object the test starts from is not
    // asked whether it is visible.
    if (!k.visible_) continue;
    const Affine inv = k.localMatrix().inverse();
    if (k.__hitTestShape(inv.mapX(lx, ly), inv.mapY(lx, ly))) return true;
  }
  return false;
}

double DisplayObject::get_width() {
  Bounds b;
  // The local matrix brings scale and rotation in: content 100 wide and 50 high, turned by 90
  // degrees, has a width of 50.
  __collectBounds(localMatrix(), b);
  return b.width();
}

double DisplayObject::get_height() {
  Bounds b;
  __collectBounds(localMatrix(), b);
  return b.height();
}

double DisplayObject::set_width(double v) {
  Bounds b;
  __collectBounds(Affine{}, b);
  const double w = b.width();
  // `w` is measured without the object's own scale, so the quotient is the complete new scale, not
  // a factor on the old one. Content 50 wide set to 100 gives scaleX 2, or -2 if it was mirrored.
  // A width of 0 would divide by zero and leaves the scale alone.
  if (w > 0) set_scaleX(scaleX_ < 0 ? -v / w : v / w);
  return v;
}

double DisplayObject::set_height(double v) {
  Bounds b;
  __collectBounds(Affine{}, b);
  const double h = b.height();
  if (h > 0) set_scaleY(scaleY_ < 0 ? -v / h : v / h);
  return v;
}

rt::Ref<geom::Rectangle> DisplayObject::getBounds(const rt::Ref<DisplayObject>& target) {
  Affine m;
  if (target && target.get() != this) {
    const Affine mine = __getWorldTransform();
    // Going through world coordinates lets `target` sit anywhere in the same tree, not only above
    // this object.
    m = mine.then(target->__getWorldTransform().inverse());
  }
  Bounds b;
  __collectBounds(m, b);
  // An empty box still has infinite edges, so the object's origin as seen from the target is given
  // instead.
  if (b.empty()) return rt::make<geom::Rectangle>(m.tx, m.ty, 0, 0);
  return b.toRectangle();
}

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) {
  // The point is brought into local coordinates rather than the box into the stage's, so a rotated
  // object is tested against its turned box, not the larger upright one around it.
  const Affine inv = __getWorldTransform().inverse();
  const double lx = inv.mapX(x, y), ly = inv.mapY(x, y);
  if (shapeFlag) return __hitTestShape(lx, ly);
  Bounds b;
  __collectBounds(Affine{}, b);
  return b.contains(lx, ly);
}

rt::Ref<geom::Point> DisplayObject::localToGlobal(const rt::Ref<geom::Point>& p) {
  const geom::Point& q = *p;
  const Affine& w = __getWorldTransform();
  return rt::make<geom::Point>(w.mapX(q.x, q.y), w.mapY(q.x, q.y));
}

rt::Ref<geom::Point> DisplayObject::globalToLocal(const rt::Ref<geom::Point>& p) {
  const geom::Point& q = *p;
  const Affine inv = __getWorldTransform().inverse();
  return rt::make<geom::Point>(inv.mapX(q.x, q.y), inv.mapY(q.x, q.y));
}

double DisplayObject::get_mouseX() {
  if (!stage_) return 0;
  const Affine inv = __getWorldTransform().inverse();
  // Both pointer coordinates are needed, since under rotation they mix: at 90 degrees the local x
  // follows the stage's y.
  return inv.mapX(stage_->get_mouseX(), stage_->get_mouseY());
}

double DisplayObject::get_mouseY() {
  if (!stage_) return 0;
  const Affine inv = __getWorldTransform().inverse();
  return inv.mapY(stage_->get_mouseX(), stage_->get_mouseY());
}

rt::Ref<DisplayObjectContainer> DisplayObject::get_parent() const { return rt::Ref<DisplayObjectContainer>(parent_); }

rt::Ref<Stage> DisplayObject::get_stage() const { return rt::Ref<Stage>(stage_); }

// --- events --------------------------------------------------------------------------

bool DisplayObject::dispatchEvent(const rt::Ref<rt::Event>& e) {
  rt::Event& ev = *e;
  if (!ev.bubbles || !parent_) return EventDispatcher::dispatchEvent(e);
  // The ancestors as they stand now, held for the whole journey.
  std::vector<rt::Ref<DisplayObject>> chain;
  // Runs from the parent at index 0 to the root at the end, so capture reads it backwards and
  // bubbling forwards. Listeners may move or remove objects without changing the route.
  for (DisplayObject* p = parent_; p; p = p->parent_) chain.emplace_back(p);
  rt::Dynamic hold(e);  // keeps the event alive whatever the caller does with its reference
  DispatchScope scope(*this, ev);
  bool go = true;
  for (size_t i = chain.size(); go && i-- > 0;) {
    ev.eventPhase = rt::Event::CAPTURING_PHASE;
    go = chain[i]->__deliver(ev, true);
  }
  if (go) {
    ev.eventPhase = rt::Event::AT_TARGET;
    go = __deliver(ev, false);
  }
  for (size_t i = 0; go && i < chain.size(); ++i) {
    ev.eventPhase = rt::Event::BUBBLING_PHASE;
    go = chain[i]->__deliver(ev, false);
  }
  // Tells whether the default action may go on; stopping the propagation alone does not make it
  // false.
  return !ev.isDefaultPrevented();
}

void DisplayObject::addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture,
                                     int priority, bool useWeakReference) {
  EventDispatcher::addEventListener(type, listener, useCapture, priority, useWeakReference);
  // Only a listener outside the capture phase registers the object, and the flag keeps a second
  // one from registering it twice.
  if (!useCapture && !enterFrameRegistered_ && type == rt::Event::ENTER_FRAME) Stage::__registerEnterFrame(*this);
  noteStageListener(type, true);
}

void DisplayObject::removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener,
                                        bool useCapture) {
  EventDispatcher::removeEventListener(type, listener, useCapture);
  // The base class has removed the listener by now, so hasEventListener tells whether others
  // remain; while one does, the object stays registered.
  if (enterFrameRegistered_ && type == rt::Event::ENTER_FRAME && !hasEventListener(type))
    Stage::__unregisterEnterFrame(*this);
  noteStageListener(type, false);
}

void DisplayObject::noteStageListener(rt::Atom type, bool added) {
  if (type != rt::Event::ADDED_TO_STAGE && type != rt::Event::REMOVED_FROM_STAGE) return;
  if (added) {
    // An object counts once however many such listeners it has, so a second one must not raise the
    // counts again.
    if (stageEars_) return;
    stageEars_ = true;
    addEarsUp(1);
    return;
  }
  // Both event types share the flag, so the last listener of either kind has to be gone before the
  // count is taken back.
  if (!stageEars_ || hasEventListener(rt::Event::ADDED_TO_STAGE) || hasEventListener(rt::Event::REMOVED_FROM_STAGE))
    return;
  stageEars_ = false;
  addEarsUp(-1);
}

void DisplayObject::addEarsUp(int32_t n) {
  // Follows parent_ as it stands now, so moving an object to another parent has to carry its count
  // from the old ancestors to the new.
  for (DisplayObject* p = this; p; p = p->parent_) p->earsBelow_ += n;
}

// --- rendering -----------------------------------------------------------------------

void DisplayObject::__renderGL(render::RenderSession& rs) {
  if (__contentRenderer) __contentRenderer(rs, *this);
}

}  // namespace platform::display

// --- reflection ------------------------------------------------------------------------

RT_REGISTER(platform::display::DisplayObject, "platform.display.DisplayObject", rt::EventDispatcher)
void platform::display::DisplayObject::__reflect(rt::ClassBuilder<DisplayObject>& b) {
  using D = DisplayObject;
  // Pointers to virtual setters reach a subclass's override. A null setter marks a property
  // without write access, and `shapeFlag` may be left out, as it defaults to false.
  b.ctor<>()
      .property("x", &D::get_x, &D::set_x)
      .property("y", &D::get_y, &D::set_y)
      .property("scaleX", &D::get_scaleX, &D::set_scaleX)
      .property("scaleY", &D::get_scaleY, &D::set_scaleY)
      .property("rotation", &D::get_rotation, &D::set_rotation)
      .property("alpha", &D::get_alpha, &D::set_alpha)
      .property("visible", &D::get_visible, &D::set_visible)
      .property("blendMode", &D::get_blendMode, &D::set_blendMode)
      .property("name", &D::get_name, &D::set_name)
      .property("width", &D::get_width, &D::set_width)
      .property("height", &D::get_height, &D::set_height)
      .property("mouseX", &D::get_mouseX, nullptr)
      .property("mouseY", &D::get_mouseY, nullptr)
      .property("parent", &D::get_parent, nullptr)
      .property("stage", &D::get_stage, nullptr)
      .property("transform", &D::get_transform, &D::set_transform)
      .method("get_x", &D::get_x)
      .method("set_x", &D::set_x)
      .method("get_y", &D::get_y)
      .method("set_y", &D::set_y)
      .method("get_scaleX", &D::get_scaleX)
      .method("set_scaleX", &D::set_scaleX)
      .method("get_scaleY", &D::get_scaleY)
      .method("set_scaleY", &D::set_scaleY)
      .method("get_rotation", &D::get_rotation)
      .method("set_rotation", &D::set_rotation)
      .method("get_alpha", &D::get_alpha)
      .method("set_alpha", &D::set_alpha)
      .method("get_visible", &D::get_visible)
      .method("set_visible", &D::set_visible)
      .method("localToGlobal", &D::localToGlobal)
      .method("globalToLocal", &D::globalToLocal)
      .method("getBounds", &D::getBounds)
      .method("hitTestPoint", &D::hitTestPoint, rt::opt(false));
}
