#pragma once
// The title menu screen.
// Interim: an empty screen; the menu comes with the front end. It is what
// tells the game that the title shows (Main.isTitleScreen).

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class TitleScreen : public platform::display::Sprite {
 public:
  RT_CLASS(TitleScreen)

  TitleScreen() = default;
  explicit TitleScreen(rt::EmptyTag) {}
};

}  // namespace mining::ui
