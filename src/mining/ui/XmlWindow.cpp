/*
 * Builds a window from an XML description, and supplies the helpers through which the window and
 * its list rows read attributes and run scripts. construct evaluates the size, runs the
 * description's children to make the elements, places the background, and then attaches the
 * elements, the close button and the details pane. That order matters: the column lists must exist
 * while elements are made, and the clickable set must be rebuilt before elements are entered in
 * it.
 */
#include "mining/ui/XmlWindow.hpp"

#include <cmath>
#include <limits>

#include "controls/Clickable.hpp"
#include "controls/CloseButton.hpp"
#include "controls/CompoundClickableColumns.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/XMLItemHandler.hpp"
#include "mining/ui/XmlWindowInternal.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

namespace xml_window_detail {

namespace {
bool present(const rt::Ref<orvexfl::IXml>& x, const char* name) { return x && x->exists(rt::String(name)); }
}  // namespace

rt::String attr(const rt::Ref<orvexfl::IXml>& x, const char* name) {
  return present(x, name) ? x->get(rt::String(name)) : rt::String();
}

// The attribute is an expression evaluated with `vars`. The fallback stands in for a missing
// attribute, not for one whose evaluation fails.
double floatAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, const rt::Ref<rt::DynStringMap>& vars,
                 double fallback) {
  if (!present(x, name)) return fallback;
  return npc::NPCEventHandler::evalFloat(x->get(rt::String(name)), vars);
}

int32_t intAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, const rt::Ref<rt::DynStringMap>& vars) {
  if (!present(x, name)) return 0;
  return npc::NPCEventHandler::evalInt(x->get(rt::String(name)), vars);
}

// Evaluates the text, where attr returns it as written; a missing attribute gives null in both.
rt::String stringAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, const rt::Ref<rt::DynStringMap>& vars) {
  if (!present(x, name)) return rt::String();
  return npc::NPCEventHandler::evalString(x->get(rt::String(name)), vars);
}

int32_t hexAttr(const rt::Ref<orvexfl::IXml>& x, const char* name) {
  if (!present(x, name)) return 0;
  const rt::String text = x->get(rt::String(name));
  // The description writes the digits without a prefix: "ff0000" is parsed as 0xff0000, and text
  // that cannot be parsed gives 0.
  return rt::parseInt("0x" + text.std()).value_or(0);
}

// Parses a literal number and takes no variables, unlike floatAttr.
double numberAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, double fallback) {
  if (!present(x, name)) return fallback;
  return rt::parseFloat(x->get(rt::String(name)).view());
}

bool attrIs(const rt::Ref<orvexfl::IXml>& x, const char* name, const char* text) {
  return present(x, name) && x->get(rt::String(name)).view() == text;
}

rt::Ref<orvexfl::IXml> firstNamed(const rt::Ref<orvexfl::IXml>& x, const char* name) {
  if (!x) return nullptr;
  const rt::Dynamic it = x->elementPathsNamed(rt::String(name));
  if (Iteration::hasNext(it)) return Iteration::next(it).as<orvexfl::IXml>();
  return nullptr;
}

void eachNamed(const rt::Ref<orvexfl::IXml>& x, const char* name,
               const std::function<void(const rt::Ref<orvexfl::IXml>&)>& f) {
  if (!x) return;
  const rt::Dynamic it = x->elementPathsNamed(rt::String(name));
  while (Iteration::hasNext(it))
    if (rt::Ref<orvexfl::IXml> child = Iteration::next(it).as<orvexfl::IXml>()) f(child);
}

// Lets the event engine run the child nodes, so its own commands and conditions work inside a
// description, and passes the nodes it does not know to `unknown`, where the caller makes an
// element of them.
void buildChildren(const rt::Ref<orvexfl::IXml>& x, const rt::Ref<rt::DynStringMap>& vars,
                   const std::function<void(const rt::Ref<orvexfl::IXml>&)>& unknown) {
  if (!x) return;
  auto run = rt::make<orvexfl::events::EventHandler>(x->elements(), nullptr, vars);
  // Captured by reference, so the hook is valid just while this call runs; Detach below ends it.
  run->onUnknownNode = rt::fn([&unknown](rt::Ref<rt::Xml> element, rt::String path) {
    if (!element) rt::throwNullReference();
    if (!element->isElement()) descriptionError(rt::String("a node that is no element"), nullptr);
    // The element is wrapped again with its path, because callers work on IXml and not on the raw
    // node.
    unknown(rt::make<orvexfl::XmlPath>(element, path));
    return false;
  });
  // The handler lives on only in what the scripts kept of it; it must not
  // reach `unknown` once this call has returned, also when building threw.
  struct Detach {
    orvexfl::events::EventHandler& run;
    ~Detach() { run.onUnknownNode = nullptr; }
  } detach{*run};
  run->start();
}

