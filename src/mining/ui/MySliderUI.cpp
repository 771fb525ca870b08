/*
 * Makes a horizontal slider's track and knob by giving the scroll bar skin's strips a quarter
 * turn.
 */
#include "mining/ui/MySliderUI.hpp"

namespace mining::ui {

rt::Ref<platform::display::DisplayObject> MySliderUI::createBar(double width) {
  rt::Ref<platform::display::DisplayObject> bar = ui->createScrollbar(width);
  bar->set_rotation(90);
  // The turn is about the strip's origin and takes (x, y) to (-y, x): a strip 200 long then lies
  // from x -200 to 0, and adding the width brings it to 0 to 200.
  bar->set_x(width);
  return bar;
}

rt::Ref<platform::display::DisplayObject> MySliderUI::createKnob() {
  rt::Ref<platform::display::DisplayObject> knob = ui->createKnob();
  ui->setKnobHeight(knob, getKnobWidth());
  knob->set_rotation(90);
  knob->set_x(getKnobWidth());
  return knob;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MySliderUI, "com.tamsinvoll.mining.ui.MySliderUI", rt::Object)
void mining::ui::MySliderUI::__reflect(rt::ClassBuilder<MySliderUI>& b) {
  using S = MySliderUI;
  b.ctor<rt::Ref<mining::ui::ScrollbarUI>>()
      .implements(controls::SliderUI::__staticClass())
      .field("ui", &S::ui)
      .method("getHeight", &S::getHeight)
      .method("getKnobWidth", &S::getKnobWidth)
      .method("createBar", &S::createBar)
      .method("createKnob", &S::createKnob);
}
