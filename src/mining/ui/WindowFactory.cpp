/*
 * Turns the installed window skin into display objects: panel() asks the current factory for a
 * drawable of the wanted size and wraps it for display, while makeDrawable() supplies that
 * drawable when this class is the skin.
 */
#include "mining/ui/WindowFactory.hpp"

#include "mining/Main.hpp"
#include "mining/ui/WindowDrawable.hpp"
#include "orvexfl/Drawable.hpp"
#include "runtime/ByName.hpp"

namespace mining::ui {

rt::Ref<rt::Object> WindowFactory::makeDrawable(double w, double h) { return rt::make<WindowDrawable>(w, h); }

rt::Ref<platform::display::DisplayObject> WindowFactory::panel(double w, double h) {
  // The local reference keeps one factory for the whole call, even if a script's create replaces
  // the static meanwhile.
  rt::Ref<rt::Object> factory = Main::window_factory;
  if (!factory) return nullptr;
  rt::Ref<rt::Object> drawable;
  if (auto* f = dynamic_cast<orvexfl::DrawableFactory*>(factory.get())) {
    drawable = f->create(w, h);
  } else {
    // The skin is a bound static a script may replace: its maker answers by name.
    static const rt::Atom kCreate("create");
    drawable = rt::ByName::callScript(rt::Dynamic(factory), kCreate, {rt::Dynamic(w), rt::Dynamic(h)}).as<rt::Object>();
  }
  return drawable ? orvexfl::Drawable::createOf(drawable, 0, 0) : nullptr;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::WindowFactory, "com.tamsinvoll.mining.ui.WindowFactory", orvexfl::AbstractDrawableFactory)
void mining::ui::WindowFactory::__reflect(rt::ClassBuilder<WindowFactory>& b) {
  b.ctor<>().method("makeDrawable", &WindowFactory::makeDrawable);
}
