#pragma once
// The base of everything in the display list: a position, scale, rotation,
// alpha, colour transform, visibility and blend mode relative to its parent,
// and the events of the list.
//
// Geometry. The local transform is scale, then rotation (degrees, positive
// turns +x toward +y), then translation to (x, y): the matrix
// (sx cos r, sx sin r, -sy sin r, sy cos r, x, y). A negative scale mirrors
// along that axis and reads back as set; rotation reads back as set (it is
// not wrapped into -180..180). The world transform is the local transform
// followed by the parent's world transform. It is cached: every setter of
// the transform marks the object and its descendants stale (an object that
// is stale has stale descendants, so the marking stops early), and the next
// read recomputes only the stale part of the path from the root. Alpha,
// colour transform and blend mode are concatenated down the tree the same
// way for the renderer (`__getWorldAlpha`, `__getWorldTint`,
// `__getWorldBlendMode`).
//
// The setters are virtual (subclasses override them to see every write) and
// are what scripts reach through the reflected properties, so a script write
// runs the override. `transform.colorTransform` hands out a copy; assigning
// one applies it. `alpha` is its own property, not the colour transform's
// alpha multiplier; the renderer multiplies both.
//
// Events. Events that bubble (mouse, keyboard, focus, text input) go through
// a capture phase from the stage down to the parent, the target, and a
// bubbling phase back up to the stage; stopPropagation ends the journey
// after the current object's listeners, stopImmediatePropagation at once.
// Events that do not bubble are delivered at the target only (no capture
// phase). "addedToStage"/"removedFromStage" follow the rule described in
// DisplayObjectContainer.hpp. A display object with an "enterFrame" listener
// of its own is registered for the stage's frame broadcast
// (Stage::broadcastEnterFrame), on the stage or not.
//
// Memory. An area shows thousands of display objects, so their size counts:
// what only some objects use lives in a side record made on first use (the
// colour transforms, own and concatenated: only an object with a tint, or
// under a tinted ancestor, has one), and counts are 32 bits.
//
// Rendering. The renderer walks the list through `__renderGL`: the base
// draws the object's own content through the installed `__contentRenderer`
// (graphics, bitmap); containers then draw their visible children in order,
// index 0 first. Objects that draw themselves override `__renderGL`. Without
// a renderer (tests, headless logic) nothing is drawn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Affine.hpp"
#include "platform/display/Bounds.hpp"
#include "platform/display/Tint.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/String.hpp"

namespace platform::render {
class RenderSession;
}

namespace platform::display {

class ChildList;

class DisplayObjectContainer;
class Graphics;
class Stage;
class Transform;

class DisplayObject : public rt::EventDispatcher {
 public:
  RT_CLASS(DisplayObject)

  DisplayObject();
  ~DisplayObject() override;

  // --- local placement ---------------------------------------------------------
  double get_x() const { return x_; }
  virtual double set_x(double v);
  double get_y() const { return y_; }
  virtual double set_y(double v);
  double get_scaleX() const { return scaleX_; }
  virtual double set_scaleX(double v);
  double get_scaleY() const { return scaleY_; }
  virtual double set_scaleY(double v);
  double get_rotation() const { return rotation_; }
  virtual double set_rotation(double degrees);

  // --- appearance --------------------------------------------------------------
  double get_alpha() const { return alpha_; }
  virtual double set_alpha(double v);
  bool get_visible() const { return visible_; }
  virtual bool set_visible(bool v);
  int32_t get_blendMode() const { return blendMode_; }
  virtual int32_t set_blendMode(int32_t mode);
  rt::String get_name() const { return name_; }
  virtual rt::String set_name(rt::String v);

  // The colour transform, as a new copy; changing the copy changes nothing.
  rt::Ref<geom::ColorTransform> getColorTransform() const { return colorTint().toColorTransform(); }
  // Applies a colour transform (its values are copied).
  virtual void setColorTransform(const geom::ColorTransform& ct);
  const Tint& colorTint() const { return tints_ ? tints_->own : kIdentityTint; }

  // A Transform object bound to this object (matrix and colour transform,
  // local and concatenated). Assigning one copies its matrix and colour
  // transform onto this object.
  rt::Ref<Transform> get_transform();
  virtual rt::Ref<Transform> set_transform(const rt::Ref<Transform>& t);

  // The local transform as a matrix, and setting it: the matrix is split
  // into x, y, scale and rotation through the setters (skew is lost).
  Affine localMatrix() const;
  void setLocalMatrix(const Affine& m);

  // --- size and bounds -----------------------------------------------------------
  // Width and height of the bounds in the parent's coordinates (content of
  // the object and all its descendants). Setting one rescales the object so
  // that its unrotated content has that size; an empty object ignores it.
  virtual double get_width();
  virtual double set_width(double v);
  virtual double get_height();
  virtual double set_height(double v);
  // Bounds of this object and its descendants in the coordinates of
  // `target` (null: this object's own). An object without content gives a
  // rectangle of size 0 at its origin.
  rt::Ref<geom::Rectangle> getBounds(const rt::Ref<DisplayObject>& target);
  // Whether the stage point (x, y) lies within the object's bounds
  // (shapeFlag false) or on drawn content of it or a visible descendant
  // (shapeFlag true).
  bool hitTestPoint(double x, double y, bool shapeFlag = false);

  // --- coordinates -------------------------------------------------------------
  rt::Ref<geom::Point> localToGlobal(const rt::Ref<geom::Point>& p);
  rt::Ref<geom::Point> globalToLocal(const rt::Ref<geom::Point>& p);
  // The pointer in local coordinates (0 off the stage).
  double get_mouseX();
  double get_mouseY();

