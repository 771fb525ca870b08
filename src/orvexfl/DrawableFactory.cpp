#include "orvexfl/DrawableFactory.hpp"

RT_REGISTER(orvexfl::DrawableFactory, "com.tamsinvoll.orvexfl.DrawableFactory", rt::Object)
void orvexfl::DrawableFactory::__reflect(rt::ClassBuilder<DrawableFactory>&) {}