// Does nothing without a local player. The map is handed over as it is, with no copy made here,
// unlike the click script of XmlButton.
void runGameScript(const rt::Ref<orvexfl::IXml>& x, const rt::Ref<rt::DynStringMap>& vars) {
  if (!x) return;
  rt::Ref<rt::Object> player = Main::getLocalPlayer();
  if (!player) return;
  auto h = rt::make<npc::NPCEventHandler>(x->elements(), player, rt::Dynamic(), nullptr, vars, rt::Dynamic());
  npc::NPCEventHandler::runAll(h);
}

rt::Dynamic executeReported(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  return orvexfl::events::EventHandler::eval(vars, script);
}

// Ends by throwing, so callers need no return after it. `where` may be null when there is no
// element to name.
void descriptionError(const rt::String& what, const rt::Ref<orvexfl::IXml>& where) {
  rt::String text = rt::String("XML window description error: ") + what;
  if (where) text = text + rt::String(" in ") + where->toString();
  rt::throwString(text);
}

}  // namespace xml_window_detail

using namespace xml_window_detail;

// Null until other code creates the list; construct adds to it just when it exists. The entries
// are strong references, so a listed window stays alive until it is taken out.
rt::Ref<rt::Array<rt::Ref<XmlWindow>>> XmlWindow::opened;

// The real setup waits for construct, because a base constructor cannot reach this class's
// override of createClickables.
XmlWindow::XmlWindow() : controls::ClickableWindow(nullptr, nullptr, false, false, false) {}

void XmlWindow::construct(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
                          const rt::Ref<orvexfl::IXml>& xml, const rt::Dynamic& params,
                          const rt::Ref<rt::DynStringMap>& vars, bool modal, bool darken, bool animate) {
  if (!xml) rt::throwNullReference();
  // The caller's map is used directly, so what the description's scripts set stays visible to the
  // caller.
  const rt::Ref<rt::DynStringMap> shared = vars ? vars : rt::make<rt::DynStringMap>();
  this->params = params;
  held = rt::make<rt::DynArray>();
  const double xAlign = floatAttr(xml, "halign", shared, 0.5);
  const double yAlign = floatAttr(xml, "valign", shared, 0.5);
  std::vector<rt::Ref<rt::Object>> built;
  // Both lists must exist before the children are built, and are dropped again once the clickables
  // have been set up.
  clickableList = rt::make<rt::Array<rt::Ref<controls::ClickableColumns>>>();
  leftPos = rt::make<rt::Array<double>>();
  // Evaluated before the children run, so a script inside the description cannot change the
  // window's size.
  const int32_t width = intAttr(xml, "width", shared);
  const int32_t height = intAttr(xml, "height", shared);

  {
    ClipScope clip(width, height);
    buildChildren(xml, shared, [&](const rt::Ref<orvexfl::IXml>& node) {
      // Elements wait in `built` because they can be entered as clickables just after
      // resetClickables below. Nodes that make no object are left out.
      if (rt::Ref<rt::Object> made = addElement(container, node, shared)) built.push_back(made);
    });
  }

  rt::Ref<rt::Object> background;
  // A native factory is called directly; another object is asked for its "create" method by
  // reflection. Without a factory there is no background, and place then leaves position and size
  // as they are.
  if (auto* f = dynamic_cast<orvexfl::DrawableFactory*>(factory.get()))
    background = f->create(width, height);
  else if (factory)
    background = rt::Reflect::callField(rt::Dynamic(factory), "create", {rt::Dynamic(width), rt::Dynamic(height)})
                     .as<rt::Object>();
  place(container, background, modal, darken, animate, xAlign, yAlign);
  resetClickables();  // now with this window's column set

  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  for (const rt::Ref<rt::Object>& element : built) {
    auto display = rt::as<platform::display::DisplayObject>(element);
    // The two roles are independent: an element that is clickable but not displayable is still
    // registered, and a plain picture is just added as a child.
    const bool clickable = controls::Clickable::of(element) != nullptr;
    if (display) addChild(display);
    if (clickable) clickables->clickables->addClickable(element, self, 1);
  }
  // From here on createClickables falls back to the base class's set.
  clickableList = nullptr;
  leftPos = nullptr;

  // A close button implies a closeable window; the "closeable" attribute is read just when there
  // is no button.
  if (attrIs(xml, "closeButton", "true")) {
    closeable = true;
    auto button = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<XmlWindow>(this)), width, 0);
    addChild(button);
    clickables->clickables->addClickable(button, self, 1);
  } else {
    closeable = attrIs(xml, "closeable", "true");
  }
  details = rt::make<details::RecipeDetails>(true, nullptr);
  // Added last, so the pane is drawn above the window's elements.
  addChild(details);
  // Must follow place, which sets closePosY itself and would overwrite this value.
  if (!animate) closePosY = 144;
  // Comes at the end, so a window whose description threw is not listed.
  if (opened) opened->push(rt::Ref<XmlWindow>(this));
}

