#include "mining/effects/Show.hpp"

RT_REGISTER(mining::effects::Show, "com.tamsinvoll.mining.effects.Show", lerps::LerpSpriteFL)
void mining::effects::Show::__reflect(rt::ClassBuilder<Show>& b) { b.ctor<>(); }
