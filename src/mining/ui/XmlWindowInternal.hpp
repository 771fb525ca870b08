#pragma once
// Shared pieces of the XML-described window's sources (XmlWindow*.cpp,
// XmlListItemRenderer.cpp, XMLItemHandler.cpp): attribute readers by the
// description's evaluation rules, child lookups and script runs.

#include <cstdint>
#include <functional>

#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui::xml_window_detail {

// A float script: evalFloat of the attribute, `fallback` when it is absent.
double floatAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, const rt::Ref<rt::DynStringMap>& vars,
                 double fallback = 0);
// An int script: evalInt of the attribute (0 when absent).
int32_t intAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, const rt::Ref<rt::DynStringMap>& vars);
// A string script: evalString of the attribute (its own text when the
// script gives no text); null when absent.
rt::String stringAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, const rt::Ref<rt::DynStringMap>& vars);
// A hex colour: "0x" + the text read as an integer, 0 when absent or unreadable.
int32_t hexAttr(const rt::Ref<orvexfl::IXml>& x, const char* name);
// A plain number (no script): the float parser's reading, NaN when
// unreadable, `fallback` when absent.
double numberAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, double fallback);
// Whether the attribute's text is exactly `text`.
bool attrIs(const rt::Ref<orvexfl::IXml>& x, const char* name, const char* text);
rt::String attr(const rt::Ref<orvexfl::IXml>& x, const char* name);

// The first child element of that name as a view, or null.
rt::Ref<orvexfl::IXml> firstNamed(const rt::Ref<orvexfl::IXml>& x, const char* name);
// Every child element of that name, in order.
void eachNamed(const rt::Ref<orvexfl::IXml>& x, const char* name,
               const std::function<void(const rt::Ref<orvexfl::IXml>&)>& f);

// Runs the children of `x` through a new engine interpreter over `vars`;
// each element that is no engine command goes to `unknown` (never waiting).
void buildChildren(const rt::Ref<orvexfl::IXml>& x, const rt::Ref<rt::DynStringMap>& vars,
                   const std::function<void(const rt::Ref<orvexfl::IXml>&)>& unknown);

// Runs the children of `x` as a game event script for the local player with
// the variable map (nothing without a local player).
void runGameScript(const rt::Ref<orvexfl::IXml>& x, const rt::Ref<rt::DynStringMap>& vars);

// A script run by EventHandler._execute; a failure is reported ("Script
// Error: ...") and gives null. A run out of budget inside an outer run goes on
// to that run.
rt::Dynamic executeReported(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars);

// While one lives, the rectangles built are clipped to (0, 0, w, h): the
// area of the window, button or row being built.
class ClipScope {
 public:
  ClipScope(double w, double h);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  bool savedSet_;
  double savedW_, savedH_;
};

// Throws a description error naming what is wrong.
[[noreturn]] void descriptionError(const rt::String& what, const rt::Ref<orvexfl::IXml>& where);

}  // namespace mining::ui::xml_window_detail
