#pragma once
// The enemy spawners of one area and their record.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Area;
}

namespace mining::enemy {

class EnemySpawnerHandler : public rt::Object {
 public:
  RT_CLASS(EnemySpawnerHandler)
  explicit EnemySpawnerHandler(const rt::Ref<world::Area>& area);
  explicit EnemySpawnerHandler(rt::EmptyTag) {}

  rt::WeakRef<world::Area> area;
};

}  // namespace mining::enemy
