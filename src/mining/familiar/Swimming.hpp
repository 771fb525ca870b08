#pragma once
// The familiar that lives in water: a flying familiar whose legs are swims
// (the "swim" animation), which never perches, enters only water cells down
// to its depth limit (`max_depth`), and sees its player only while the
// player is in water: out of the water the distance to the player is
// infinite, so it neither dives at enemies nor takes off toward the player.

#include "mining/familiar/Flying.hpp"

namespace mining::familiar {

class Swimming : public Flying {
 public:
  RT_CLASS(Swimming)

  Swimming();

  // ---- overridden operations, in slot order ----
  double playerDistance() override;
  bool canEnterTile(int32_t x, int32_t y) override;
  rt::String getFlightAnim() override;
  bool canLand() override;
};

}  // namespace mining::familiar
