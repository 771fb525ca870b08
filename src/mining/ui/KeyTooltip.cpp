/*
 * Draws a tooltip box and puts a touchable key glyph in front of its text. Construction runs in
 * one fixed order: box, text measurement, then glyph button, because the button's place and hit
 * width come from the measured text. The button turns touches into press and release calls on the
 * shared Controller, with its pressed flag keeping the two paired. While on stage it also listens
 * for windows opening, to let go of a held control, and a behind hint follows the window count to
 * hide or show its whole tooltip.
 */
#include "mining/ui/KeyTooltip.hpp"

#include <cmath>
#include <utility>

#include "controls/Controller.hpp"
#include "mining/seam/KeyHintFactory.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Bounded.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/controls/AbstractKey.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace mining::ui {

namespace _KeyTooltip {

// Here x and y are the wanted glyph centre and width is the text width. Without an action, the
// press and release handlers exist only if the controller knows the control; otherwise the glyph
// is shown but this constructor gives it nothing to run.
KeyButton::KeyButton(bool b, rt::String key, double x, double y, double width, rt::Ref<rt::Function> act)
    : orvexfl::Button(nullptr, nullptr, nullptr), behind(b), control(std::move(key)) {
  if (rt::Ref<controls::Controller> c = controls::Controller::instance) code = c->getKeyCode(control);
  // The controller is addressed by key code plus one, and -1 stays the mark for "no key": a key
  // code of 4 becomes 5, while -1 is left alone and so does not turn into 0.
  if (code != -1) code = code + 1;
  if (act) {
    // A given action replaces the press of the control, and no release handler is set beside it,
    // so the release paths in addWindow and destroy have no control to let go.
    onPress = std::move(act);
  } else if (code != -1) {
    // The handlers are stored in the button itself, so a strong reference captured here would form
    // a cycle and keep the button alive for good.
    rt::WeakRef<KeyButton> self(rt::Ref<KeyButton>(this));
    onPress = rt::nativeFunction([self](rt::Args) {
      if (rt::Ref<KeyButton> b = self.lock()) b->_press(b->control, b->code);
      return rt::Dynamic();
    });
    onRelease = rt::nativeFunction([self](rt::Args) {
      if (rt::Ref<KeyButton> b = self.lock()) b->_release(b->control, b->code);
      return rt::Dynamic();
    });
  }
  glyph = rt::make<controls::KeyRenderer>(control, 16, 16, nullptr);
  addChild(glyph);
  // The button's origin lies 16 pixels left of and above the glyph centre, and the glyph sits at
  // 16, 16 inside it. For x = -12 and width = 100 the button starts at -28, the glyph lands at -28
  // + 16 = -12, and the 134 pixel wide area ends at 106, over the text.
  _width = width + 34;
  _height = 32;
  set_x(x - 16);
  set_y(y - 16);
  set_alpha(REST_ALPHA);
}

// The flag makes a repeated press harmless: the controller gets one press until _release has run.
// It is set before the controller is called, so a nested call returns at once.
void KeyButton::_press(const rt::String& key, int32_t index) {
  if (pressed) return;
  pressed = true;
  if (rt::Ref<controls::Controller> c = controls::Controller::instance) c->press(key, index);
}

// Touch up, an opening window and leaving the stage can all end up here for the same hold;
// whichever comes first releases the control and the others find the flag cleared.
void KeyButton::_release(const rt::String& key, int32_t index) {
  if (!pressed) return;
  pressed = false;
  if (rt::Ref<controls::Controller> c = controls::Controller::instance) c->release(key, index);
}

// A behind hint reports window level 0 whatever the base would answer; init derives the priority
// of the move hook from this value.
int32_t KeyButton::getWindowCt() { return behind ? 0 : orvexfl::Button::getWindowCt(); }

// The base action runs only during a hold, so once a window has released the control, a late touch
// end does not trigger it.
void KeyButton::action() {
  if (pressed) orvexfl::Button::action();
}

void KeyButton::mouse_up(const rt::Ref<orvexfl::events::TEvent>& e) {
  // Only the touch that this button tracks dims the glyph again; another finger lifting elsewhere
  // leaves it lit. The id is compared before the base handler gets the event.
  if (e && e->id == touch) set_alpha(REST_ALPHA);
  orvexfl::Button::mouse_up(e);
}

void KeyButton::mouse_move(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (e) set_alpha(inBounds(e) ? 1.0 : REST_ALPHA);
}

// Registered for every hint, behind or not: the hold ends before the visibility is updated, so a
// control is not left down under the new window.
void KeyButton::addWindow(const rt::Ref<rt::Event>& event) {
  if (pressed && onRelease) rt::Ref<rt::Function>(onRelease)->call(rt::Args());
  followWindows(event);
}

void KeyButton::followWindows(const rt::Ref<rt::Event>&) {
  // A hint behind the windows (a station's or an object's) names a control
  // of the world, which an open window takes over: it would only peek out
  // beside the window, under its close button, so it waits out of sight.
  if (!behind) return;
  // The parent is the tooltip, so box, text and glyph vanish together. The count decides, not the
  // event: if a window closes and the count is still 1, the hint stays hidden.
  if (rt::Ref<platform::display::DisplayObjectContainer> tip = get_parent())
    tip->set_visible(orvexfl::WindowCount::window_ct <= 0);
}

void KeyButton::init(const rt::Ref<rt::Event>& event) {
  // The hooks must be added after this call, since the destroy it runs empties hooks_. This also
  // keeps a second init from doubling them.
  orvexfl::Button::init(event);  // runs destroy(null) first
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance)
    hooks_.emplace_back(ta, orvexfl::TouchAdapter::TOUCH_MOVE, rt::self(this, &KeyButton::mouse_move), false,
                        getWindowCt() + 1);
  if (rt::Ref<rt::EventDispatcher> d = orvexfl::Window::dispatcher) {
    hooks_.emplace_back(d, orvexfl::Window::ADD_WINDOW, rt::self(this, &KeyButton::addWindow));
    if (behind) hooks_.emplace_back(d, orvexfl::Window::REM_WINDOW, rt::self(this, &KeyButton::followWindows));
  }
  // Windows may already be open when the hint joins the stage, and no event will tell of those, so
  // the current count is applied once here.
  followWindows(nullptr);
}

