/*
 * Registers the interface's class record; the empty body exposes no members by name.
 */
#include "orvexfl/IScrollable.hpp"

RT_REGISTER(orvexfl::IScrollable, "com.tamsinvoll.orvexfl.IScrollable", rt::Object)
void orvexfl::IScrollable::__reflect(rt::ClassBuilder<IScrollable>&) {}
