#pragma once
// The row maker of a "list" of an XML-described window: every row is an
// _XmlWindow.XmlButton of `width` x `height` (label skin backgrounds) whose
// content is built from the "renderer" element's children with the row's
// item as the variable "item" of the window's shared map (set while the row
// is built, removed afterwards); the engine's commands and "if" conditions
// work among them, and the basic elements are made by the window's
// addBasicElement. Rows are not refreshed in place (`update` does nothing).
//
// The renderer sits in the list inside the window, so it reaches the window
// and the handler weakly; `vars` is the opening script's map.

#include "controls/ListItemRenderer.hpp"
#include "mining/ui/XMLItemHandler.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class XmlListItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(XmlListItemRenderer)

  // (window, the "renderer" element, handler, the window's variables).
  XmlListItemRenderer(const rt::Ref<XmlWindow>& window, const rt::Ref<orvexfl::IXml>& xml,
                      const rt::Ref<XMLItemHandler>& handler, const rt::Ref<rt::DynStringMap>& vars);
  explicit XmlListItemRenderer(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::Ref<orvexfl::IXml> xml;
  rt::Ref<XMLItemHandler> get_handler() const { return handler_.lock(); }
  double width = 0;
  double height = 0;
  rt::Ref<XmlWindow> get_window() const { return window_.lock(); }
  rt::Ref<rt::DynStringMap> vars;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

 private:
  rt::WeakRef<XMLItemHandler> handler_;
  rt::WeakRef<XmlWindow> window_;
};

}  // namespace mining::ui
