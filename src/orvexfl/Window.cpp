/*
 * Places a window over its container and runs its opening and closing: init and destroy add and
 * withdraw the modal share, touch listeners and backdrop, and close leads to doClose. closePosY
 * links the two ends, since it records where the slide began, or NaN for none. The count must be
 * raised before the touch listeners are added, because they take it as their priority.
 */
#include "orvexfl/Window.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "lerp/YKeyframe.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl {

rt::Ref<rt::EventDispatcher> Window::dispatcher = rt::make<rt::EventDispatcher>();

Window::Window(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& bg, bool isModal, bool darken,
               bool slide, double xAlign, double yAlign, int32_t yOffset) {
  onClose = nullptr;
  double w = 0, h = 0;
  if (auto* c = dynamic_cast<Container*>(container.get())) {
    w = c->getWidth();
    h = c->getHeight();
  }
  this->isModal = isModal;
  if (isModal && darken) {
    this->darken = rt::make<platform::display::Sprite>();
    rt::Ref<platform::display::Graphics> g = this->darken->get_graphics();
    g->beginFill(0, 0.5);
    g->drawRect(0, 0, w, h);
    g->endFill();
  }
  // closePosY then stays 0 rather than NaN, so close() still runs a 10-frame move to y 0 before
  // detaching.
  if (!bg) return;
  this->bg = bg;
  const double bw = Drawable::widthOf(bg);
  const double bh = Drawable::heightOf(bg);
  // Adding 0.5 before floor rounds to whole pixels: width 800, background 301 and xAlign 0.5 give
  // 249.5, so x is 250.
  set_x(std::floor((w - bw) * xAlign + 0.5));
  if (rt::Ref<platform::display::DisplayObject> shown = Drawable::createOf(bg, 0, 0)) addChild(shown);
  double targetY = std::floor((h - bh) * yAlign + 0.5) + yOffset;
  if (slide) {
    // An alignment below 0.25 enters from above, 0.25 and more from below. With h 600, bh 200,
    // yAlign 0.5 and no offset, the window starts at 600, slides to 200, and closePosY keeps the
    // 600 for the way out.
    set_y(yAlign < 0.25 ? -bh : h);
    closePosY = get_y();
    lerp(rt::make<lerps::YKeyframe>(targetY), 10, rt::self(this, &Window::onOpened));
  } else {
    set_y(targetY);
    closePosY = std::numeric_limits<double>::quiet_NaN();
  }
}

void Window::touchListeners(bool add) {
  std::exchange(touch_, {});  // moved out first: a removal may run code that registers again
  if (!add) return;
  rt::Ref<TouchAdapter> ta = TouchAdapter::instance;
  if (!ta) return;
  // Read after this window's own share was added: the first modal window listens at 2, the next at
  // 4, so the newer one hears a touch first and stops it before the older one does.
  int32_t priority = WindowCount::window_ct;
  touch_.emplace_back(ta, TouchAdapter::TOUCH_DOWN, rt::self(this, &Window::down), false, priority);
  touch_.emplace_back(ta, TouchAdapter::TOUCH_UP, rt::self(this, &Window::up), false, priority);
  touch_.emplace_back(ta, TouchAdapter::TOUCH_MOVE, rt::self(this, &Window::move), false, priority);
}

void Window::init(const rt::Ref<rt::Event>& event) {
  LerpSprite::init(event);  // runs destroy(null) first
  if (isModal && WindowCount::__windowOpened(counted_)) {
    dispatcher->dispatchEvent(rt::make<rt::Event>(ADD_WINDOW));
    touchListeners(true);
  }
  if (darken) {
    if (rt::Ref<platform::display::DisplayObjectContainer> p = get_parent()) {
      // Inserting at the window's own index moves the window up by one, so the backdrop lies
      // directly below it.
      p->addChildAt(darken, p->getChildIndex(rt::Ref<platform::display::DisplayObject>(this)));
    }
  }
}

