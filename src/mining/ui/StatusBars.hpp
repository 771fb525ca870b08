#pragma once
// The player's status-bar stack (health, stamina, oxygen, in that order),
// and the bar table of the data: tile and colour of each "bar" element, and
// the colour of the fuel and progress bars ("fuel+progress", which also
// sets `Main.PROGRESS_COL`).
// Interim: the three bars follow the player's values; the player HUD places
// the stack.

#include <cstdint>

#include "mining/ui/BarDef.hpp"
#include "mining/ui/Bars.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

class StatusBars : public Bars {
 public:
  RT_CLASS(StatusBars)

  static constexpr const char* FUEL_PROGRESS = "fuel+progress";

  StatusBars(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& container);
  explicit StatusBars(rt::EmptyTag) : Bars(rt::EmptyTag{}) {}

  // Bar id -> definition; null until the first and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<BarDef>>> bars;
  // The colour of the fuel and progress bars (kept across resets).
  static int32_t fuelColor;

  // The "bar" loader: "fuel+progress" sets fuelColor and the progress
  // colour, any other id stores a BarDef (tile, colour); "color" is
  // hexadecimal without "0x", 0 when it is missing or does not parse. A
  // taken id logs "Overwrite Bar: " + id.
  static void loadBar(const rt::Ref<rt::Xml>& x);
  // The colour of a "color" attribute text.
  static int32_t parseColor(const rt::String& text);
  static void reset();
};

}  // namespace mining::ui
