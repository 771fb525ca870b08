// The check-box, slider and point rows of OptionRenderer.
#include <algorithm>
#include <cmath>

#include "mining/ui/OptionRenderer.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "controls/SliderUI.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "platform/display/DisplayObject.hpp"

namespace mining::ui::_OptionRenderer {

namespace {

using orvex::common::mutables::Mutable;

// The value's label, or an empty text when it has none.
template <class V>
rt::Ref<Mutable> labelOf(const rt::Ref<V>& value) {
  rt::Ref<Mutable> m = value ? value->getLabel() : nullptr;
  return m ? m : rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
}

// A row built without a value gets a null id, alongside the empty label from labelOf, so the
// constructors below need no check of their own before calling StringButton.
template <class V>
rt::String idOf(const rt::Ref<V>& value) {
  return value ? value->id : rt::String();
}

// Side of the white box for a row of height h. The box is drawn 1 below the row's top, so a row 16
// high gets a box of 13 covering 1 to 14, and boxes in neighbouring rows don't touch. The label's
// width is reduced by the same amount: 166 - 13 = 153.
double checkSize(double h) { return h - 3; }

// A row's icon (a tile, 16 high) is halved until it fits the row's height
// (the rows are a text line high) and then centred on the row, so that it
// does not reach into the row below and lie under that row's icon.
void fitIcon(const rt::Ref<platform::display::DisplayObject>& icon, double h) {
  // Written as !(h > 0) so that a NaN height is turned away along with zero and negative ones.
  if (!icon || !(h > 0)) return;
  // Both scales are halved together to keep the proportions. A 16-high icon in a 12-high row stops
  // at 8 after one pass. The limit of three passes (down to an eighth) ends the loop even for an
  // icon whose reported height doesn't shrink.
  for (int i = 0; i < 3 && icon->get_height() > h; ++i) {
    icon->set_scaleX(icon->get_scaleX() * 0.5);
    icon->set_scaleY(icon->get_scaleY() * 0.5);
  }
  // Rounded down to a whole pixel: an 8-high icon in a 12-high row gets y = 2. The height must be
  // read after the scaling, or the icon would be centred by its old size.
  icon->set_y(std::floor((h - icon->get_height()) * 0.5));
}

}  // namespace

// --- check box --------------------------------------------------------------------------

CheckboxOption::CheckboxOption(const rt::Ref<rt::Object>& handler, const rt::Ref<BoolValue>& value, double x,
                               double y, double h)
    : StringButton(handler, labelOf(value), idOf(value), x, y, OptionRenderer::WIDTH, OptionRenderer::heightOr(h),
                   0, 166 - checkSize(OptionRenderer::heightOr(h))),
      value(value) {
  const double b = checkSize(OptionRenderer::heightOr(h));
  // Moves the label clear of the box, which ends at b + 1, leaving a gap of 3 plus the text's own
  // offset.
  if (__text) __text->set_x(__text->get_x() + b + 4);
  // The white box has to be added before the black mark, because later children are drawn on top.
  // The mark is 4 smaller and starts at 3, which leaves a white border 2 wide on all sides.
  addChild(rt::make<orvexfl::SolidDrawable>(0xFFFFFF, b, b, 1)->create(1, 1));
  check = rt::make<orvexfl::SolidDrawable>(0x000000, b - 4, b - 4)->create(3, 3);
  // The mark is a separate child that is shown or hidden, so toggling never redraws the box.
  check->set_visible(value && value->getValue());
  addChild(check);
}

// Flips the value and then the mark. The click returns true even on a row without a value.
bool CheckboxOption::onClick() {
  if (!value) return true;
  // The setter may run code that drops this row; the reference keeps `check` valid for the line
  // after it.
  rt::Ref<CheckboxOption> keep(this);
  value->setValue(!value->getValue());
  // The value is read again instead of assumed flipped, so the mark stays right if the setter
  // refuses the change.
  check->set_visible(value->getValue());
  return true;
}

// --- slider -----------------------------------------------------------------------------

SliderOption::SliderOption(const rt::Ref<rt::Object>& handler, const rt::Ref<FloatValue>& value, double x, double y,
                           double h)
    : StringButton(handler, labelOf(value), idOf(value), x, y, OptionRenderer::LABEL_WIDTH,
                   OptionRenderer::heightOr(h), 2, OptionRenderer::LABEL_WIDTH),
      value(value) {
  OptionRenderer::addIcon(rt::Ref<StringButton>(this), value ? value->getIcon() : nullptr);
  // The starting position is passed to the constructor and the listener is added afterwards, so
  // building the row doesn't write the value back to itself.
  slider = rt::make<controls::Slider>(OptionRenderer::CONTROL_WIDTH, value ? value->getValue() : 0);
  slider->addEventListener(controls::Slider::VALUE_CHANGED, rt::self(this, &SliderOption::updateValue));
  slider->set_x(OptionRenderer::CONTROL_X);
  // Centred on the row at a whole pixel: a slider 10 high in a row of 16 gets y = 3.
  slider->set_y(std::floor((OptionRenderer::heightOr(h) - controls::Slider::look().getHeight()) * 0.5));
  addChild(slider);
}

// The one place where the row writes its value. Key steps also come through here, by way of the
// slider's event, so position and value can't take separate paths.
void SliderOption::updateValue(const rt::Ref<rt::Event>&) {
  if (value && slider) value->setValue(slider->value);
}

// Moves the slider by a fraction of its range. The result says whether the slider moved, and
// stepSelected plays its sound on that.
bool SliderOption::step(double delta) {
  if (!slider) return false;
  // Limits the target to the range: 0.95 + 0.1 becomes 1. A further step up gives 1 again, equals
  // the current position and returns false without an event.
  const double v = std::clamp(slider->value + delta, 0.0, 1.0);
  if (v == slider->value) return false;
  rt::Ref<SliderOption> keep(this);
  slider->setValue(v);  // dispatches "value_changed", which reaches updateValue
  return true;
}

bool SliderOption::prevValue() { return step(-OptionRenderer::SLIDER_STEP); }

bool SliderOption::nextValue() { return step(OptionRenderer::SLIDER_STEP); }

// --- points -----------------------------------------------------------------------------

PointOption::PointOption(const rt::Ref<rt::Object>& handler, const rt::Ref<IntValue>& value, double x, double y,
                         double h)
    : StringButton(handler, labelOf(value), idOf(value), x, y, OptionRenderer::LABEL_WIDTH,
                   OptionRenderer::heightOr(h), 2, OptionRenderer::LABEL_WIDTH),
      value(value) {
  // Fetched once and kept, because addIcon and fitIcon must work on the same object.
  rt::Ref<platform::display::DisplayObject> icon = value ? value->getIcon() : nullptr;
  OptionRenderer::addIcon(rt::Ref<StringButton>(this), icon);
  fitIcon(icon, OptionRenderer::heightOr(h));
  // The points get the range, the current count and a callback; a count chosen there goes through
  // _setValue to pick, the same route the keys take.
  points = rt::make<Points>(value ? value->start : 0, value ? value->max : 0, value ? value->getValue() : 0,
                            rt::self(this, &PointOption::_setValue));
  points->set_x(OptionRenderer::CONTROL_X);
  points->set_y(std::floor((OptionRenderer::heightOr(h) - Points::HEIGHT) * 0.5));
  addChild(points);
}

// Sets the value to the nearest count within start and max and reports whether it changed. With
// start 2 and max 5, a count of 1 gives 2 and a count of 9 gives 5.
bool PointOption::pick(int32_t count) {
  if (!value) return false;
  const int32_t n = count <= value->start ? value->start : std::min(count, value->max);
  rt::Ref<PointOption> keep(this);
  // The value is compared before and after the setter, not with n, since the setter may settle on
  // something else. If it holds 3, is given 4 and stays at 3, the result is false and the points
  // keep showing 3.
  const int32_t old = value->getValue();
  value->setValue(n);
  const int32_t now = value->getValue();
  if (now == old) return false;
  if (points) points->setValue(now);
  return true;
}

// At the start of the range pick limits the count back to the current one, so this returns false
// and no move sound follows.
bool PointOption::prevValue() { return value && pick(value->getValue() - 1); }

bool PointOption::nextValue() { return value && pick(value->getValue() + 1); }

void PointOption::_setValue(int32_t count) { pick(count); }

}  // namespace mining::ui::_OptionRenderer

