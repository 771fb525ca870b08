#pragma once
// Movement of world objects; handed to scripts as a class value. Its rules
// come with the movement code.

#include "runtime/ClassInfo.hpp"

namespace mining::world {

class Movement : public rt::Object {
 public:
  Movement() = default;

  RT_CLASS(Movement)
};

}  // namespace mining::world
