#include "mining/ui/XmlWindow.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<XmlWindow>>> XmlWindow::opened;

XmlWindow::XmlWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
                     const rt::Ref<orvexfl::IXml>& definition, const rt::Dynamic& values,
                     const rt::Ref<rt::DynStringMap>& vars, bool first, bool second, bool animate)
    : PlainWindow(container),
      factory(factory), definition(definition), values(values), vars(vars), first(first), second(second),
      animate(animate) {
  if (opened) opened->push(rt::Ref<XmlWindow>(this));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::XmlWindow, "com.tamsinvoll.mining.ui.XmlWindow", mining::ui::PlainWindow)
void mining::ui::XmlWindow::__reflect(rt::ClassBuilder<XmlWindow>& b) {
  using W = XmlWindow;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<orvexfl::IXml>, rt::Dynamic, rt::Ref<rt::DynStringMap>, bool,
         bool, bool>()
      .field("factory", &W::factory)
      .field("definition", &W::definition)
      .field("values", &W::values)
      .field("vars", &W::vars)
      .field("first", &W::first)
      .field("second", &W::second)
      .field("animate", &W::animate)
      .staticField("opened", &W::opened);
}
