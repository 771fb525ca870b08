/*
 * Sets up the root sprite, keeps its picture fitted to the stage and passes the keyboard focus
 * between objects. The constructor fills the shared statics and makes the two child sprites; init
 * attaches the listeners and children, and destroy detaches them while the members keep the
 * sprites for a later init. setFocus needs no instance: it works on the static focus holder, the
 * AdvApp flags and the stage. Some collaborators are looked up by class name at run time, so their
 * argument order and member names must match the strings and calls used here.
 */
#include "orvexfl/Application.hpp"

#include <algorithm>

#include "orvex/common/Lang.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/display/InteractiveObject.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl {

rt::Ref<Application> Application::instance;
rt::Ref<rt::Object> Application::focus;
rt::Ref<rt::Object> Application::button_factory;

namespace {

rt::Ref<ContainerSprite> makeContainer(int32_t width, int32_t height, bool framebuffer, int32_t pixelScale) {
  if (framebuffer) {
    if (const rt::ClassInfo* ci = rt::ClassInfo::byName(Application::FRAMEBUFFER_CLASS)) {
      // The arguments are matched by position: width and height as doubles, then the pixel scale
      // as an integer.
      rt::Dynamic args[] = {rt::Dynamic(static_cast<double>(width)), rt::Dynamic(static_cast<double>(height)),
                            rt::Dynamic(pixelScale)};
      return rt::cast<ContainerSprite>(ci->create(args));
    }
    RT_TRACE(rt::Dynamic("No framebuffer sprite in this build: the picture is drawn directly"));
  }
  return rt::make<ContainerSprite>(width, height);
}

}  // namespace

Application::Application(const rt::String&, const rt::String& font, int32_t width, int32_t height, bool smooth,
                         bool framebuffer, int32_t pixelScale) {
  // Set before the other steps so that code they call can already reach the running application.
  instance = rt::Ref<Application>(this);
  rt::make<TouchAdapter>();  // becomes TouchAdapter.instance; the stage holds it
  TextSprite::SMOOTH = smooth;
  // The existing Mutable receives a new value and is not itself replaced, so text already holding
  // it follows the change.
  orvex::text::FontManager::defaultFont->set(rt::Dynamic(orvex::common::Lang::getFontCached(font, false)));
  _width = width;
  _height = height;
  container = makeContainer(width, height, framebuffer, pixelScale);
  top = rt::make<platform::display::Sprite>();
}

// Falls back to the platform's stage while this sprite has none of its own.
rt::Ref<platform::display::Stage> Application::hookStage() const {
  rt::Ref<platform::display::Stage> s = get_stage();
  return s ? s : platform::Lib::stage();
}

void Application::init(const rt::Ref<rt::Event>& event) {
  // Must come first: the base init runs destroy, which clears frame_ and resize_, so subscriptions
  // made before it would be lost at once.
  lerps::LerpSprite::init(event);
  rt::Ref<platform::display::Stage> stage = hookStage();
  frame_ = rt::Subscription(stage, rt::Event::ENTER_FRAME, OrvexFL::enterFrameFunction(), false, 1000);
  resize_ = rt::Subscription(stage, rt::Event::RESIZE, rt::self(this, &Application::resize));
  // The subscription reports later size changes only, so the first layout is done by hand. A null
  // event will do because resize ignores it.
  resize(nullptr);
  addChild(container);
  addChild(top);
}

void Application::destroy(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::destroy(event);
  frame_.clear();
  OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this));
  resize_.clear();
}

void Application::resize(const rt::Ref<rt::Event>&) {
  rt::Ref<platform::display::Stage> stage = hookStage();
  const double sw = stage->get_stageWidth();
  const double sh = stage->get_stageHeight();
  // The smaller ratio makes the whole picture fit. A logical 800 by 600 on a 1920 by 1080 stage
  // gives min(2.4, 1.8) = 1.8, a picture of 1440 by 1080 at x 240, and bars 240 wide on the left
  // and right.
  const double s = std::min(sw / _width, sh / _height);
  container->set_scaleY(s);
  container->set_scaleX(s);
  const double w = _width * s;
  const double h = _height * s;
  container->set_x((sw - w) * 0.5);
  container->set_y((sh - h) * 0.5);

  rt::Ref<platform::display::Graphics> g = top->get_graphics();
  // Without this, bars drawn for an earlier stage size would stay on screen.
  g->clear();
  const double left = container->get_x(), right = left + w;
  const double upper = container->get_y(), lower = upper + h;
  // Apart from rounding, only one of left and upper can be above zero, because the chosen scale
  // fills the other axis exactly. When both ratios are equal, no bars are drawn.
  if (left > 0) {
    g->beginFill(0);
    g->drawRect(0, 0, left, sh);
    g->drawRect(right, 0, sw - right, sh);
    g->endFill();
  }
  if (upper > 0) {
    g->beginFill(0);
    g->drawRect(0, 0, sw, upper);
    g->drawRect(0, lower, sw, sh - lower);
    g->endFill();
  }
}

