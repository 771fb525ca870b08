#include "mining/ui/OptionRenderer.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/ui/ChoiceOption.hpp"
#include "mining/ui/OptionValue.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StringRenderer.hpp"

namespace mining::ui {

OptionRenderer::OptionRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

double OptionRenderer::rowHeight() { return Prompt::lineHeight(); }

rt::Ref<platform::display::DisplayObject> OptionRenderer::create(const rt::Dynamic& data, double x, double y) {
  rt::Ref<rt::Object> handler = controls::ItemHandler::weakly(handler_);
  if (auto v = data.as<IntValue>()) return rt::make<_OptionRenderer::PointOption>(handler, v, x, y);
  if (auto v = data.as<FloatValue>()) return rt::make<_OptionRenderer::SliderOption>(handler, v, x, y);
  if (auto v = data.as<OptionValue>()) return rt::make<ChoiceOption>(handler, v, x, y);
  if (auto v = data.as<BoolValue>()) return rt::make<_OptionRenderer::CheckboxOption>(handler, v, x, y);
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

}  // namespace mining::ui

RT_REGISTER(mining::ui::OptionRenderer, "com.tamsinvoll.mining.ui.OptionRenderer", rt::Object)
void mining::ui::OptionRenderer::__reflect(rt::ClassBuilder<OptionRenderer>& b) {
  using R = OptionRenderer;
  b.ctor<rt::Ref<rt::Object>>()
      .property("handler", &R::get_handler, nullptr);
  controls::ListItemRenderer::reflectOn(b);
  b.staticMethod("addIcon", &R::addIcon);
}
