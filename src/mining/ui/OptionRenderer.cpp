/*
 * Builds the row that suits an entry's class and works out how high rows may be for a list to fit
 * its container. A stored height of 0 stands for the default, which heightOr looks up at each use,
 * so create and getHeight agree. A caller first asks fit for a layout, then passes its row height
 * to the renderer.
 */
#include "mining/ui/OptionRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/ui/ChoiceOption.hpp"
#include "mining/ui/OptionValue.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "orvexfl/Container.hpp"

namespace mining::ui {

OptionRenderer::OptionRenderer(const rt::Ref<rt::Object>& handler, double height)
    : handler_(handler), height_(height > 0 ? height : 0) {}

double OptionRenderer::rowHeight() { return Prompt::lineHeight(); }

rt::Ref<platform::display::DisplayObject> OptionRenderer::create(const rt::Dynamic& data, double x, double y) {
  rt::Ref<rt::Object> handler = controls::ItemHandler::weakly(handler_);
  const double h = heightOr(height_);
  if (auto v = data.as<IntValue>()) return rt::make<_OptionRenderer::PointOption>(handler, v, x, y, h);
  if (auto v = data.as<FloatValue>()) return rt::make<_OptionRenderer::SliderOption>(handler, v, x, y, h);
  if (auto v = data.as<OptionValue>()) return rt::make<ChoiceOption>(handler, v, x, y, h);
  if (auto v = data.as<BoolValue>()) return rt::make<_OptionRenderer::CheckboxOption>(handler, v, x, y, h);
  // A null entry keeps a null id instead of being asked for its text.
  const rt::String id = data.isNull() ? rt::String() : data.toString();
  // The id serves twice: it looks up the label, and it is what the handler receives.
  return rt::make<StringButton>(handler, StringRenderer::mutableFromId(rt::String("options"), id), id, x, y, WIDTH,
                                h);
}

void OptionRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double OptionRenderer::getWidth() { return WIDTH; }

double OptionRenderer::getHeight(const rt::Dynamic&) { return heightOr(height_); }

OptionRenderer::Fit OptionRenderer::fit(const rt::Ref<rt::Object>& container, int32_t rows, double yAlign,
                                        int32_t offsetY) {
  constexpr double kTabAbove = 15;
  const double line = rowHeight();
  double height = 0;
  // A null container, or one of another class, leaves the height at 0 and so gets the default
  // layout.
  if (auto* c = dynamic_cast<orvexfl::Container*>(container.get())) height = c->getHeight();
  if (height <= 0 || rows <= 0 || rows * line + 8 + kTabAbove <= height) return {0, offsetY};
  // Twelve rows with a line of 12 need 144 + 8 + 15 = 167 pixels. In a height of 144 each row gets
  // max(9, floor(121 / 12)) = 10, and the window is 128 high.
  const double row = std::max(line - 3, std::floor((height - kTabAbove - 8) / rows));
  const double window = rows * row + 8;
  // The window's top as orvexfl::Window places it, before the offset.
  const double top = std::floor((height - window) * yAlign + 0.5);
  // The tab's need outranks `offsetY`, and the last row outranks the tab. For the 128-pixel window
  // top is 8, so an `offsetY` of 8 stays 8. Fourteen rows of 9 make 134 with top 5: the tab asks
  // for 10, but only 5 are left.
  const double offset = std::min(std::max<double>(offsetY, kTabAbove - top), height - window - top);
  return {row, static_cast<int32_t>(offset)};
}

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
  // The last child is taken to be the label. Inserting at its index moves it one up, so the label
  // is drawn over the icon.
  button->addChildAt(icon, i);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::OptionRenderer, "com.tamsinvoll.mining.ui.OptionRenderer", rt::Object)
void mining::ui::OptionRenderer::__reflect(rt::ClassBuilder<OptionRenderer>& b) {
  using R = OptionRenderer;
  // Only the handler is a parameter here, so a renderer made through reflection has rows of the
  // default height.
  b.ctor<rt::Ref<rt::Object>>()
      .property("handler", &R::get_handler, nullptr);
  controls::ListItemRenderer::reflectOn(b);
  b.staticMethod("addIcon", &R::addIcon);
}
