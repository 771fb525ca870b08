#include "mining/ui/OptionRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "platform/display/Graphics.hpp"

namespace mining::ui {

namespace {

rt::Ref<orvex::common::mutables::Mutable> labelOf(const rt::Ref<IntValue>& value) {
  rt::Ref<orvex::common::mutables::Mutable> m = value ? value->getLabel() : nullptr;
  return m ? m : rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
}

constexpr double kLabelWidth = 80;
constexpr double kBarX = 84;
constexpr double kPip = 4;
constexpr double kBarHeight = 8;

}  // namespace

OptionRenderer::OptionRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

double OptionRenderer::rowHeight() { return Prompt::lineHeight(); }

rt::Ref<platform::display::DisplayObject> OptionRenderer::create(const rt::Dynamic& data, double x, double y) {
  rt::Ref<rt::Object> handler = controls::ItemHandler::weakly(handler_);
  if (auto value = data.as<IntValue>()) return rt::make<_OptionRenderer::PointOption>(handler, value, x, y);
  const rt::String id = data.isNull() ? rt::String() : data.toString();
  return rt::make<StringButton>(handler, StringRenderer::mutableFromId(rt::String("options"), id), id, x, y, WIDTH,
                                rowHeight());
}

void OptionRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double OptionRenderer::getWidth() { return WIDTH; }

double OptionRenderer::getHeight(const rt::Dynamic&) { return rowHeight(); }

void OptionRenderer::addIcon(const rt::Ref<StringButton>& button,
                             const rt::Ref<platform::display::DisplayObject>& icon) {
  if (!button || !icon) return;
  const int32_t i = button->get_numChildren() - 1;
  if (i < 0) {
    button->addChild(icon);
    return;
  }
  icon->set_x(0);
  icon->set_y(button->getChildAt(i)->get_y());
  button->addChildAt(icon, i);
}

namespace _OptionRenderer {

PointOption::PointOption(const rt::Ref<rt::Object>& handler, const rt::Ref<IntValue>& value, double x, double y)
    : StringButton(handler, labelOf(value), value ? value->label : rt::String(), x, y, kLabelWidth,
                   OptionRenderer::rowHeight(), 2, kLabelWidth),
      value(value) {
  OptionRenderer::addIcon(rt::Ref<StringButton>(this), value ? value->getIcon() : nullptr);
  points = rt::make<platform::display::Sprite>();
  points->set_x(kBarX);
  points->set_y(std::floor((OptionRenderer::rowHeight() - kBarHeight) * 0.5));
  addChild(points);
  drawPoints(value ? value->getValue() : 0);
}

void PointOption::drawPoints(int32_t count) {
  shown = count;
  rt::Ref<platform::display::Graphics> g = points->get_graphics();
  g->clear();
  if (!value) return;
  const int32_t max = std::max(0, value->max);
  const int32_t held = std::clamp(value->min, 0, max);
  const int32_t now = std::clamp(count, held, max);
  for (int32_t n = 0; n < max; ++n) {
    const int32_t color = n < held ? HELD_COLOR : n < now ? ADDED_COLOR : EMPTY_COLOR;
    g->beginFill(color, 1);
    g->drawRect(kPip * n, 0, kPip - 1, kBarHeight);
    g->endFill();
  }
}

bool PointOption::step(int32_t wanted) {
  if (!value) return false;
  const int32_t n = wanted <= value->min ? value->min : std::min(wanted, value->max);
  rt::Ref<PointOption> keep(this);
  const int32_t old = value->getValue();
  value->setValue(n);
  const int32_t now = value->getValue();
  if (now == old) return false;
  drawPoints(now);
  return true;
}

bool PointOption::prevValue() { return value && step(value->getValue() - 1); }

bool PointOption::nextValue() { return value && step(value->getValue() + 1); }

void PointOption::_setValue(int32_t count) { step(count); }

}  // namespace _OptionRenderer

}  // namespace mining::ui

RT_REGISTER(mining::ui::OptionRenderer, "com.tamsinvoll.mining.ui.OptionRenderer", rt::Object)
void mining::ui::OptionRenderer::__reflect(rt::ClassBuilder<OptionRenderer>& b) {
  using R = OptionRenderer;
  b.ctor<rt::Ref<rt::Object>>()
      .property("handler", &R::get_handler, nullptr);
  controls::ListItemRenderer::reflectOn(b);
  b.staticMethod("addIcon", &R::addIcon);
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
      .method("_setValue", &P::_setValue)
      .method("drawPoints", &P::drawPoints);
}