void XmlWindow::place(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& background, bool modal,
                      bool darkened, bool slide, double xAlign, double yAlign) {
  double w = 0, h = 0;
  // A container of another type leaves w and h at 0, and the alignment below then works from a
  // zero area.
  if (auto* c = dynamic_cast<orvexfl::Container*>(container.get())) {
    w = c->getWidth();
    h = c->getHeight();
  }
  isModal = modal;
  darken = nullptr;
  if (modal && darkened) {
    darken = rt::make<platform::display::Sprite>();
    rt::Ref<platform::display::Graphics> g = darken->get_graphics();
    // Half-transparent black over the whole container.
    g->beginFill(0, 0.5);
    g->drawRect(0, 0, w, h);
    g->endFill();
  }
  closePosY = 0;
  // Without a background the modal state is set, but nothing is positioned and no slide begins.
  if (!background) return;
  bg = background;
  const double bw = orvexfl::Drawable::widthOf(background);
  const double bh = orvexfl::Drawable::heightOf(background);
  __width = bw;
  __height = bh;
  // Rounded half up to a whole position: a container 400 wide and a background 101 wide at 0.5
  // give floor(149.5 + 0.5) = 150.
  set_x(std::floor((w - bw) * xAlign + 0.5));
  if (rt::Ref<platform::display::DisplayObject> shown = orvexfl::Drawable::createOf(background, 0, 0))
    addChildAt(shown, 0);
  const double targetY = std::floor((h - bh) * yAlign + 0.5);
  if (slide) {
    // Windows aligned near the top start just above the container, others at its lower edge. With
    // h 300, bh 100 and yAlign 0.5 the window moves from 300 to 100, and closePosY keeps the 300.
    set_y(yAlign < 0.25 ? -bh : h);
    closePosY = get_y();
    // Typed as the base class so that it matches the class named in the member pointer.
    orvexfl::Window* window = this;
    lerp(rt::make<lerps::YKeyframe>(targetY), 10, rt::self(window, &orvexfl::Window::onOpened));
  } else {
    set_y(targetY);
    // NaN marks "no slide position"; it equals nothing, itself included, so a test for it needs
    // isnan.
    closePosY = std::numeric_limits<double>::quiet_NaN();
  }
}

rt::Ref<controls::ClickableColumns> XmlWindow::createClickables() {
  // The compound set is for windows whose elements added columns of their own while being built.
  if (!clickableList || clickableList->length() == 0) return controls::ClickableWindow::createClickables();
  return rt::make<controls::CompoundClickableColumns>(clickableList, leftPos);
}

void XmlWindow::onCancel() {
  // A window that is not closeable ignores the cancel.
  if (closeable) close();
}

// Lists and buttons need the window itself and are made by its own methods; the other names go to
// the static getElement. A null node makes nothing.
rt::Ref<rt::Object> XmlWindow::addElement(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::IXml>& node,
                                          const rt::Ref<rt::DynStringMap>& vars) {
  if (!node) return nullptr;
  const rt::String name = node->nodeName();
  if (name.view() == "list") return addList(container, node, vars);
  if (name.view() == "button") return addButton(node, vars);
  return getElement(node, vars);
}

// The entry for list rows: it goes straight to getElement, past the "list" and "button" cases of
// addElement.
rt::Ref<rt::Object> XmlWindow::addBasicElement(const rt::Ref<orvexfl::IXml>& node,
                                               const rt::Ref<rt::DynStringMap>& vars) {
  return getElement(node, vars);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::XmlWindow, "com.tamsinvoll.mining.ui.XmlWindow", controls::ClickableWindow)
void mining::ui::XmlWindow::__reflect(rt::ClassBuilder<XmlWindow>& b) {
  using W = XmlWindow;
  // The three defaults belong to the trailing flags modal, darken and animate, so a script that
  // leaves them out gets a modal, darkened window that slides in.
  b.construct<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<orvexfl::IXml>, rt::Dynamic, rt::Ref<rt::DynStringMap>,
              bool, bool, bool>(rt::opt(true), rt::opt(true), rt::opt(true))
      .field("clickableList", &W::clickableList)
      .field("leftPos", &W::leftPos)
      .field("closeable", &W::closeable)
      .field("params", &W::params)
      .field("details", &W::details)
      .field("held", &W::held)
      .staticField("opened", &W::opened)
      .method("createClickables", &W::createClickables)
      .method("onCancel", &W::onCancel)
      .method("addElement", &W::addElement)
      .method("addBasicElement", &W::addBasicElement)
      .method("createHandler", &W::createHandler)
      .method("createRendererType", &W::createRendererType)
      .method("getRenderer", &W::getRenderer)
      .staticMethod("getElement", &W::getElement)
      .staticMethod("parseText", &W::parseText);
}
