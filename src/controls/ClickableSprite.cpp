/*
 * Passes touch events to the selection handler it owns and answers that handler's questions as its
 * owner. The handler exists from construction, but it hears the controller and keys only after
 * init, and destroy ends both its listening and the sprite's own.
 */
#include "controls/ClickableSprite.hpp"

#include <utility>

#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"

namespace controls {

// In a constructor the virtual createClickables() resolves to this class's version, whatever a
// subclass overrides.
ClickableSprite::ClickableSprite() { resetClickables(); }

rt::Ref<ClickableColumns> ClickableSprite::createClickables() { return nullptr; }

void ClickableSprite::resetClickables() {
  // Removes the old handler's listeners before it is replaced. The new one starts with no
  // selection and is not initialised here, so after init it stays deaf to controller and keys
  // until its own init runs.
  if (clickables) clickables->destroy();
  clickables = rt::make<ClickableHandler>(rt::Ref<rt::Object>(this), createClickables());
}

void ClickableSprite::init(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::init(event);
  std::exchange(touch_, {});
  // Without a touch adapter the pointer does nothing, but the handler below still starts.
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance) {
    const int32_t priority = orvexfl::WindowCount::window_ct;
    touch_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_DOWN, rt::self(this, &ClickableSprite::down), false, priority);
    touch_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_UP, rt::self(this, &ClickableSprite::up), false, priority);
    touch_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_MOVE, rt::self(this, &ClickableSprite::move), false, priority);
  }
  if (clickables) clickables->init();
}

void ClickableSprite::destroy(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::destroy(event);
  std::exchange(touch_, {});
  if (clickables) clickables->destroy();
}

void ClickableSprite::down(const rt::Ref<orvexfl::events::TEvent>& e) {
  e->stopImmediatePropagation();
  // The local reference keeps the handler alive if the click it performs calls resetClickables().
  rt::Ref<ClickableHandler>(clickables)->down(e);
}

void ClickableSprite::move(const rt::Ref<orvexfl::events::TEvent>& e) {
  e->stopImmediatePropagation();
  rt::Ref<ClickableHandler>(clickables)->move(e);
}

void ClickableSprite::up(const rt::Ref<orvexfl::events::TEvent>& e) {
  e->stopImmediatePropagation();
  rt::Ref<ClickableHandler>(clickables)->up(e);
}

void ClickableSprite::onEmptySelect() {}

void ClickableSprite::onCancel() {}

// Also asked with null for empty space, so the argument is ignored and both cases get the same
// answer.
bool ClickableSprite::canSelect(const rt::Ref<rt::Object>&) { return !tracks && get_parent(); }

}  // namespace controls

RT_REGISTER(controls::ClickableSprite, "com.tamsinvoll.controls.ClickableSprite", lerps::LerpSprite)
void controls::ClickableSprite::__reflect(rt::ClassBuilder<ClickableSprite>& b) {
  using C = ClickableSprite;
  b.ctor<>()
      .implements(Listener::__staticClass())
      .field("clickables", &C::clickables)
      .method("createClickables", &C::createClickables)
      .method("resetClickables", &C::resetClickables)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("down", &C::down)
      .method("move", &C::move)
      .method("up", &C::up)
      .method("onEmptySelect", &C::onEmptySelect)
      .method("onCancel", &C::onCancel)
      .method("canSelect", &C::canSelect);
}