void KeyButton::destroy(const rt::Ref<rt::Event>& event) {
  orvexfl::Button::destroy(event);
  // The old subscriptions are moved into a temporary, so hooks_ is already empty while they are
  // being destroyed. The null event that init passes skips the release below; only a real removal
  // performs it.
  std::exchange(hooks_, {});
  // Leaving the stage while held releases the control.
  if (event && onPress && onRelease) rt::Ref<rt::Function>(onRelease)->call(rt::Args());
}

}  // namespace _KeyTooltip

// The base is made blank and construct does all the building, so one-step and two-step creation
// share the same path.
KeyTooltip::KeyTooltip(bool behind, rt::String k, double x, double y, rt::Ref<Mutable> msg, int32_t color,
                       int32_t bgColor, bool formatted, rt::Ref<rt::Function> action)
    : orvexfl::ui::Tooltip(rt::EmptyTag{}) {
  construct(behind, std::move(k), x, y, std::move(msg), color, bgColor, formatted, std::move(action));
}

// Works on any Tooltip, not just a KeyTooltip. Without a text nothing is drawn and the height is
// left alone, but the box is still placed and joined to the layer.
rt::Ref<platform::display::DisplayObject> KeyTooltip::buildBox(orvexfl::ui::Tooltip& box, double x, double y,
                                                                const rt::Ref<Mutable>& text, int32_t color,
                                                                int32_t bgColor, bool formatted) {
  rt::Ref<platform::display::Sprite> self(&box);
  if (text)
    box._height = formatted ? orvexfl::ui::FormattedTooltip::draw(self, text->get().toStringOrNull(), false, color,
                                                                  bgColor, 1)
                            : orvexfl::ui::Tooltip::draw(self, text, color, bgColor, nullptr, 1);
  // Rounds to whole pixels with halves going up: 10.5 gives 11 and -2.5 gives -2.
  box.set_x(std::floor(x + 0.5));
  box.set_y(std::floor(y + 0.5));
  if (rt::Ref<orvexfl::adv::AdvApp> app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
      app && app->container)
    app->container->addDisplay(self, app->getUILayer());
  return box.get_numChildren() > 0 ? box.getChildAt(0) : nullptr;
}

// Tries the text's own rectangle first and measures a TextSprite by drawing it if there is none. A
// null text gives a place of all zeros.
KeyTooltip::GlyphPlace KeyTooltip::glyphPlace(const rt::Ref<platform::display::DisplayObject>& text) {
  GlyphPlace g;
  if (!text) return g;
  rt::Ref<orvex::display::Rectangle2D> r;
  if (auto* b = dynamic_cast<orvexfl::Bounded*>(text.get())) r = b->getRectangle();
  if (!r)
    if (rt::Ref<orvexfl::TextSprite> t = rt::as<orvexfl::TextSprite>(text)) {
      t->draw();  // a text without a box is drawn when it joins the stage; measure it now
      r = t->getRectangle();
    }
  double rx = 0, rh = 0, rw = 0;
  // A missing rectangle or one of negative width counts as empty, which leaves offset and size at
  // 0 and places the glyph by the text's x alone.
  if (r && r->width.toFloat() >= 0) {
    rx = r->x.toFloat();
    rh = r->height.toFloat();
    rw = r->width.toFloat();
  }
  const double kcx = orvexfl::adv::AdvApp::keyCenter ? orvexfl::adv::AdvApp::keyCenter->x : 0;
  // With text x 4, scale 2, r.x 1 and a key centre of 14 this is floor(4 + 2 - 14 + 0.5) = -8. The
  // width handed on is unscaled; scaledWidth holds the scaled one.
  g.x = std::floor(text->get_x() + text->get_scaleX() * rx - kcx + 0.5);
  g.y = std::floor(text->get_scaleY() * rh * 0.5 + 0.5);
  g.width = rw;
  g.scaledWidth = text->get_scaleX() * rw;
  return g;
}

