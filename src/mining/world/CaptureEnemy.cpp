#include "mining/world/CaptureEnemy.hpp"
RT_REGISTER(mining::world::CaptureEnemy, "com.tamsinvoll.mining.world.CaptureEnemy", lerps::LerpSpriteFL)
void mining::world::CaptureEnemy::__reflect(rt::ClassBuilder<CaptureEnemy>&) {}
