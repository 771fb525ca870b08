#pragma once
// The face of the in-game HUD that the game's lower folders (vehicles,
// renderers, the player) may touch without including the HUD's classes:
// build or rebuild it, take it down, refresh its hotkey bar, ask whose it is,
// for its coins counter and whether identify overlays show; and what the event commands put on it: the
// radar and the NPC locators.
// The HUD base class of the user-interface layer implements it; the layer
// also registers how to make a vehicle's HUD and which HUD is current, when
// its `ui/WindowNames.cpp` is loaded (the engine library is linked whole). Making a
// HUD before then throws "No HUD maker"; the current HUD reads as null, no
// radar is shown and a radar or a locator asked for shows nothing.

#include "platform/display/DisplayObject.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::seam {

class Hud : public rt::Object {
 public:
  // Tears down the current HUD, makes this one current and builds it.
  virtual void init() = 0;
  // Stops listening, takes every display down and stops being current.
  virtual void destroy() = 0;
  // Redraws the hotkey bar from the owner's hotkeys.
  virtual void updateHotkeys() = 0;
  // The player the HUD belongs to (held weakly), or null.
  virtual rt::Ref<rt::Object> hudPlayer() = 0;
  // The coins counter, or null (a HUD without one); a "choice" that shows
  // the coins puts it beside its list.
  virtual rt::Ref<platform::display::DisplayObject> coinsDisplay() = 0;
  // Whether the enemies' identify overlays show beside this HUD: a vehicle's
  // HUD says so by its parts; any other HUD has no place for them.
  virtual bool showsIdentify() { return false; }

  struct Calls {
    rt::Ref<Hud> (*current)();
    rt::Ref<Hud> (*vehicleHud)(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle);
    bool (*radarShown)(rt::String* id);
    void (*hideRadar)();
    void (*showRadar)(const rt::Ref<rt::Xml>& element, const rt::Ref<rt::DynStringMap>& vars,
                      const rt::String& folder);
    void (*locate)(const rt::Ref<rt::Object>& player, const rt::String& id, bool toggle);
    void (*unlocate)(const rt::Ref<rt::Object>& player, const rt::String& id);
  };
  static void install(const Calls& calls) noexcept { calls_ = calls; }

  // The HUD shown now, or null.
  static rt::Ref<Hud> current();
  // A new HUD for a player riding the vehicle (not yet built).
  static rt::Ref<Hud> makeVehicleHud(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle);

  // The radar the "radar" command shows above the HUD: whether one is shown
  // (its id into `id`), taking it away, and making one from its element,
  // named by the folder of the script that made it, in place of the shown
  // one (throws when the element's radar cannot be made).
  static bool radarShown(rt::String* id);
  static void hideRadar();
  static void showRadar(const rt::Ref<rt::Xml>& element, const rt::Ref<rt::DynStringMap>& vars,
                        const rt::String& folder);
  // The locator pointing the player at the NPC of that id: shown (or, with
  // toggle, shown or taken away), and taken away.
  static void locate(const rt::Ref<rt::Object>& player, const rt::String& id, bool toggle);
  static void unlocate(const rt::Ref<rt::Object>& player, const rt::String& id);

 private:
  static constinit inline Calls calls_{};
};

}  // namespace mining::seam
