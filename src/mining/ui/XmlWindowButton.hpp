#pragma once
// The button of one row of a "list" of an XML-described window: a
// controls.Button without a label whose content the row renderer adds. A
// click gives the row's item to the handler's onSelect; the hover look
// switches as a button's does, then the handler's onHover gets the item
// (null when the hover left). A row whose item the handler does not enable
// is drawn at alpha 0.5 and stays clickable.
//
// The handler is reached weakly (the window holds it): rows live inside the
// window's display tree and must not hold what names the window.

#include "controls/Button.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_XmlWindow {

class XmlButton : public controls::Button {
 public:
  RT_CLASS(XmlButton)

  // (handler, item, x, y, background, hover background).
  XmlButton(const rt::Ref<rt::Object>& handler, const rt::Dynamic& item, double x, double y,
            const rt::Ref<rt::Object>& bg, const rt::Ref<rt::Object>& hover);
  explicit XmlButton(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  rt::Dynamic item;

  void onHover(bool over) override;
  bool onClick() override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui::_XmlWindow
