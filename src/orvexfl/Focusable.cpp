#include "orvexfl/Focusable.hpp"

RT_REGISTER(orvexfl::Focusable, "com.tamsinvoll.orvexfl.Focusable", rt::Object)
void orvexfl::Focusable::__reflect(rt::ClassBuilder<Focusable>&) {}