RT_REGISTER(mining::ui::_OptionRenderer::CheckboxOption, "com.tamsinvoll.mining.ui._OptionRenderer.CheckboxOption",
            mining::ui::StringButton)
void mining::ui::_OptionRenderer::CheckboxOption::__reflect(rt::ClassBuilder<CheckboxOption>& b) {
  using C = CheckboxOption;
  // The reflected constructor leaves out the row height h.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<BoolValue>, double, double>()
      .field("value", &C::value)
      .field("check", &C::check)
      .method("onClick", &C::onClick);
}

RT_REGISTER(mining::ui::_OptionRenderer::SliderOption, "com.tamsinvoll.mining.ui._OptionRenderer.SliderOption",
            mining::ui::StringButton)
void mining::ui::_OptionRenderer::SliderOption::__reflect(rt::ClassBuilder<SliderOption>& b) {
  using S = SliderOption;
  // Unlike the check box, this row is registered as an AdjustOption, the type through which
  // stepSelected steps the selected row. PointOption is registered the same way.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<FloatValue>, double, double>()
      .implements(mining::ui::AdjustOption::__staticClass())
      .field("slider", &S::slider)
      .field("value", &S::value)
      .method("prevValue", &S::prevValue)
      .method("nextValue", &S::nextValue)
      .method("updateValue", &S::updateValue);
}

RT_REGISTER(mining::ui::_OptionRenderer::PointOption, "com.tamsinvoll.mining.ui._OptionRenderer.PointOption",
            mining::ui::StringButton)
void mining::ui::_OptionRenderer::PointOption::__reflect(rt::ClassBuilder<PointOption>& b) {
  using P = PointOption;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<IntValue>, double, double>()
      .implements(mining::ui::AdjustOption::__staticClass())
      .field("points", &P::points)
      .field("value", &P::value)
      .method("prevValue", &P::prevValue)
      .method("nextValue", &P::nextValue)
      .method("_setValue", &P::_setValue);
}
