#include "mining/ui/GUI.hpp"

#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/DisplayObject.hpp"

namespace mining::ui {

double GUI::FADE = 0;
rt::Ref<GUI> GUI::instance;
rt::Ref<rt::Object> GUI::static_elements;

void GUI::init() {
  if (instance && instance.get() != this) instance->destroy();
  instance = rt::Ref<GUI>(this);
  ++builds;
  if (!static_elements) static_elements = rt::make<rt::Object>();
}

void GUI::destroy() {
  ++teardowns;
  if (instance.get() == this) {
    instance = nullptr;
    static_elements = nullptr;
  }
}

void GUI::addStaticDisplay(const rt::Ref<rt::Object>& display, int32_t layer, bool) {
  auto d = rt::as<platform::display::DisplayObject>(display);
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!d || !app || !app->container) return;
  app->container->addDisplay(d, layer);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::GUI, "com.tamsinvoll.mining.ui.GUI", rt::Object)
void mining::ui::GUI::__reflect(rt::ClassBuilder<GUI>& b) {
  using C = GUI;
  b.ctor<>()
      .staticField("FADE", &C::FADE)
      .staticField("instance", &C::instance)
      .staticField("static_elements", &C::static_elements)
      .field("builds", &C::builds)
      .field("teardowns", &C::teardowns)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .staticMethod("addStaticDisplay", &C::addStaticDisplay);
}