  // --- place in the list -------------------------------------------------------
  rt::Ref<DisplayObjectContainer> get_parent() const;
  // The stage this object is on, null when it is not on one.
  rt::Ref<Stage> get_stage() const;
  DisplayObjectContainer* parentRaw() const noexcept { return parent_; }
  Stage* stageRaw() const noexcept { return stage_; }

  // --- events ------------------------------------------------------------------
  bool dispatchEvent(const rt::Ref<rt::Event>& e) override;
  void addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture = false,
                        int priority = 0, bool useWeakReference = false) override;
  void removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener,
                           bool useCapture = false) override;

  // --- renderer face -----------------------------------------------------------
  // World transform (local, then every ancestor's), cached.
  const Affine& __getWorldTransform() {
    if (worldDirty_) refreshRun(this, false);
    return world_;
  }
  // A new matrix holding the world transform.
  rt::Ref<geom::Matrix> __getWorldMatrix() { return __getWorldTransform().toMatrix(); }
  // Product of the alphas from the root down to this object.
  double __getWorldAlpha();
  // The colour transforms from the root down to this object, combined.
  const Tint& __getWorldTint();
  // The blend mode in effect: this object's, or the nearest ancestor's that
  // is not NORMAL (NORMAL when there is none).
  int32_t __getWorldBlendMode();
  // The graphics this object draws, null when it has none.
  virtual Graphics* __getGraphics() { return nullptr; }
  // Draws this object (see the top of this file).
  virtual void __renderGL(render::RenderSession& rs);
  using ContentRenderer = void (*)(render::RenderSession&, DisplayObject&);
  // Installed by the renderer; null draws nothing.
  static ContentRenderer __contentRenderer;

  // --- content hooks -------------------------------------------------------------
  // Bounds of the object's own content (not its children) in its own
  // coordinates; nothing by default.
  virtual void __getOwnBounds(Bounds& out);
  // Whether the local point lies on the object's own content.
  virtual bool __hitTestOwn(double localX, double localY, bool shapeFlag);
  // Adds the bounds of this object and its descendants, mapped by m (from
  // this object's coordinates to the target's).
  void __collectBounds(const Affine& m, Bounds& out);
  // Whether the local point lies on content of this object or of a visible
  // descendant.
  bool __hitTestShape(double localX, double localY);

  // Stage membership as last announced to this object by "addedToStage" /
  // "removedFromStage".
  bool __announcedOnStage() const noexcept { return announcedOnStage_; }
  // How many objects of this object's subtree (itself included) have had an
  // "addedToStage" or "removedFromStage" listener since they last had none
  // (see the telling passes in DisplayObjectContainer.hpp).
  int32_t __stageEarsBelow() const noexcept { return earsBelow_; }

  // The looping areas' wrap keeps, per sprite, the horizontal extent of its
  // bounds in its own coordinates grown by 128 pixels each side, measured the
  // first time the sprite is wrapped and never refreshed.
  bool __loopBoundsSet = false;
  double __loopLeft = 0;
  double __loopRight = 0;

 protected:
  // Marks the world transform (appearance) of this object and its
  // descendants stale.
  void __invalidateTransform();
  void __invalidateAppearance();

 private:
  // Stores a placement value and invalidates the cached transforms on change.
  double setPlacement(double& field, double v);
  friend class DisplayObjectContainer;
  friend class Stage;

  void updateWorld();
  void updateAppearance();
  // Keeps `stageEars_` (and the counts of this object and its ancestors)
  // in line after a listener of `type` was added or removed.
  void noteStageListener(rt::Atom type, bool added);
  // Adds `n` to the count of this object and each of its ancestors.
  void addEarsUp(int32_t n);
  // Recomputes the stale run of world transforms (or appearances) from
  // `self` up to the first fresh ancestor.
  static void refreshRun(DisplayObject* self, bool appearance);

  // The colour transforms of an object that has one, or whose ancestors
  // have one: its own, and the combination down from the root. Most objects
  // have neither (both the identity), and carry no record for them.
  struct Tints {
    Tint own;
    Tint world;
  };

  DisplayObjectContainer* parent_ = nullptr;  // weak: the parent clears it when it goes
  Stage* stage_ = nullptr;                    // kept for the whole subtree by the container
  ChildList* kids_ = nullptr;  // the children, for containers

  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, cos_ = 1, sin_ = 0;
  double alpha_ = 1;
  std::unique_ptr<Tints> tints_;  // null: both the identity
  rt::String name_;
  int32_t blendMode_;
  int32_t worldBlend_;
  // The objects of this subtree with stageEars_ set: a telling pass skips
  // the objects of a subtree where it is 0 (nobody there can hear it) and
  // only brings what they were last told in line.
  int32_t earsBelow_ = 0;
  // Its place in the stage's frame registry, while registered.
  uint32_t enterFrameSlot_ = 0;
  bool visible_ = true;

  bool worldDirty_ = true;
  bool appearanceDirty_ = true;
  bool announcedOnStage_ = false;
  bool enterFrameRegistered_ = false;
  bool isStage_ = false;  // set by the Stage constructor: asked of every child added
  // Whether this object has had an "addedToStage" or "removedFromStage"
  // listener (of either phase) since it last had none of them. Set by every
  // add of such a listener, cleared by the remove that leaves none (a
  // removeAllListeners leaves it set: it may only overstate).
  bool stageEars_ = false;

  Affine world_;
  double worldAlpha_ = 1;
};

}  // namespace platform::display
