#pragma once
// The HUD of a player (its bars, hotkeys, coins and storages).
// Interim: nothing is drawn; the HUD knows its player (weakly) and is made
// current and torn down as every GUI is.

#include "mining/ui/GUI.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class PlayerGUI : public GUI {
 public:
  RT_CLASS(PlayerGUI)

  explicit PlayerGUI(const rt::Ref<rt::Object>& player);
  explicit PlayerGUI(rt::EmptyTag) {}

  rt::WeakRef<rt::Object> player;

  rt::Ref<rt::Object> getPlayer() { return player.lock(); }
};

}  // namespace mining::ui
