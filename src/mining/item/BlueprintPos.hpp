#pragma once
// The placement cursor: a translucent preview of what is placed (a tile
// animation), a child of the area renderer, moved with the direction actions
// while its modal window (`_BlueprintPos::Modal`) is open. At every move it
// asks `canPlace`(x, y, false) where the thing may go (the answer may move
// it sideways), tints itself green (valid) or red (refused), keeps the camera
// on itself and tints red the removable bush-layer objects the placement
// would cover. Confirming asks `canPlace`(x, y, true) again and hands an
// accepted position to `onPlace`; cancelling (only with an `onCancel`) runs
// it; both take the cursor off and close the window (which runs `onClose`).
//
// Movement (`move`, once per frame while a direction is held): 3 pixels per
// frame times the frame delta, or a tile per 16/3 frames in tile mode
// (alignTile, and always vertically); shift slows both (2/16 tile or 0.25
// pixel per frame). Free movement never passes a tile edge in one step and
// rests about 20 units at each edge (`barrier`); the cursor never leaves
// [sx - rangeX, sx + rangeX] and, vertically, max(rangeY, ceil(height / 16
// + 1) * 16) around sy; a range of 0 locks its axis.
//
// A preview wider than 192 or taller than 108 pixels switches the game
// scale to 2 while the cursor is shown; leaving the stage puts the scale
// and the tints of covered objects back.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Function.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::renderer {
class AreaRenderer;
}
namespace mining::world {
class BaseObject;
}

namespace mining::item {

namespace _BlueprintPos {
class Modal;
}

class BlueprintPos : public tiles::render::StaticPlayAnimation {
 public:
  RT_CLASS(BlueprintPos)

  BlueprintPos(const rt::Ref<renderer::AreaRenderer>& area, const rt::Ref<rt::Object>& tile,
               const rt::String& animationName, bool alignTile, int32_t sx, int32_t sy, int32_t width, int32_t height,
               double offsetX, int32_t offsetY, rt::Ref<rt::Function> canPlace, rt::Ref<rt::Function> onPlace,
               rt::Ref<rt::Function> onCancel, const rt::Ref<rt::Function>& onClose, bool red = true,
               int32_t rangeX = 256, int32_t rangeY = 144, int32_t pan = 0);

  // Objects tinted red under the cursor; null when that is off.
  rt::Ref<rt::Array<rt::Ref<world::BaseObject>>> red;
  int32_t oldScale = 1;
  rt::Ref<rt::Function> canPlace;
  rt::Ref<rt::Function> onPlace;
  rt::Ref<rt::Function> onCancel;
  // The area view the cursor stands in, held weakly: the cursor is its
  // child, and a strong hold would keep a view taken down with the cursor
  // still open alive in a cycle through its display list.
  rt::WeakRef<renderer::AreaRenderer> area;
  rt::Ref<renderer::AreaRenderer> getArea() const;
  void setArea(const rt::Ref<renderer::AreaRenderer>& view);
  int32_t _x = 0;
  int32_t _y = 0;
  rt::Ref<_BlueprintPos::Modal> modal;
  double offsetX = 0;
  int32_t _width = 0;
  int32_t _height = 0;
  int32_t offsetY = 0;
  bool alignTile = false;
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t rangeX = 256;
  int32_t rangeY = 144;
  double partial = 0;
  int32_t barrier = 0;
  // Whether the last `canPlace` accepted the position (the tint shown).
  bool valid = false;

  // Opens the modal window and shows the cursor in the area renderer.
  void begin(const rt::Ref<rt::Function>& onClose);
  // Moves to a requested position (the callback may move it) and refreshes
  // the tint, the camera and the covered objects.
  void updatePos(int32_t x, int32_t y);
  // One frame of movement in a direction (dx, dy each -1, 0 or 1).
  void move(int32_t dx, int32_t dy, double speed);
  // The covered-object visitor: tints a removable bush-layer object red.
  bool updateRed(const rt::Ref<world::BaseObject>& object);
  // Leaving the stage: the tints of covered objects and the game scale back.
  void destroy(const rt::Ref<rt::Event>& event) override;

 private:
  void restoreRed();
};

}  // namespace mining::item
