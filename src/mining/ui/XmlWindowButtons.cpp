// The "button" elements of XML-described windows: label, looks, content
// rebuilt by "updateButton", and the "onSelect", "onHover" and "onInit"
// scripts, which run as game event scripts on the button's own copy of the
// window's variables.
#include "controls/Button.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "mining/ui/XmlWindowInternal.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

using namespace xml_window_detail;

namespace {
const rt::String kWindow("window"), kButton("button"), kUpdateButton("updateButton"), kHover("hover");

// Takes the button's children from index `keep` on, then builds the
// button's content elements anew with the window's variables.
void rebuild(const rt::Ref<controls::Button>& button, const rt::Ref<orvexfl::IXml>& node,
             const rt::Ref<rt::DynStringMap>& vars, int32_t keep, double width, double height) {
  while (button->get_numChildren() > keep) button->removeChildAt(button->get_numChildren() - 1);
  ClipScope clip(width, height);
  buildChildren(node, vars, [&](const rt::Ref<orvexfl::IXml>& element) {
    if (auto d = rt::as<platform::display::DisplayObject>(XmlWindow::getElement(element, vars))) button->addChild(d);
  });
}
}  // namespace

rt::Ref<rt::Object> XmlWindow::addButton(const rt::Ref<orvexfl::IXml>& node, const rt::Ref<rt::DynStringMap>& vars) {
  const double x = floatAttr(node, "x", vars), y = floatAttr(node, "y", vars);
  const double width = floatAttr(node, "width", vars), height = floatAttr(node, "height", vars);
  orvexfl::ButtonFactory& skin = LabelFactory::skin();
  rt::Ref<rt::Object> bgLook = skin.createBG(width, height);
  rt::Ref<rt::Object> hoverLook = attrIs(node, "hideHover", "true") ? bgLook : skin.createHover(width, height);
  rt::Ref<rt::Object> label;
  if (node->exists(rt::String("text")) || node->exists(rt::String("section"))) label = parseText(node, vars);
  auto button = rt::make<controls::Button>(x, y, bgLook, hoverLook, label);
  const int32_t keep = button->get_numChildren();

  // The content builder: it holds the button and reads the window's shared
  // variables; it lives in the button's variable map, which the window holds.
  rt::Ref<rt::Function> update = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(button), rt::Dynamic(node), rt::Dynamic(vars)},
      [keep, width, height](const rt::DynArray& c, rt::Args) {
        rebuild(c.get(0).as<controls::Button>(), c.get(1).as<orvexfl::IXml>(), c.get(2).as<rt::DynStringMap>(), keep,
                width, height);
        return rt::Dynamic();
      });

  auto own = rt::make<rt::DynStringMap>();
  if (vars) orvexfl::adv::ModHandler::copyVars(vars, own);
  own->set(kWindow, rt::Dynamic(rt::Ref<XmlWindow>(this)));
  own->set(kButton, rt::Dynamic(button));
  own->set(kUpdateButton, rt::Dynamic(update));
  // The button sits inside this window: its functions reach the map (which
  // names the window) weakly, and the window keeps the map.
  if (!held) held = rt::make<rt::DynArray>();
  held->push(rt::Dynamic(own));
  const rt::WeakRef<rt::DynStringMap> map(own);

  if (rt::Ref<orvexfl::IXml> onSelect = firstNamed(node, "onSelect")) {
    button->onClickFunc = rt::fn([map, onSelect]() {
      if (rt::Ref<rt::DynStringMap> m = map.lock()) runGameScript(onSelect, m);
    });
  }
  if (rt::Ref<orvexfl::IXml> onHover = firstNamed(node, "onHover")) {
    button->onHoverFunc = rt::fn([map, onHover](bool over) {
      if (rt::Ref<rt::DynStringMap> m = map.lock()) {
        m->set(kHover, rt::Dynamic(over));
        runGameScript(onHover, m);
      }
    });
  }
  rebuild(button, node, vars, keep, width, height);
  if (rt::Ref<orvexfl::IXml> onInit = firstNamed(node, "onInit")) runGameScript(onInit, own);
  return button;
}

}  // namespace mining::ui
