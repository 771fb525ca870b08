#pragma once
// The sprite of a power line: the line's own animation (its idle cycle while
// a power plant feeds it, the looping "disconnected" animation otherwise)
// and one straight cable to every structure the line linked at its last
// relink, all in one vector drawing (`lines`, made with the first cable and
// kept; every `update` clears it and draws all cables again).
//
// A cable starts at the line's attachment point for the target's type and
// ends: level at the target's inner right edge (less one pixel) when the
// target uses the line's own point entry (another line of the same type);
// at the target's first "powerline" child's x, y from its sprite's corner
// when it has one; else at the centre of its inner bounds. Targets whose
// sprite starts right of the line's sprite get no cable.
//
// The colour is the line definition's "color" in hexadecimal (black when
// missing or not a number).

#include <cstdint>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {

class Powerline;
class Structure;

class PowerlineRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(PowerlineRenderer)

  explicit PowerlineRenderer(const rt::Ref<Powerline>& powerline);

  // The reach of power lines: 11 tiles.
  static int32_t MAX_DIST;

  rt::Ref<Powerline> powerline;
  // 0xRRGGBB.
  int32_t color = 0;
  // The cables' drawing; null until the first cable.
  rt::Ref<platform::display::Sprite> lines;

  void init(const rt::Ref<rt::Event>& event) override;
  // The animation for the line's state, then every cable anew.
  void update();
  // One cable to s.
  void addLines(const rt::Ref<Structure>& s);

 private:
  void style();
};

}  // namespace mining::structure
