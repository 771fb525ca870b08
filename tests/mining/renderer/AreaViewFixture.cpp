/*
 * Registers Box with the runtime's reflection, including its default constructor.
 */
#include "mining/renderer/AreaViewFixture.hpp"

RT_REGISTER(areaview::Box, "tests.areaview.Box", objects_test::Thing)
void areaview::Box::__reflect(rt::ClassBuilder<areaview::Box>& b) { b.ctor<>(); }
