/*
 * Runs the game's start-up first and attaches the object to the root sprite second, announcing the
 * stage itself only when attaching did not.
 */
#include "Kelvane/DocumentClass.hpp"

#include "platform/Lib.hpp"

DocumentClass::DocumentClass() = default;

void DocumentClass::construct() {
  Main::construct();
  platform::Lib::current()->addChild(rt::Ref<DocumentClass>(this));
  if (!__announcedOnStage()) dispatchEvent(rt::make<rt::Event>(rt::Event::ADDED_TO_STAGE));
}

RT_REGISTER(DocumentClass, "com.tamsinvoll.DocumentClass", mining::Main)
void DocumentClass::__reflect(rt::ClassBuilder<DocumentClass>& b) { b.construct<>(); }
