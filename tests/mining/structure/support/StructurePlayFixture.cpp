/*
 * Registers Booth with the runtime as a Structure subclass, reflecting no members.
 */
#include "mining/structure/support/StructurePlayFixture.hpp"

RT_REGISTER(structuretest::Booth, "structuretest.Booth", mining::structure::Structure)
void structuretest::Booth::__reflect(rt::ClassBuilder<Booth>&) {}
