#pragma once
// The game-over screen, on layer 0 of the application container once the
// local player's death sequence has ended: the picture "game_over" at the
// screen's top-left corner and two buttons centred along the bottom,
// "retry" and "title" (texts of section "common"). Both act behind a
// 60-frame fade to black:
//  - "retry" without a network session reloads the current slot with the
//    dead player's looks and new-game entry and gives the loaded player full
//    health and stamina; with no player known it still reloads the slot.
//    In a session it respawns the local player and puts it back into its
//    live area (else its respawn area) at the current game time.
//  - "title" returns to the title screen.
// Cancel does nothing. While it is on the stage the screen counts as one
// open modal window (two in `orvexfl.Window.window_ct`).

#include "controls/ClickableSprite.hpp"
#include "mining/ui/TextButton.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {
class Player;
}

namespace mining::ui {



class GameOver : public controls::ClickableSprite {
 public:
  RT_CLASS(GameOver)

  static constexpr double BUTTON_WIDTH = 80;
  static constexpr double BUTTON_STEP = 83;
  static constexpr double BOTTOM = 2;
  static constexpr int32_t FADE = 60;
  static constexpr const char* TILE = "game_over";

  // The dead local player, or null.
  explicit GameOver(const rt::Ref<rt::Object>& player);
  explicit GameOver(rt::EmptyTag) {}

  rt::Ref<rt::Object> player;
  // The buttons, in the order of ITEMS.
  rt::Ref<rt::Array<rt::Ref<TextButton>>> buttons;

  // "retry" and "title".
  static rt::Ref<rt::Array<rt::String>> ITEMS;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void onSelect(const rt::String& item);
  // The body of "retry", run while the screen is black.
  void loadAndHeal();
  // The stamina cap of a player: its type's stamina plus its "stamina" stat
  // (the temporary buff only while at least a frame of it is left).
  static int32_t staminaCap(const rt::Ref<Player>& p);

 private:
  bool counted_ = false;
};

}  // namespace mining::ui