void Window::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  if (isModal && WindowCount::__windowClosed(counted_)) {
    // A null event marks the clean-up call from init, which lowers the count and drops the
    // listeners without announcing a closing.
    if (event) dispatcher->dispatchEvent(rt::make<rt::Event>(REM_WINDOW));
    touchListeners(false);
  }
  if (darken) {
    if (rt::Ref<platform::display::DisplayObjectContainer> p = darken->get_parent()) p->removeChild(darken);
  }
}

void Window::onOpened() {}

void Window::down(const rt::Ref<events::TEvent>& e) { e->stopImmediatePropagation(); }
void Window::up(const rt::Ref<events::TEvent>& e) { e->stopImmediatePropagation(); }
void Window::move(const rt::Ref<events::TEvent>& e) { e->stopImmediatePropagation(); }

// Does nothing while the window has no parent, and leaves onClose pending. A call during a slide
// is dropped, not queued, so a window still sliding in needs another call once it has arrived.
void Window::close() {
  if (!parentRaw()) return;
  if (std::isnan(closePosY)) {
    doClose();
    return;
  }
  if (tracks) {
    const rt::Ref<lerps::LerpTrack>* y = tracks->tracks->find(lerps::Tracks::keyOf(lerps::YKeyframe::__staticClass()));
    if (y && *y && (*y)->from && (*y)->to) return;  // a slide is still running
  }
  lerp(rt::make<lerps::YKeyframe>(closePosY), 10, rt::self(this, &Window::doClose));
}

void Window::doClose() {
  rt::Ref<Window> hold(this);  // the parent may hold the last reference
  if (rt::Ref<platform::display::DisplayObjectContainer> p = get_parent()) {
    p->removeChild(rt::Ref<platform::display::DisplayObject>(this));
  }
  if (!onClose) return;
  // Taken out before the call, so a callback that reaches doClose again does not run twice, and
  // one that sets a new onClose does not lose it.
  rt::Ref<rt::Function> cb = std::move(onClose);
  onClose = nullptr;
  struct Restore {
    bool saved;
    ~Restore() { TouchAdapter::__is_action_key = saved; }
  } restore{TouchAdapter::__is_action_key};
  TouchAdapter::__is_action_key = true;
  cb->call(rt::Args());
}

rt::Ref<platform::display::DisplayObject> Window::addTextTo(
    const rt::Ref<platform::display::DisplayObjectContainer>& parent, const rt::Ref<rt::Object>& text, double x,
    double y, int32_t color, double scale, double width) {
  if (!parent) rt::throwNullReference();
  auto placer = rt::make<orvex::text::CharacterPlacer>(width, width != 0 ? 1 : 0);
  auto sprite = rt::make<TextSprite>(rt::as<orvex::common::mutables::Mutable>(text), placer, color, scale, nullptr);
  sprite->set_x(x);
  sprite->set_y(y);
  parent->addChild(sprite);
  return sprite;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::Window, "com.tamsinvoll.orvexfl.Window", lerps::LerpSprite)
void orvexfl::Window::__reflect(rt::ClassBuilder<Window>& b) {
  using W = Window;
  // The six defaults belong to the last six parameters and repeat those of the header, so a change
  // there must be made here too.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, bool, bool, bool, double, double, int32_t>(
      rt::opt(true), rt::opt(true), rt::opt(true), rt::opt(0.5), rt::opt(0.5), rt::opt(0))
      .field("isModal", &W::isModal)
      .field("darken", &W::darken)
      .field("closePosY", &W::closePosY)
      .field("bg", &W::bg)
      .field("onClose", &W::onClose)
      .staticValue("ADD_WINDOW", ADD_WINDOW)
      .staticValue("REM_WINDOW", REM_WINDOW)
      .staticField("window_ct", &WindowCount::window_ct)
      .staticField("dispatcher", &W::dispatcher)
      .method("init", &W::init)
      .method("destroy", &W::destroy)
      .method("onOpened", &W::onOpened)
      .method("down", &W::down)
      .method("up", &W::up)
      .method("move", &W::move)
      .method("close", &W::close)
      .method("doClose", &W::doClose)
      .staticMethod("addTextTo", &W::addTextTo, rt::opt(1.0), rt::opt(0.0));
}
