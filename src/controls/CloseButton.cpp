#include "controls/CloseButton.hpp"

#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/Reflect.hpp"

namespace controls {

namespace {
rt::Ref<rt::Object> look(const char* op) {
  return rt::Reflect::callField(rt::Dynamic(orvexfl::Application::button_factory), op,
                                {rt::Dynamic(-1.0), rt::Dynamic(-1.0)})
      .as<rt::Object>();
}
}  // namespace

CloseButton::CloseButton(const rt::Dynamic& closeable, double x, double y)
    : Button(x, y, look("createBG"), look("createHover"),
             rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("X")))),
      closeable(closeable) {}

bool CloseButton::onClick() {
  rt::Reflect::callField(closeable, "close", {});
  return true;
}

}  // namespace controls

RT_REGISTER(controls::CloseButton, "com.tamsinvoll.controls.CloseButton", controls::Button)
void controls::CloseButton::__reflect(rt::ClassBuilder<CloseButton>& b) {
  using B = CloseButton;
  b.ctor<rt::Dynamic, double, double>().field("closeable", &B::closeable).method("onClick", &B::onClick);
}
