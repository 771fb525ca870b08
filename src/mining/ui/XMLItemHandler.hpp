#pragma once
// The item handler of the rows of one "list" of an XML-described window:
// whether an item's row is enabled (the "renderer" element's "enabled"
// script, evaluated once when the list is built, gives a function of the
// item; without it, or when that script fails (reported), every row is
// enabled; a value that cannot be called with the item is reported and
// disables the row), and the renderer's "onSelect" and
// "onHover" scripts, which run as one game event script each (the contents
// of every element of that name in order) for the local player.
//
// `vars` is the handler's own copy of the window's variables, with
// "window" set; "onSelect" sees "item" and "enabled" (removed afterwards),
// "onHover" sees "item" (null when the hover left a row). "item" stays set
// until the next call replaces it. The window holds the handler; rows and
// the renderer reach it weakly.

#include "controls/ItemHandler.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui {

class XMLItemHandler : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(XMLItemHandler)

  XMLItemHandler(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars);
  explicit XMLItemHandler(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::Ref<orvexfl::IXml> xml;
  rt::Ref<rt::DynStringMap> vars;
  rt::Dynamic enabled;

  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;
};

}  // namespace mining::ui
