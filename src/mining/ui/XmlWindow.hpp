#pragma once
// A window built from a window definition of the data (an XML description
// of its layout, texts and buttons), with the attribute values of the
// element that opened it and the script variables its texts and buttons
// read.
//
// Interim: nothing of the definition is built or drawn (no layout, texts,
// buttons or opening animation): a plain modal window that "cancel" closes.
// The window keeps what it was opened with; while a test has set `opened`,
// every window made appends itself there.

#include "mining/ui/PlainWindow.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui {

class XmlWindow : public PlainWindow {
 public:
  RT_CLASS(XmlWindow)

  // (parent container, window factory, definition, attribute values, script
  // variables, two window flags, whether it opens animated).
  XmlWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
            const rt::Ref<orvexfl::IXml>& definition, const rt::Dynamic& values,
            const rt::Ref<rt::DynStringMap>& vars, bool first, bool second, bool animate);

  rt::Ref<rt::Object> factory;
  rt::Ref<orvexfl::IXml> definition;
  rt::Dynamic values;
  rt::Ref<rt::DynStringMap> vars;
  bool first = true;
  bool second = true;
  bool animate = true;


  static rt::Ref<rt::Array<rt::Ref<XmlWindow>>> opened;
};

}  // namespace mining::ui
