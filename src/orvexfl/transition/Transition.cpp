#include "orvexfl/transition/Transition.hpp"

#include "lerp/ApplicationLink.hpp"

namespace orvexfl::transition {

Transition::Transition() : controls::ClickableWindow(lerps::ApplicationLink::containerObject(), nullptr, true, false, false) {
  clickables->autoAdvance = true;
}

void Transition::add() {
  int32_t layer = lerps::ApplicationLink::transitionLayer();
  rt::Ref<rt::Object> holder;
  lerps::ApplicationLink::container(holder)->addDisplay(rt::Ref<platform::display::DisplayObject>(this), layer);
}

void Transition::remove() {
  if (parentRaw()) doClose();
}

bool Transition::canSelect() { return true; }

void Transition::onCancel() { onEmptySelect(); }

void Transition::onEmptySelect() { remove(); }

}  // namespace orvexfl::transition

RT_REGISTER(orvexfl::transition::Transition, "com.tamsinvoll.orvexfl.transition.Transition",
            controls::ClickableWindow)
void orvexfl::transition::Transition::__reflect(rt::ClassBuilder<Transition>& b) {
  b.ctor<>()
      .method("add", &Transition::add)
      .method("remove", &Transition::remove)
      .method("canSelect", &Transition::canSelect)
      .method("onCancel", &Transition::onCancel)
      .method("onEmptySelect", &Transition::onEmptySelect);
}
