/*
 * Registers the class record by name, with no members to reflect.
 */
#include "orvexfl/adv/sound/Soundable.hpp"

RT_REGISTER(orvexfl::adv::sound::Soundable, "com.tamsinvoll.orvexfl.adv.sound.Soundable", rt::Object)
void orvexfl::adv::sound::Soundable::__reflect(rt::ClassBuilder<Soundable>&) {}
