#pragma once
// The HUD's shared options.
// Interim: only the option the start-up sets; the HUD comes later.

#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class GUI : public rt::Object {
 public:
  RT_CLASS(GUI)

  // How far the HUD fades while the player stands behind it.
  static double FADE;

 private:
  GUI() = default;
};

}  // namespace mining::ui
