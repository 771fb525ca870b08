/*
 * Registers the class record of the interface, with no reflected members.
 */
#include "orvexfl/ButtonFactory.hpp"

RT_REGISTER(orvexfl::ButtonFactory, "com.tamsinvoll.orvexfl.ButtonFactory", rt::Object)
void orvexfl::ButtonFactory::__reflect(rt::ClassBuilder<ButtonFactory>&) {}
