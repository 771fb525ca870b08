// What a child drawn over an object's sprite (the health bar, the name tag)
// last placed itself from, and where it put itself. Such a child cancels its
// renderer's scale and facing on every stage frame; a frame whose inputs and
// child are all as the last placing left them would write the very same
// values, so the child skips it. The check reads without holding anything:
// it runs for every bar and tag on every frame.
#pragma once

#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::renderer {

class OverSpritePlacing {
 public:
  // Records what a placing reads: the object's renderer and its scale, the
  // object's size and hitbox, the child's offsets and the screen factor k.
  void recordInputs(const world::Object& o, const platform::display::DisplayObject& r, double offX, double offY,
                    double k = 1) {
    p_ = Placed();
    p_.k = k;
    p_.renderer = &r;
    p_.rendererScaleX = r.get_scaleX();
    p_.rendererScaleY = r.get_scaleY();
    p_.width = o._width;
    p_.height = o._height;
    if (const platform::geom::Rectangle* hb = hitboxOf(o)) {
      p_.hitbox = hb;
      p_.hitX = hb->x;
      p_.hitY = hb->y;
      p_.hitWidth = hb->width;
    }
    p_.offX = offX;
    p_.offY = offY;
  }
  // Records where the placing put the child; from now on unchanged() may
  // answer true.
  void recordPlace(const platform::display::DisplayObject& child) {
    p_.scaleX = child.get_scaleX();
    p_.scaleY = child.get_scaleY();
    p_.x = child.get_x();
    p_.y = child.get_y();
    placed_ = true;
  }
  // A placing that did not finish (no renderer, a scale to cancel of zero):
  // the next frame places again.
  void forget() { placed_ = false; }
  // True when placing the child again from `o` would write what it holds.
  bool unchanged(const world::Object& o, double offX, double offY, const platform::display::DisplayObject& child,
                 double k = 1) const {
    if (!placed_) return false;
    const platform::display::DisplayObject* r = o.renderer.get();
    const platform::geom::Rectangle* hb = hitboxOf(o);
    return r == p_.renderer && r->get_scaleX() == p_.rendererScaleX && r->get_scaleY() == p_.rendererScaleY &&
           o._width == p_.width && o._height == p_.height && hb == p_.hitbox &&
           (!hb || (hb->x == p_.hitX && hb->y == p_.hitY && hb->width == p_.hitWidth)) && offX == p_.offX &&
           offY == p_.offY && child.get_scaleX() == p_.scaleX && child.get_scaleY() == p_.scaleY &&
           child.get_x() == p_.x && child.get_y() == p_.y && k == p_.k;
  }

 private:
  static const platform::geom::Rectangle* hitboxOf(const world::Object& o) {
    return o.info ? o.info->hitbox.get() : nullptr;
  }
  struct Placed {
    const void* renderer = nullptr;
    const void* hitbox = nullptr;
    double k = 1, rendererScaleX = 0, rendererScaleY = 0, width = 0, height = 0;
    double hitX = 0, hitY = 0, hitWidth = 0, offX = 0, offY = 0;
    double scaleX = 0, scaleY = 0, x = 0, y = 0;
  };
  Placed p_;
  bool placed_ = false;
};

}  // namespace mining::renderer
