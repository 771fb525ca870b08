#pragma once
// The status bars' definitions: the bar table of the data and the colour of
// the fuel and progress bars.
// Interim: the table and the colour only; the bars are not drawn yet.

#include <cstdint>

#include "mining/ui/BarDef.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

class StatusBars : public rt::Object {
 public:
  RT_CLASS(StatusBars)

  static constexpr const char* FUEL_PROGRESS = "fuel+progress";

  // Bar id -> definition; null until the first and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<BarDef>>> bars;
  // The colour of the fuel and progress bars (kept across resets).
  static int32_t fuelColor;

  // The "bar" loader: "fuel+progress" sets fuelColor, any other id stores a
  // BarDef (tile, colour); "color" is hexadecimal without "0x", 0 when it is
  // missing or does not parse. A taken id logs "Overwrite Bar: " + id.
  static void loadBar(const rt::Ref<rt::Xml>& x);
  // The colour of a "color" attribute text.
  static int32_t parseColor(const rt::String& text);
  static void reset();

 private:
  StatusBars() = default;
};

}  // namespace mining::ui
