#include "lerp/Lerpable.hpp"

RT_REGISTER(lerp::Lerpable, "com.tamsinvoll.lerp.Lerpable", rt::Object)
void lerp::Lerpable::__reflect(rt::ClassBuilder<Lerpable>&) {}
