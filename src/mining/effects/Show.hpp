#pragma once
// The display of a running cutscene: a keyframe sprite stepped by the frame
// hub, shown on display layer 3 of the application's container (where
// cutscene scripts open their windows). A screen shake that names no object
// moves the lowest one there.
//
// Interim: an empty keyframe sprite; the scene player that fills it with the
// scene's pictures, portraits and texts is not built yet.

#include "lerp/LerpSpriteFL.hpp"

namespace mining::effects {

class Show : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(Show)

  Show() = default;
};

}  // namespace mining::effects
