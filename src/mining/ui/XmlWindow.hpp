#pragma once
// A window whose whole content is written in XML: a background of the
// description's "width" x "height" at "halign"/"valign" on the screen, and
// the elements of the description's children built in the order the event
// interpreter reaches them (engine commands such as "set", "choose" or
// "include" and "if" conditions work among them): "list" (a ScrollList whose
// rows an XmlListItemRenderer describes, items added by its "init" script),
// "button" (a controls.Button with "onSelect", "onHover" and "onInit"
// scripts and content of its own), and the basic elements "formattedText",
// "text", "item", "rect", "sprite" and "tile" (getElement). Attribute values
// are scripts evaluated against the opening script's variable map `vars`
// (shared, not copied); button and row scripts run on copies of it.
//
// Construction is two-phase (rt::create<XmlWindow>(container, factory, xml,
// params, vars, modal, darken, animate)): the elements are built first, so
// that scripts see this window as "window", then the background is made and
// placed as orvexfl::Window places it, the column set is made by
// createClickables (every list's grid as one CompoundClickableColumns),
// buttons join it, a close button follows with "closeButton" exactly "true",
// and the details pane (RecipeDetails) is added last, on top. With animate
// false the window stands at its place at once and closing slides it to
// y 144 before it goes.
//
// A description error (a node that is no element, an "init" whose first
// child is an element, a "tile" whose "eval" gives no tile, a "list" without
// a usable renderer) stops the construction with an error naming it; the
// window command reports it and opens nothing.
//
// Ownership: nothing inside the window's display tree holds the window. The
// variable maps that name it ("window" in the button and row-handler maps)
// and the row handlers are held by the window itself (`held`); buttons
// reach their scripts and rows their handler weakly, so a closed window
// that nobody holds is collected with everything it made. While a test has
// set `opened`, every window made is appended there.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ClickableColumns.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui {

class XMLItemHandler;

class XmlWindow : public controls::ClickableWindow {
 public:
  RT_CLASS(XmlWindow)

  XmlWindow();
  explicit XmlWindow(rt::EmptyTag) : XmlWindow() {}
  // (the application's container, the background factory, the description,
  // the params object, the opening script's variables, modal, darken,
  // animate).
  void construct(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
                 const rt::Ref<orvexfl::IXml>& xml, const rt::Dynamic& params, const rt::Ref<rt::DynStringMap>& vars,
                 bool modal = true, bool darken = true, bool animate = true);

  // Fields, in declaration order.
  rt::Ref<rt::Array<rt::Ref<controls::ClickableColumns>>> clickableList;  // only while building
  rt::Ref<rt::Array<double>> leftPos;                                     // only while building
  bool closeable = false;
  rt::Dynamic params;
  rt::Ref<details::RecipeDetails> details;
  // What the window keeps for its scripts: the button scripts and the row
  // handlers with their variable maps.
  rt::Ref<rt::DynArray> held;

  static rt::Ref<rt::Array<rt::Ref<XmlWindow>>> opened;

  // ClickableWindow.
  rt::Ref<controls::ClickableColumns> createClickables() override;
  void onCancel() override;

  // One window element ("list", "button" or a basic one) of `node`, or null.
  rt::Ref<rt::Object> addElement(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::IXml>& node,
                                 const rt::Ref<rt::DynStringMap>& vars);
  // The content of buttons and rows: getElement.
  rt::Ref<rt::Object> addBasicElement(const rt::Ref<orvexfl::IXml>& node, const rt::Ref<rt::DynStringMap>& vars);
  // The row handler of a "renderer" element.
  rt::Ref<XMLItemHandler> createHandler(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::IXml>& node,
                                        const rt::Ref<rt::DynStringMap>& vars);
  // The built-in row renderer of a typed "renderer" element, or null.
  rt::Ref<rt::Object> createRendererType(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::IXml>& node,
                                         const rt::Ref<rt::DynStringMap>& vars);
  // The row renderer of a "list" element, or null.
  rt::Ref<rt::Object> getRenderer(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::IXml>& node,
                                  const rt::Ref<rt::DynStringMap>& vars);

  // A basic element ("formattedText", "item", "rect", "sprite", "text",
  // "tile"), or null for any other name or an unusable value.
  static rt::Ref<rt::Object> getElement(const rt::Ref<orvexfl::IXml>& node, const rt::Ref<rt::DynStringMap>& vars);
  // The observable text of an element: "section"/"id" from the language
  // tables, else the "text" script's text (an observable result kept as it
  // is), else the attribute's own text ("" without one).
  static rt::Ref<orvex::common::mutables::Mutable> parseText(const rt::Ref<orvexfl::IXml>& node,
                                                            const rt::Ref<rt::DynStringMap>& vars);

 private:
  rt::Ref<rt::Object> addList(const rt::Ref<rt::Object>& container, const rt::Ref<orvexfl::IXml>& node,
                              const rt::Ref<rt::DynStringMap>& vars);
  rt::Ref<rt::Object> addButton(const rt::Ref<orvexfl::IXml>& node, const rt::Ref<rt::DynStringMap>& vars);
  // Places the window as orvexfl::Window places one (backdrop, position,
  // slide in).
  void place(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& background, bool modal, bool darken,
             bool slide, double xAlign, double yAlign);
};

}  // namespace mining::ui
