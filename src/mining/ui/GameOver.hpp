#pragma once
// The game-over screen, on layer 0 of the application container: a line of
// text ("game_over" / "title") over two entries, driven like the title menu.
//  - "Continue" (shown when the game came from a slot that holds a save and
//    no session keeps the game running): continues that slot's last save;
//  - "Title": back to the title screen.
// Interim: no respawn in a multiplayer session (there only "Title" is
// offered, which leaves the session), no stats of the run, no animation.

#include "controls/ClickableSprite.hpp"
#include "mining/ui/MenuButton.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class GameOver : public controls::ClickableSprite {
 public:
  RT_CLASS(GameOver)

  static constexpr int32_t BACKGROUND = 0x1A0808;
  static constexpr int32_t TEXT_COLOR = 0xFF8866;

  // The local player (kept in a session), or null.
  explicit GameOver(const rt::Ref<rt::Object>& player);

  rt::Ref<rt::Object> player;
  rt::Ref<rt::Array<rt::Ref<MenuButton>>> entries;

  rt::Ref<MenuButton> entry(const rt::String& key);
  rt::String selectedKey();

  void continueGame();
  void toTitle();
};

}  // namespace mining::ui
