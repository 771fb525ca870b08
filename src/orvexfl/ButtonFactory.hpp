#pragma once
// The factory of button backgrounds and hover highlights (interface; class
// record "com.tamsinvoll.orvexfl.ButtonFactory"). The application keeps the
// active one in Application.button_factory; the GUI toolkit's buttons ask it.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"

namespace orvexfl {

class ButtonFactory {
 public:
  virtual ~ButtonFactory() = default;

  // Height of a button when the caller gives none.
  virtual double defaultHeight() = 0;
  // Background / hover drawable of a button of w x h; h < 0 asks for the default height.
  virtual rt::Ref<rt::Object> createBG(double w, double h) = 0;
  virtual rt::Ref<rt::Object> createHover(double w, double h) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ButtonFactory>& b);
};

}  // namespace orvexfl
