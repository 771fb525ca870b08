#pragma once
// One row made by XmlItemRenderer for a row element: a label-skin button
// whose child `text` holds the row's icon and name (ItemRenderer.addItem);
// the alpha of `text` is the row's enabled state (1 enabled, 0.5 not),
// computed when the row is made and by updateEnabled.
//
// Row element: "title" (a text reference), "icon" (a tile id) with an
// optional "animation" of that tile, "height", "enabled" (a script whose
// result must be the boolean true), "fail" (the message of a refused
// click: a text reference, else a script giving one). Its first "tooltip"
// child holds the lines the details pane shows and the rules of the
// enabled state: "option" children (the first "value" whose "if" holds is
// the option's value; a value with "error" "true" disables the row),
// "requirement" children (counts compared as "compare" says), and, with
// "type" "requires", the tooltip itself as a requirement block. All
// children of the row form the script a click runs.
//
// A click on an enabled row runs that script for the local player with
// "this" the renderer's owner, then `complete` (the renderer's onComplete,
// then the pane redrawn for this row). A disabled row shows its "fail"
// message as a red popup with the "warning" sound, or nothing without one.
//
// Script failures are reported "Script Error: ..." (in "enabled" they
// disable the row, in "fail" they count as no message; a failing "if" of a
// value skips the value silently; "count" and "of" count 0).

#include <cstdint>

#include "controls/Button.hpp"
#include "mining/item/InfoItem.hpp"
#include "mining/ui/Details.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class XmlItemRenderer;

class XmlButton : public controls::Button, public item::InfoItem {
 public:
  RT_CLASS(XmlButton)

  // (renderer, row element, onComplete, x, y).
  XmlButton(const rt::Ref<XmlItemRenderer>& renderer, const rt::Ref<orvexfl::IXml>& xml,
            const rt::Ref<rt::Function>& onComplete, double x, double y);
  explicit XmlButton(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::Ref<orvexfl::IXml> xml;
  rt::Ref<platform::display::Sprite> text;
  rt::Ref<rt::DynStringMap> vars;
  // The renderer's pane, reached weakly: the pane shows this row (its
  // `info` and the lines it draws name the row), and the display tree's
  // child lists are not traced, so a strong way back would keep the window
  // that holds both alive after it closed.
  rt::Ref<Details> get_details() const { return details_.lock(); }
  void set_details(const rt::Ref<Details>& d) { details_ = d; }
  rt::Ref<rt::Function> onComplete;

  // Iconable, InfoItem.
  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double w, double x,
                 double y) override;

  bool isEnabled();
  void updateEnabled();
  void onHover(bool hovered) override;
  bool onClick() override;
  void complete();

 private:
  rt::WeakRef<Details> details_;
 public:

  // Tooltip lines: each draws into the target at (x, y) within w and
  // returns the y below what it drew.
  static double option(const rt::Ref<platform::display::DisplayObjectContainer>& target,
                       const rt::Ref<orvexfl::IXml>& opt, const rt::Ref<rt::DynStringMap>& vars, double w, double x,
                       double y);
  static double value(const rt::Ref<platform::display::DisplayObjectContainer>& target,
                      const rt::Ref<orvexfl::IXml>& el, const rt::Ref<rt::DynStringMap>& vars, double w, double x,
                      double y);
  // Bound as "requires" (a C++ keyword).
  static double requiresBlock(const rt::Ref<platform::display::DisplayObjectContainer>& target,
                         const rt::Ref<orvexfl::IXml>& el, const rt::Ref<rt::DynStringMap>& vars, double w, double x,
                         double y);
  static double addReq(const rt::Ref<platform::display::DisplayObjectContainer>& target,
                       const rt::Ref<orvexfl::IXml>& el, const rt::Ref<rt::DynStringMap>& vars, double w, double x,
                       double y);
  // The rules.
  static bool checkOption(const rt::Ref<orvexfl::IXml>& opt, const rt::Ref<rt::DynStringMap>& vars);
  static bool checkReq(const rt::Ref<orvexfl::IXml>& el, const rt::Ref<rt::DynStringMap>& vars);
  static bool checkRequires(const rt::Ref<orvexfl::IXml>& el, const rt::Ref<rt::DynStringMap>& vars);
  // "equal", "greater", "le", "less", "not"; anything else: count >= of.
  static bool compare(const rt::String& mode, int32_t count, int32_t of);
};

}  // namespace mining::ui
