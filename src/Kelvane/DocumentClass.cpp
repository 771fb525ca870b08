#include "Kelvane/DocumentClass.hpp"

#include "Version.hpp"
#include "controls/Controller.hpp"
#include "gog/GoGAPI.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/Application.hpp"
#include "platform/Lib.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Function.hpp"

DocumentClass::DocumentClass() = default;

void DocumentClass::construct() {
  rt::make<orvexfl::achievement::Achievements>(settings);
  auto adder = rt::self(this, &DocumentClass::addFrameListener);
  if (gog::GoGAPI::init(gog::GoGAPI::clientId(), gog::GoGAPI::clientSecret(), adder)) {
    if (auto app = platform::Application::current())
      app->addEventListener(platform::Application::EXIT, rt::nativeFunction([](rt::Args) {
                              gog::GoGAPI::shutdown();
                              return rt::Dynamic();
                            }));
  }
  // The one logical controller (and with it the toolkit's gamepad
  // dispatcher), before the data load so that data scripts and windows find it.
  rt::create<controls::Controller>(settings, rt::Ref<rt::Array<rt::String>>());
  orvexfl::adv::ModHandler::loadData();
  platform::Lib::current()->addChild(rt::Ref<DocumentClass>(this));
  if (!__announcedOnStage()) dispatchEvent(rt::make<rt::Event>(rt::Event::ADDED_TO_STAGE));
}

RT_REGISTER(DocumentClass, "com.tamsinvoll.DocumentClass", mining::Main)
void DocumentClass::__reflect(rt::ClassBuilder<DocumentClass>& b) { b.construct<>(); }
