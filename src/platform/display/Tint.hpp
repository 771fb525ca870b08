#pragma once
// A colour transform as plain numbers (red, green, blue, alpha multipliers
// and offsets), for the display list's own colour state and its
// concatenation down the tree. Same rule as geom::ColorTransform: a channel
// v becomes v * multiplier + offset, offsets in 0..255 units.

#include "platform/geom/ColorTransform.hpp"

namespace platform::display {

struct Tint {
  double rm = 1, gm = 1, bm = 1, am = 1;
  double ro = 0, go = 0, bo = 0, ao = 0;

  static Tint of(const geom::ColorTransform& t) {
    return Tint{t.redMultiplier, t.greenMultiplier, t.blueMultiplier, t.alphaMultiplier,
                t.redOffset,     t.greenOffset,     t.blueOffset,     t.alphaOffset};
  }
  rt::Ref<geom::ColorTransform> toColorTransform() const {
    return rt::make<geom::ColorTransform>(rm, gm, bm, am, ro, go, bo, ao);
  }
  // What a child with tint `inner` shows inside a parent with this tint:
  // the inner transform first, then this one.
  Tint then(const Tint& outer) const {
    return Tint{rm * outer.rm,           gm * outer.gm,           bm * outer.bm,           am * outer.am,
                ro * outer.rm + outer.ro, go * outer.gm + outer.go, bo * outer.bm + outer.bo, ao * outer.am + outer.ao};
  }
  bool isIdentity() const {
    return rm == 1 && gm == 1 && bm == 1 && am == 1 && ro == 0 && go == 0 && bo == 0 && ao == 0;
  }
};

// The colour transform that changes nothing.
inline constexpr Tint kIdentityTint{};

}  // namespace platform::display
