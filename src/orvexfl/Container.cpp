/*
 * Registers the class record of the interface, with no reflected members.
 */
#include "orvexfl/Container.hpp"

RT_REGISTER(orvexfl::Container, "com.tamsinvoll.orvexfl.Container", rt::Object)
void orvexfl::Container::__reflect(rt::ClassBuilder<Container>&) {}
