/*
 * Makes a button for each XML item of a list and answers for its size. create hands the renderer
 * itself to the button, whose constructor reads the size, owner, variables and pane back from it,
 * so these fields must be set before the first row is made.
 */
#include "mining/ui/XmlItemRenderer.hpp"

#include "mining/ui/Details.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/XmlButton.hpp"
#include "orvexfl/IXml.hpp"

namespace mining::ui {

namespace {
const rt::String kHeight("height");
}  // namespace

// Inside the initializers `vars` is the parameter; the member ends up non-null either way.
XmlItemRenderer::XmlItemRenderer(double width, const rt::Dynamic& obj, const rt::Ref<Details>& details,
                                 const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars)
    : width(width), obj(obj), details(details), onComplete(onComplete),
      vars(vars ? vars : rt::make<rt::DynStringMap>()) {}

rt::Ref<platform::display::DisplayObject> XmlItemRenderer::create(const rt::Dynamic& item, double x, double y) {
  // An item that is not an XML element arrives at the button as a null element.
  return rt::make<XmlButton>(rt::Ref<XmlItemRenderer>(this), item.as<orvexfl::IXml>(), onComplete, x, y);
}

void XmlItemRenderer::update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic&) {
  // Rows of another type are left alone.
  if (auto* button = dynamic_cast<XmlButton*>(row.get())) button->updateEnabled();
}

double XmlItemRenderer::getWidth() { return width; }

double XmlItemRenderer::getHeight(const rt::Dynamic& item) {
  // "height" is parsed as a plain number, not evaluated as a script, so it cannot use variables.
  // An item that is no element gets the default height.
  if (rt::Ref<orvexfl::IXml> xml = item.as<orvexfl::IXml>())
    if (xml->exists(kHeight)) return rt::parseFloat(xml->get(kHeight).view());
  return ItemRenderer::lineHeight();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::XmlItemRenderer, "com.tamsinvoll.mining.ui.XmlItemRenderer", rt::Object)
void mining::ui::XmlItemRenderer::__reflect(rt::ClassBuilder<XmlItemRenderer>& b) {
  using R = XmlItemRenderer;
  b.ctor<double, rt::Dynamic, rt::Ref<Details>, rt::Ref<rt::Function>, rt::Ref<rt::DynStringMap>>()
      .field("width", &R::width)
      .field("obj", &R::obj)
      .field("details", &R::details)
      .field("onComplete", &R::onComplete)
      .field("vars", &R::vars);
  controls::ListItemRenderer::reflectOn(b);
}
