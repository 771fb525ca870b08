#include "orvexfl/EnterFrameHandler.hpp"

RT_REGISTER(orvexfl::EnterFrameHandler, "com.tamsinvoll.orvexfl.EnterFrameHandler", rt::Object)
void orvexfl::EnterFrameHandler::__reflect(rt::ClassBuilder<EnterFrameHandler>&) {}
