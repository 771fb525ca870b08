#pragma once
// Helpers the presentation, deferred, scene, weather and session commands
// share; included by their sources only.

#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::npc::command_b {

using handler_detail::nearestFrames;

// An attribute as text (null when absent).
inline rt::String attr(const rt::Xml& x, const char* name) { return x.get(rt::String(name)); }

// Flags: on only for the exact text "true"; `onUnlessFalse` ones are off
// only for "false".
inline bool flag(const rt::Xml& x, const char* name) { return attr(x, name) == rt::String("true"); }
inline bool onUnlessFalse(const rt::Xml& x, const char* name) { return !(attr(x, name) == rt::String("false")); }

// A plain integer attribute: `absent` when missing, 0 when it does not parse.
inline int32_t intAttr(const rt::Xml& x, const char* name, int32_t absent) {
  const rt::String t = attr(x, name);
  if (t.isNull()) return absent;
  return rt::parseInt(t.view()).value_or(0);
}

// A plain real attribute: `absent` when missing, not-a-number when it does
// not parse.
inline double realAttr(const rt::Xml& x, const char* name, double absent) {
  const rt::String t = attr(x, name);
  if (t.isNull()) return absent;
  return rt::parseFloat(t.view());
}

// An evaluated attribute: its value, null when absent or after a reported
// script error.
inline rt::Dynamic evaluated(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  if (script.isNull()) return rt::Dynamic();
  return orvexfl::events::EventHandler::eval(vars, script);
}

}  // namespace mining::npc::command_b
