#pragma once
// The options menu and the re-application of the gameplay options.
// Interim: the menu is not built: making one logs that and shows an empty
// sprite. updateSettings re-reads the gameplay options from the settings
// store (Main.readOptions).

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class Options : public platform::display::Sprite {
 public:
  RT_CLASS(Options)

  Options(const rt::Ref<rt::Object>& container, bool inGame);
  explicit Options(rt::EmptyTag) {}

  // Applies every gameplay option of the settings store.
  static void updateSettings();
};

}  // namespace mining::ui
