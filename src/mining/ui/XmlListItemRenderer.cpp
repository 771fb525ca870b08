/*
 * Builds the rows of a window's list by running the children of the "renderer" element once for
 * each row, with that row's item in the shared variables. The row size is evaluated once, in the
 * constructor, so rows of one list are equally large and items cannot change it.
 */
#include "mining/ui/XmlListItemRenderer.hpp"

#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/XMLItemHandler.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "mining/ui/XmlWindowButton.hpp"
#include "mining/ui/XmlWindowInternal.hpp"
#include "orvexfl/ButtonFactory.hpp"

namespace mining::ui {

using namespace xml_window_detail;

namespace {
const rt::String kItem("item");
}  // namespace

XmlListItemRenderer::XmlListItemRenderer(const rt::Ref<XmlWindow>& window, const rt::Ref<orvexfl::IXml>& xml,
                                         const rt::Ref<XMLItemHandler>& handler,
                                         const rt::Ref<rt::DynStringMap>& vars)
    : xml(xml), vars(vars ? vars : rt::make<rt::DynStringMap>()), handler_(handler), window_(window) {
  // Uses the member, since the parameter of the same name may be null.
  width = floatAttr(xml, "width", this->vars);
  height = floatAttr(xml, "height", this->vars);
}

rt::Ref<platform::display::DisplayObject> XmlListItemRenderer::create(const rt::Dynamic& item, double x, double y) {
  orvexfl::ButtonFactory& skin = LabelFactory::skin();
  auto row = rt::make<_XmlWindow::XmlButton>(rt::Ref<rt::Object>(handler_.lock()), item, x, y,
                                             skin.createBG(width, height), skin.createHover(width, height));
  // Must be set before the children are built, as their scripts read it. An "item" already in the
  // map is replaced and not restored.
  vars->set(kItem, item);
  struct Unset {
    rt::DynStringMap& vars;
    // A destructor does the removal so that "item" also goes when building a child throws.
    ~Unset() { vars.remove(kItem); }
  } unset{*vars};
  ClipScope clip(width, height);
  buildChildren(xml, vars, [&](const rt::Ref<orvexfl::IXml>& node) {
    // Locked anew for each node because the window is held weakly; without it the static
    // getElement makes the element.
    rt::Ref<XmlWindow> window = window_.lock();
    rt::Ref<rt::Object> made = window ? window->addBasicElement(node, vars) : XmlWindow::getElement(node, vars);
    // Other results are not attached to the row.
    if (auto d = rt::as<platform::display::DisplayObject>(made)) row->addChild(d);
  });
  return row;
}

void XmlListItemRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double XmlListItemRenderer::getWidth() { return width; }

double XmlListItemRenderer::getHeight(const rt::Dynamic&) { return height; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::XmlListItemRenderer, "com.tamsinvoll.mining.ui.XmlListItemRenderer", rt::Object)
void mining::ui::XmlListItemRenderer::__reflect(rt::ClassBuilder<XmlListItemRenderer>& b) {
  using R = XmlListItemRenderer;
  // "handler" and "window" have no setter, and read as null once their object is gone.
  b.ctor<rt::Ref<XmlWindow>, rt::Ref<orvexfl::IXml>, rt::Ref<XMLItemHandler>, rt::Ref<rt::DynStringMap>>()
      .field("xml", &R::xml)
      .property("handler", &R::get_handler, nullptr)
      .field("width", &R::width)
      .field("height", &R::height)
      .property("window", &R::get_window, nullptr)
      .field("vars", &R::vars);
  controls::ListItemRenderer::reflectOn(b);
}
