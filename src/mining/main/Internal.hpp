#pragma once
// Helpers that several of the game shell's sources share (main/StartUp.cpp,
// main/DataKinds.cpp, main/Saves.cpp, main/Slots.cpp, main/RemotePlayers.cpp, …).
// Only Main's own sources include this header; everything else uses
// `mining::Main` as declared in Main.hpp.

#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/RideableObject.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/Std.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Output.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace mining::main_detail {

inline void trace(const std::string& line) { RT_TRACE(rt::Dynamic(rt::String(line))); }

inline rt::Ref<rt::Function> fn(std::function<rt::Dynamic(rt::Args)> body, int arity = -1) {
  return rt::nativeFunction(std::move(body), arity);
}

// The integer at the start of a text (decimal, or hexadecimal after "0x").
inline bool intValue(const rt::String& text, int32_t& out) {
  if (text.isNull()) return false;
  rt::Dynamic v = rt::Std::parseInt(text);
  if (v.isNull()) return false;
  out = v.toInt();
  return true;
}

// A string the string record can hold: longer text is cut (at a UTF-8
// boundary) with a warning, so a save never fails halfway on a long name.
inline rt::String recordable(const rt::String& s, const char* what) {
  if (s.isNull() || s.view().size() <= rt::io::kMaxStringRecord) return s;
  std::string_view v = s.view();
  size_t n = rt::io::kMaxStringRecord;
  while (n > 0 && (static_cast<uint8_t>(v[n]) & 0xC0) == 0x80) --n;
  RT_TRACE(rt::Dynamic(rt::String(std::string("Warning: ") + what + " cut to " + std::to_string(n) + " bytes")));
  return rt::String(std::string(v.substr(0, n)));
}

// The interior of the vehicle a save's location tail names.
inline rt::Ref<world::Area> interiorOf(const rt::Dynamic& vehicle, const rt::Ref<world::Areas>& areas) {
  rt::Ref<world::RideableObject> rideable = vehicle.as<world::RideableObject>();
  if (!rideable) rt::throwString(std::string("Missing method: getInterior of ") + vehicle.toString().std());
  return rt::as<world::Area>(rideable->getInterior(areas));
}

}  // namespace mining::main_detail
