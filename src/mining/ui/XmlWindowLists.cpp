// The "list" elements of XML-described windows: the scroll list, its "init"
// script, and the row renderer and item handler its "renderer" child makes.
#include <algorithm>

#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "mining/ui/XMLItemHandler.hpp"
#include "mining/ui/XmlListItemRenderer.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "mining/ui/XmlWindowInternal.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

using namespace xml_window_detail;

namespace {
const rt::String kXmlWindowListsWindow("window"), kAddItem("addItem");

// The script text of an "init" element: its first child node, which must be
// text. Null when the element is empty or its text is empty.
rt::String initScript(const rt::Ref<orvexfl::IXml>& init) {
  auto path = rt::as<orvexfl::XmlPath>(init);
  if (!path || !path->xml) descriptionError(rt::String("an \"init\" that is no plain element"), init);
  rt::Ref<rt::Xml> first = path->xml->firstChild();
  if (!first) return rt::String();
  if (first->isElement()) descriptionError(rt::String("an \"init\" whose first child is an element"), init);
  const rt::String text = first->get_nodeValue();
  if (text.isNull() || text.length() == 0) return rt::String();
  return text;
}
}  // namespace

rt::Ref<rt::Object> XmlWindow::addList(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::IXml>& node,
                                       const rt::Ref<rt::DynStringMap>& vars) {
  const int32_t rows = intAttr(node, "rows", vars);
  // A list has at least one column: without one its grid would have no
  // width and its scroll bar would stand over the rows.
  const int32_t cols = std::max(1, intAttr(node, "cols", vars));
  rt::Ref<rt::Object> renderer = getRenderer(container, node, vars);
  if (!renderer) descriptionError(rt::String("a \"list\" without a usable \"renderer\""), node);
  auto list = rt::create<controls::ScrollList>(rt::Dynamic(container), renderer, rows, cols);
  list->set_x(floatAttr(node, "x", vars));
  list->set_y(floatAttr(node, "y", vars));

  if (rt::Ref<orvexfl::IXml> init = firstNamed(node, "init")) {
    const rt::String text = initScript(init);
    if (!text.isNull()) {
      vars->set(kXmlWindowListsWindow, rt::Dynamic(rt::Ref<XmlWindow>(this)));
      vars->set(kAddItem, rt::Reflect::field(rt::Dynamic(list), rt::Atom("addItem")));
      struct Unset {
        rt::DynStringMap& vars;
        ~Unset() {
          vars.remove(kAddItem);
          vars.remove(kXmlWindowListsWindow);
        }
      } unset{*vars};
      const rt::String script = orvex::common::Lang::escape(text);
      try {
        orvexfl::events::EventHandler::_execute(script, vars);
      } catch (const rt::LimitExceeded&) {
        throw;
      } catch (...) {
        // Reported; the list is built all the same with what it has.
        orvexfl::events::EventHandler::reportFailure(script);
      }
    }
  }
  clickableList->push(list->list->clickables);
  leftPos->push(list->get_x());
  return list;
}

rt::Ref<rt::Object> XmlWindow::getRenderer(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::IXml>& node,
                                           const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<orvexfl::IXml> renderer = firstNamed(node, "renderer");
  if (!renderer) return nullptr;
  if (renderer->exists(rt::String("type"))) return createRendererType(container, renderer, vars);
  rt::Ref<XMLItemHandler> handler = createHandler(container, renderer, vars);
  return rt::make<XmlListItemRenderer>(rt::Ref<XmlWindow>(this), renderer, handler, vars);
}

rt::Ref<XMLItemHandler> XmlWindow::createHandler(const rt::Ref<rt::Object>&, const rt::Ref<orvexfl::IXml>& node,
                                                 const rt::Ref<rt::DynStringMap>& vars) {
  auto copy = rt::make<rt::DynStringMap>();
  if (vars) orvexfl::adv::ModHandler::copyVars(vars, copy);
  copy->set(kXmlWindowListsWindow, rt::Dynamic(rt::Ref<XmlWindow>(this)));
  auto handler = rt::make<XMLItemHandler>(node, copy);
  // Rows and renderers reach the handler weakly; the window keeps it.
  if (!held) held = rt::make<rt::DynArray>();
  held->push(rt::Dynamic(handler));
  return handler;
}

rt::Ref<rt::Object> XmlWindow::createRendererType(const rt::Ref<rt::Object>& container,
                                                  const rt::Ref<orvexfl::IXml>& node,
                                                  const rt::Ref<rt::DynStringMap>& vars) {
  if (!attrIs(node, "type", "string")) return nullptr;
  rt::Ref<XMLItemHandler> handler = createHandler(container, node, vars);
  return rt::make<StringRenderer>(attr(node, "section"), handler, floatAttr(node, "width", vars));
}

}  // namespace mining::ui
