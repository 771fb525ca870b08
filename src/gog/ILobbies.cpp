/*
 * Registers the ILobbies class record, with no members reflected on it.
 */
#include "gog/ILobbies.hpp"

RT_REGISTER(gog::ILobbies, "com.tamsinvoll.gog.ILobbies", rt::Object)
void gog::ILobbies::__reflect(rt::ClassBuilder<ILobbies>&) {}
