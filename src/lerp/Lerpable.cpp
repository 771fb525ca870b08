/*
 * Registers the marker's class record, with no constructor, fields or methods reflected.
 */
#include "lerp/Lerpable.hpp"

RT_REGISTER(lerps::Lerpable, "com.tamsinvoll.lerp.Lerpable", rt::Object)
void lerps::Lerpable::__reflect(rt::ClassBuilder<Lerpable>&) {}
