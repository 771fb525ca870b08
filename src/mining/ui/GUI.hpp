#pragma once
// The in-game HUD: at most one is current (`instance`). `init` makes a HUD
// current, tearing down the one current before, and builds it; `destroy`
// tears it down, and a later `init` brings the same HUD back.
// Interim: nothing is drawn; a HUD counts how often it was built (`builds`)
// and torn down (`teardowns`); its static displays are one plain object
// (`static_elements`), made by the first `init` and dropped by `destroy`.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace mining::ui {

class GUI : public rt::Object {
 public:
  RT_CLASS(GUI)

  GUI() = default;

  // How far the HUD fades while the player stands behind it.
  static double FADE;
  // The current HUD, or null.
  static rt::Ref<GUI> instance;
  // The HUD's static displays; null until a HUD has been built.
  static rt::Ref<rt::Object> static_elements;

  int32_t builds = 0;
  int32_t teardowns = 0;

  // Becomes the current HUD (the previous one is torn down) and builds.
  virtual void init();
  // Tears this HUD down; it stops being current when it was.
  virtual void destroy();

  // Puts a display on the HUD until it is removed from the stage. Interim:
  // it joins layer `layer` of the running application's container (nothing
  // without an application); `flag` is not used yet.
  static void addStaticDisplay(const rt::Ref<rt::Object>& display, int32_t layer, bool flag);
};

}  // namespace mining::ui