// --- focus -------------------------------------------------------------------------

namespace {

// A class that is not registered is passed over, but a registered one without an instance throws.
// Once the controller class is in the build, its instance must therefore exist before the first
// setFocus.
void releaseControllerInputs() {
  const rt::ClassInfo* ci = rt::ClassInfo::byName(Application::CONTROLLER_CLASS);
  if (!ci) return;  // no input layer in this build
  static const rt::Atom instanceName("instance"), releaseAll("releaseAll");
  const rt::Member* m = ci->findStatic(instanceName);
  rt::Dynamic controller = m ? m->get(nullptr) : rt::Dynamic();
  if (controller.isNull()) rt::throwNullReference();
  rt::Reflect::callField(controller, releaseAll, rt::Args());
}

void tellLose(const rt::Ref<rt::Object>& holder) {
  if (auto* f = dynamic_cast<Focusable*>(holder.get())) {
    f->loseFocus();
    return;
  }
  static const rt::Atom name("loseFocus");
  rt::Reflect::callField(rt::Dynamic(holder.get()), name, rt::Args());
}

void tellGain(const rt::Ref<rt::Object>& holder, const rt::Ref<platform::events::KeyboardEvent>& event) {
  if (auto* f = dynamic_cast<Focusable*>(holder.get())) {
    f->gainFocus(event);
    return;
  }
  static const rt::Atom name("gainFocus");
  // Args is built from the address of arg, which is why arg is a named local that lives through
  // the call.
  rt::Dynamic arg(event.get());
  rt::Reflect::callField(rt::Dynamic(holder.get()), name, rt::Args(&arg, 1));
}

void setStageFocus(const rt::Ref<rt::Object>& target) {
  rt::Ref<platform::display::InteractiveObject> io(dynamic_cast<platform::display::InteractiveObject*>(target.get()));
  platform::Lib::current()->get_stage()->set_focus(io);
}

}  // namespace

void Application::setFocus(const rt::Ref<rt::Object>& target, const rt::Ref<platform::events::KeyboardEvent>& event) {
  releaseControllerInputs();
  adv::AdvApp::shiftDown = false;
  adv::AdvApp::ctrlDown = false;
  if (target.get() != focus.get()) {
    // Holds a reference to the old holder, since focus is about to drop its own and loseFocus has
    // yet to be called on it. focus changes first, so a loseFocus handler that reads it sees the
    // new holder.
    rt::Ref<rt::Object> previous = focus;
    focus = target;
    if (previous) tellLose(previous);
    setStageFocus(target);
    if (focus) tellGain(focus, event);
  } else {
    // The holder is unchanged and gets no lose or gain call, but the stage focus is set again in
    // case it has moved elsewhere.
    setStageFocus(target);
  }
}

// Casts across from the interface to the object behind it. A null target stays null and clears the
// focus, as does an implementer that is not an rt::Object.
void Application::setFocus(Focusable* target, const rt::Ref<platform::events::KeyboardEvent>& event) {
  setFocus(rt::Ref<rt::Object>(dynamic_cast<rt::Object*>(target)), event);
}

}  // namespace orvexfl

namespace {


// Application::setFocus is overloaded, so reflection is given this plain function with a single
// signature.
void setFocusByName(const rt::Ref<rt::Object>& target, const rt::Ref<platform::events::KeyboardEvent>& event) {
  orvexfl::Application::setFocus(target, event);
}

}  // namespace

RT_REGISTER(orvexfl::Application, "com.tamsinvoll.orvexfl.Application", lerps::LerpSprite)
void orvexfl::Application::__reflect(rt::ClassBuilder<Application>& b) {
  b.ctor<rt::String, rt::String, int32_t, int32_t, bool, bool, int32_t>(rt::opt(true), rt::opt(false), rt::opt(1))
      .field("_width", &Application::_width)
      .field("_height", &Application::_height)
      .field("container", &Application::container)
      .field("top", &Application::top)
      .staticField("instance", &Application::instance)
      .staticField("focus", &Application::focus)
      .staticField("button_factory", &Application::button_factory)
      .staticMethod("setFocus", &setFocusByName)
      .method("init", &Application::init)
      .method("destroy", &Application::destroy)
      .method("resize", &Application::resize);
}
