#include "mining/ui/WindowFactory.hpp"

#include "mining/ui/WindowDrawable.hpp"

namespace mining::ui {

rt::Ref<rt::Object> WindowFactory::makeDrawable(double w, double h) { return rt::make<WindowDrawable>(w, h); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::WindowFactory, "com.tamsinvoll.mining.ui.WindowFactory", orvexfl::AbstractDrawableFactory)
void mining::ui::WindowFactory::__reflect(rt::ClassBuilder<WindowFactory>& b) {
  b.ctor<>().method("makeDrawable", &WindowFactory::makeDrawable);
}
