#pragma once
// What the crafting window knows about a station's recipes, asked for by the
// game's lower folders (stations that burn fuel, crafting stations, vehicle
// definitions) without including the window: the recipes a definition offers
// a player, the fuel one unit of an item yields there, and the placement of a
// crafted vehicle or object beside its holder. The user-interface layer
// registers the crafting window's three calls when its `ui/WindowNames.cpp`
// is loaded (the engine library is linked whole); asking before then throws
// "No station recipes".

#include <cstdint>

#include "runtime/Dynamic.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace orvexfl {
class IXml;
}
namespace mining::item {
class ItemInfo;
}

namespace mining::seam {

class StationRecipes {
 public:
  struct Calls {
    // The recipes the definition lists for the player, in order (an iterable).
    rt::Ref<rt::Object> (*recipes)(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                   const rt::String& elementName);
    // The fuel units one unit of the item yields at the station.
    int32_t (*fuelForItem)(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                           const rt::Ref<item::ItemInfo>& item);
    // Places what the recipe makes beside its holder; true when placed.
    bool (*spawn)(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner,
                  const rt::Dynamic& recipe);
  };

  static void install(const Calls& calls) noexcept { calls_ = calls; }

  static rt::Ref<rt::Object> recipes(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                     const rt::String& elementName = rt::String());
  static int32_t fuelForItem(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                             const rt::Ref<item::ItemInfo>& item);
  static bool spawn(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner,
                    const rt::Dynamic& recipe);

 private:
  static constinit inline Calls calls_{};
};

}  // namespace mining::seam
