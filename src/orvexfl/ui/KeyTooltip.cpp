/*
 * Records a key hint's settings and puts it on the user-interface layer, all within the
 * constructor. Without a running adventure application that has a container, the object is still
 * built but joins nothing.
 */
#include "orvexfl/ui/KeyTooltip.hpp"

#include <cmath>

#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::ui {

KeyTooltip::KeyTooltip(bool back, rt::String key, double x, double y, rt::Ref<orvex::common::mutables::Mutable> text)
    : back(back), key(std::move(key)), text(std::move(text)) {
  // Rounds to the nearest whole coordinate, with halves going up: 10.5 becomes 11 and -2.5 becomes
  // -2.
  set_x(std::floor(x + 0.5));
  set_y(std::floor(y + 0.5));
  rt::Ref<adv::AdvApp> app = rt::as<adv::AdvApp>(Application::instance);
  if (!app || !app->container) return;
  app->container->addDisplay(rt::Ref<platform::display::DisplayObject>(this), app->getUILayer());
  // This has to follow addDisplay, which supplies the parent whose child order is changed.
  if (back) {
    if (rt::Ref<platform::display::DisplayObjectContainer> p = get_parent())
      p->setChildIndex(rt::Ref<platform::display::DisplayObject>(this), 0);
  }
}

}  // namespace orvexfl::ui

RT_REGISTER(orvexfl::ui::KeyTooltip, "com.tamsinvoll.orvexfl.ui.KeyTooltip", lerps::LerpSprite)
void orvexfl::ui::KeyTooltip::__reflect(rt::ClassBuilder<KeyTooltip>& b) {
  b.ctor<bool, rt::String, double, double, rt::Ref<orvex::common::mutables::Mutable>>()
      .field("back", &KeyTooltip::back)
      .field("key", &KeyTooltip::key)
      .field("text", &KeyTooltip::text);
}
