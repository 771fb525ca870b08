#include "mining/enemy/EnemySpawnerHandler.hpp"

#include "mining/world/Area.hpp"

namespace mining::enemy {

EnemySpawnerHandler::EnemySpawnerHandler(const rt::Ref<world::Area>& a) : area(a) {}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemySpawnerHandler, "com.tamsinvoll.mining.enemy.EnemySpawnerHandler", rt::Object)
void mining::enemy::EnemySpawnerHandler::__reflect(rt::ClassBuilder<mining::enemy::EnemySpawnerHandler>&) {}
