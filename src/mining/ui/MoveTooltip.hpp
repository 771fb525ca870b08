#pragma once
// The movement hint a new game shows: how to walk, jump and dig.
// Interim: the hint is not drawn yet (the game's tooltip skin comes later);
// it only counts how often a game asked for it (`shown`) and stays the
// last one made (`instance`).

#include <cstdint>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class MoveTooltip : public platform::display::Sprite {
 public:
  RT_CLASS(MoveTooltip)

  MoveTooltip();
  explicit MoveTooltip(rt::EmptyTag) {}

  // The hint on show (its maker keeps it here), or null.
  static rt::Ref<MoveTooltip> instance;
  // How many hints were made since the statics were reset.
  static int32_t shown;
};

}  // namespace mining::ui