void KeyTooltip::construct(bool behind, rt::String k, double x, double y, rt::Ref<Mutable> msg, int32_t color,
                           int32_t bgColor, bool formatted, rt::Ref<rt::Function> action) {
  double shift = 0;
  // Makes room for the glyph: a 30 pixel tile shifts the box by floor(7.5 + 0.5) = 8. Without a
  // key bitmap the box stays at x.
  if (rt::Ref<orvexfl::AutoTileBitmap> keys = orvexfl::bindings::AbstractKey::key_bitmap)
    shift = std::floor(keys->tileWidth * 0.25 + 0.5);
  // The box joins its layer in this call, before message, key and button are set, so hooks that
  // run on joining must not rely on them. msg is read here and may be moved from only afterwards.
  rt::Ref<platform::display::DisplayObject> text = buildBox(*this, x + shift, y, msg, color, bgColor, formatted);
  message = std::move(msg);
  key = std::move(k);
  const GlyphPlace g = glyphPlace(text);
  button = rt::make<_KeyTooltip::KeyButton>(behind, key, g.x, g.y, g.width, std::move(action));
  addChild(button);
  // The parent is null when no adventure application took the box in; there is then no layer to
  // reorder.
  if (behind)
    if (rt::Ref<platform::display::DisplayObjectContainer> p = get_parent())
      p->setChildIndex(rt::Ref<platform::display::DisplayObject>(this), 0);
}

// Starts the press only. For a control the button then counts as held, and a further use does
// nothing until something releases it.
void KeyTooltip::use() {
  if (button && button->onPress) rt::Ref<rt::Function>(button->onPress)->call(rt::Args());
}

namespace {

// Makes the key hints the game's lower folders ask for.
rt::Ref<orvexfl::ui::Tooltip> makeHint(bool behind, const rt::String& key, double x, double y,
                                       const rt::Ref<KeyTooltip::Mutable>& message, int32_t color, int32_t bgColor,
                                       bool formatted, const rt::Ref<rt::Function>& action) {
  return rt::make<KeyTooltip>(behind, key, x, y, message, color, bgColor, formatted, action);
}

// Initialising this constant is what installs the maker; the comma expression merely gives the
// constant its value.
const bool kHintMaker = (seam::KeyHintFactory::install(&makeHint), true);

}  // namespace

}  // namespace mining::ui

RT_REGISTER(mining::ui::_KeyTooltip::KeyButton, "com.tamsinvoll.mining.ui._KeyTooltip.KeyButton", orvexfl::Button)
void mining::ui::_KeyTooltip::KeyButton::__reflect(rt::ClassBuilder<KeyButton>& b) {
  using B = KeyButton;
  b.ctor<bool, rt::String, double, double, double, rt::Ref<rt::Function>>(rt::opt(rt::Ref<rt::Function>()))
      .field("behind", &B::behind)
      .field("pressed", &B::pressed)
      .field("control", &B::control)
      .field("code", &B::code)
      .field("glyph", &B::glyph)
      .method("init", &B::init)
      .method("destroy", &B::destroy)
      .method("getWindowCt", &B::getWindowCt)
      .method("action", &B::action)
      .method("mouse_up", &B::mouse_up)
      .method("_press", &B::_press)
      .method("_release", &B::_release)
      .method("addWindow", &B::addWindow)
      .method("mouse_move", &B::mouse_move);
}

RT_REGISTER(mining::ui::KeyTooltip, "com.tamsinvoll.mining.ui.KeyTooltip", orvexfl::ui::Tooltip)
void mining::ui::KeyTooltip::__reflect(rt::ClassBuilder<KeyTooltip>& b) {
  using C = KeyTooltip;
  using M = rt::Ref<orvex::common::mutables::Mutable>;
  // The last four arguments may be left out by reflective callers. These defaults must match those
  // of the C++ constructor.
  b.ctor<bool, rt::String, double, double, M, int32_t, int32_t, bool, rt::Ref<rt::Function>>(
       rt::opt(C::DEFAULT_COLOR), rt::opt(C::DEFAULT_BG), rt::opt(false), rt::opt(rt::Ref<rt::Function>()))
      .field("message", &C::message)
      .field("key", &C::key)
      .field("button", &C::button)
      .method("use", &C::use);
}
