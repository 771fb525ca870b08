#pragma once
// The wait of the "dig" command: an invisible transition that grows the
// crack over one tile of an area every frame (`speed` crack frames per frame
// unit) and, once the crack's animation is complete, mines the tile (with
// the action flag set, so the change is announced as the local player's)
// and closes, which resumes the script through `onClose`. Any empty
// selection that reaches it completes the dig at once.
//
// `mineCell` is the mining step on its own: it takes the tile (a missing
// chunk gives index -1), runs the area's `mine` and puts the object the
// mined id stands for (when that id is an item with an object definition)
// at the cell. The command uses it directly for an area that is not shown.

#include "orvexfl/transition/Transition.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::world {
class Area;
}

namespace mining::npc::_NPCEventHandler {

class Dig : public orvexfl::transition::Transition {
 public:
  RT_CLASS(Dig)
  Dig(const rt::Ref<world::Area>& area, int32_t dig_x, int32_t dig_y, double speed, int32_t light,
      const rt::Ref<rt::Function>& onClose);
  explicit Dig(rt::EmptyTag);
  ~Dig() override;

  rt::Ref<world::Area> area;
  int32_t dig_x = 0;
  int32_t dig_y = 0;
  double speed = 1;
  int32_t light = 0;

  void advanceFrame(double elapsed) override;
  void onEmptySelect() override;

  // The front tile's palette index at the cell, -1 for an empty cell or a
  // chunk the map has no entry for. An entry that holds no chunk gets a new
  // empty one (the map's bounds widened).
  static int32_t frontIndex(const rt::Ref<world::Area>& area, int32_t x, int32_t y);
  // Mines the cell as the local player's action (the flag put back after,
  // errors included) and places the object its mined id stands for.
  static void mineCell(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t light);

 private:
  bool done_ = false;
};

}  // namespace mining::npc::_NPCEventHandler
