#pragma once
// The in-game HUD of one player (or vehicle). At most one HUD is current
// (`instance`); only the current HUD puts its displays into the
// application's container (layer 2, the coin counter layer 3).
//
// `init` tears down the current HUD (this one too), makes this one current
// and builds it through the virtual `_init`, with the open-window count held
// at 0 meanwhile (so the HUD buttons take touch priority 1) and restored
// afterwards, also when the build throws. `_init` builds, in order: the
// controller "tap" listener, coin counter, equipment, quest, options (touch
// screens) and inventory buttons, the hotkey bar, the NPC locator, the touch
// pad, the remote-player locators and the modifier row, each only when
// `include` (name) allows it. Parts are made once and kept in their fields,
// so a rebuild shows the same objects again. `destroy` stops listening,
// takes every display down and stops being current.
//
// Every display is shown in a holder sprite (`addDisplay`) whose alpha is
// the HUD opacity `FADE` (the setting "fade_ui"); `setFade` changes it for
// the current HUD and the static displays, which belong to no HUD and
// survive HUD changes (`addStaticDisplay`).
//
// The HUD holds its player weakly. `builds` and `teardowns` count the
// builds and teardowns. It is the seam::Hud that the game's lower folders
// touch (build, take down, refresh the hotkeys, ask whose it is).

#include <cstdint>

#include "mining/ui/InventoryButton.hpp"
#include "mining/ui/Mods.hpp"
#include "mining/ui/PlayerButton.hpp"
#include "mining/ui/GUIQuestButton.hpp"
#include "mining/seam/Hud.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Object.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace tiles {
class Tile;
}

namespace mining::ui {

class GUI : public seam::Hud {
 public:
  RT_CLASS(GUI)

  using DisplayList = rt::Array<rt::Ref<platform::display::DisplayObject>>;

  GUI();
  explicit GUI(const rt::Ref<rt::Object>& player);

  // Number of hotkey slots.
  static constexpr int32_t HOTKEYS = 8;

  // Opacity of every HUD display.
  static double FADE;
  // The current HUD, or null.
  static rt::Ref<GUI> instance;
  // Holders of the static displays; null stands for none.
  static rt::Ref<DisplayList> static_elements;

  rt::WeakRef<rt::Object> player;
  // The coin counter (a Coins).
  rt::Ref<platform::display::DisplayObject> coins;
  rt::Ref<_GUI::InventoryButton> inventory;
  rt::Ref<PlayerButton> options;
  rt::Ref<_GUI::QuestButton> questlog;
  rt::Ref<PlayerButton> equip;
  rt::Ref<DisplayList> hotkey;
  rt::Ref<Mods> mods;
  rt::Ref<DisplayList> elements;

  int32_t builds = 0;
  int32_t teardowns = 0;

  rt::Ref<rt::Object> getPlayer() { return player.lock(); }
  rt::Ref<rt::Object> hudPlayer() override { return player.lock(); }
  rt::Ref<platform::display::DisplayObject> coinsDisplay() override { return coins; }

  void init() override;
  void destroy() override;
  virtual void _init(const rt::Ref<tiles::Tile>& tile);
  virtual rt::Ref<platform::display::DisplayObject> makeHotkey(int32_t i);
  virtual void useHotkey(int32_t i);
  virtual bool include(const rt::String& name);

  bool includeCoins() { return include(rt::String("coins")); }
  bool includeEquip() { return include(rt::String("equip")); }
  bool includeHotkeys() { return include(rt::String("hotkeys")); }
  bool includeInventory() { return include(rt::String("inventory")); }
  bool includeMods() { return include(rt::String("mods")); }
  bool includeOptions() { return include(rt::String("options")); }
  bool includeQuests() { return include(rt::String("quests")); }

  rt::Ref<platform::display::Sprite> addDisplay(const rt::Ref<platform::display::DisplayObject>& display,
                                                int32_t layer, bool bottom = false);
  rt::Ref<platform::display::DisplayObject> _addDisplay(const rt::Ref<platform::display::DisplayObject>& display,
                                                        int32_t layer, bool bottom = false);
  void removeDisplay(const rt::Ref<platform::display::DisplayObject>& display);

  static void addStaticDisplay(const rt::Ref<platform::display::DisplayObject>& display, int32_t layer,
                               bool bottom = false);
  static void clearStaticDisplays();
  static void removed(const rt::Ref<platform::display::DisplayObject>& holder);

  void onKey(const rt::Ref<rt::Event>& e);
  void updateHotkeys() override;
  void rotateBars(const rt::Ref<platform::display::DisplayObject>& bars);

  static void setFade(double fade);
  static bool updateFade(double fade, const rt::Ref<platform::display::DisplayObject>& holder);

  static void showInventory(const rt::Ref<rt::Object>& player);
  static void showEquipment(const rt::Ref<rt::Object>& player);
  void showQuestlog();

  // The application's display container, or null without an application.
  static rt::Ref<rt::Object> container();

 protected:
  // What the hotkey button of slot i runs: this HUD's useHotkey (i).
  rt::Ref<rt::Function> hotkeyUse(int32_t i);

 private:
  rt::Subscription tap_;
};

}  // namespace mining::ui
