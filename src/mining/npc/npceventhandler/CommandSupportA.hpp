#pragma once
// Helpers the combat, dig, animation and camera commands share; included by
// their sources only.

#include <cmath>
#include <optional>

#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"

namespace mining::npc::support_a {

// The attribute's text, null when absent.
inline rt::String attr(const rt::Xml& x, const char* name) { return x.get(rt::String(name)); }

inline bool has(const rt::Xml& x, const char* name) { return !attr(x, name).isNull(); }

// The attribute evaluated as a script with the variables; null when absent,
// null after a "Script Error: " report when it fails.
inline rt::Dynamic evalAttr(const rt::Xml& x, const char* name, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::String text = attr(x, name);
  if (text.isNull()) return rt::Dynamic();
  return orvexfl::events::EventHandler::eval(vars, text);
}

// A plain integer attribute: `absent` when absent, 0 when it does not parse.
inline int32_t intAttr(const rt::Xml& x, const char* name, int32_t absent) {
  const rt::String text = attr(x, name);
  if (text.isNull()) return absent;
  return rt::parseInt(text.view()).value_or(0);
}

// A plain real attribute: `absent` when absent, NaN when it does not parse.
inline double floatAttr(const rt::Xml& x, const char* name, double absent) {
  const rt::String text = attr(x, name);
  if (text.isNull()) return absent;
  return rt::parseFloat(text.view());
}

// A flag that is on only for the exact text "true".
inline bool flagOn(const rt::Xml& x, const char* name) { return attr(x, name) == rt::String("true"); }

// A flag that only "false" turns off.
inline bool flagNotFalse(const rt::Xml& x, const char* name) { return !(attr(x, name) == rt::String("false")); }


}  // namespace mining::npc::support_a

