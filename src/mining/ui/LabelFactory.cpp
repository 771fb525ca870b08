/*
 * Supplies two drawables per button size, one at rest and one for hovering, to the engine's
 * default button factory. Both get the same stroke flag, so an outlined label keeps its outline
 * when the highlight appears. Callers fetch the installed skin through Main rather than making
 * their own.
 */
#include "mining/ui/LabelFactory.hpp"

#include "mining/Main.hpp"
#include "orvexfl/EmptyDrawable.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

// The cast gives null both for an empty label_factory and for an object of another type, so one
// test covers both and the reference returned is valid.
orvexfl::ButtonFactory& LabelFactory::skin() {
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(Main::label_factory.get());
  if (!f) rt::throwNullReference();
  return *f;
}

LabelFactory::LabelFactory(bool stroke)
    : orvexfl::DefaultButtonFactory(rt::make<_LabelFactory::BGFactory>(stroke),
                                    rt::make<_LabelFactory::HoverFactory>(stroke)) {}

namespace _LabelFactory {

rt::Ref<rt::Object> BGFactory::makeDrawable(double w, double h) {
  // The last argument is the fill's alpha, 0 here, so the black fill disappears and the one-pixel
  // line remains.
  if (stroke) return rt::make<orvexfl::SolidDrawable>(0x000000, w, h, 1, 0, 0);  // the outline alone
  return rt::make<orvexfl::EmptyDrawable>(w, h);
}

rt::Ref<rt::Object> HoverFactory::makeDrawable(double w, double h) {
  // The highlight is filled at HOVER_ALPHA, letting what lies beneath show through; the stroke
  // flag only switches the line width between 1 and 0.
  return rt::make<orvexfl::SolidDrawable>(LabelFactory::HOVER_COLOR, w, h, stroke ? 1 : 0, 0,
                                          LabelFactory::HOVER_ALPHA);
}

}  // namespace _LabelFactory

}  // namespace mining::ui

RT_REGISTER(mining::ui::LabelFactory, "com.tamsinvoll.mining.ui.LabelFactory", orvexfl::DefaultButtonFactory)
void mining::ui::LabelFactory::__reflect(rt::ClassBuilder<LabelFactory>& b) { b.ctor<bool>(); }

RT_REGISTER(mining::ui::_LabelFactory::BGFactory, "com.tamsinvoll.mining.ui._LabelFactory.BGFactory",
            orvexfl::AbstractDrawableFactory)
void mining::ui::_LabelFactory::BGFactory::__reflect(rt::ClassBuilder<BGFactory>& b) {
  b.ctor<bool>().field("stroke", &BGFactory::stroke).method("makeDrawable", &BGFactory::makeDrawable);
}

RT_REGISTER(mining::ui::_LabelFactory::HoverFactory, "com.tamsinvoll.mining.ui._LabelFactory.HoverFactory",
            orvexfl::AbstractDrawableFactory)
void mining::ui::_LabelFactory::HoverFactory::__reflect(rt::ClassBuilder<HoverFactory>& b) {
  b.ctor<bool>().field("stroke", &HoverFactory::stroke).method("makeDrawable", &HoverFactory::makeDrawable);
}
