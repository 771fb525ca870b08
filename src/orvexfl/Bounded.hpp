#pragma once
// Something that shows text and can say where it drew it: getRectangle is the
// union of the glyph rectangles of its last drawing, in its own unscaled
// coordinates. Code that places either kind of text (plain or formatted) asks
// through this interface. Class record "com.tamsinvoll.orvexfl.Bounded".

#include "orvex/display/Rectangle2D.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class Bounded {
 public:
  virtual ~Bounded() = default;

  virtual rt::Ref<orvex::display::Rectangle2D> getRectangle() = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Bounded>& b);
};

}  // namespace orvexfl
