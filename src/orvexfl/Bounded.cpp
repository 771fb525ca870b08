/*
 * Registers the class record of the interface, with no reflected members.
 */
#include "orvexfl/Bounded.hpp"

RT_REGISTER(orvexfl::Bounded, "com.tamsinvoll.orvexfl.Bounded", rt::Object)
void orvexfl::Bounded::__reflect(rt::ClassBuilder<Bounded>&) {}
