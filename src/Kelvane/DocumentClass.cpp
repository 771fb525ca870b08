#include "Kelvane/DocumentClass.hpp"

#include "Version.hpp"
#include "controls/Controller.hpp"
#include "gog/GoGAPI.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Application.hpp"
#include "platform/Lib.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Function.hpp"

DocumentClass::DocumentClass()
    : AdvApp(KELVANE_TITLE, "data/fonts/font.fnt", 256, 144, rt::make<platform::geom::Point>(16, 16), false, true, 1) {}

int32_t DocumentClass::getUILayer() { return UI_LAYER; }

int32_t DocumentClass::getTransitionLayer() { return TRANSITION_LAYER; }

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
  // The sound service reads its volumes and mute state from the settings;
  // once it is ready the application joins the stage and starts.
  orvexfl::adv::sound::SoundManager::init(settings, rt::fn([self = rt::WeakRef<DocumentClass>(this)] {
    rt::Ref<DocumentClass> doc = self.lock();
    if (!doc) return;
    platform::Lib::current()->addChild(doc);
    if (!doc->__announcedOnStage()) doc->dispatchEvent(rt::make<rt::Event>(rt::Event::ADDED_TO_STAGE));
  }));
}

RT_REGISTER(DocumentClass, "com.tamsinvoll.DocumentClass", orvexfl::adv::AdvApp)
void DocumentClass::__reflect(rt::ClassBuilder<DocumentClass>& b) {
  b.construct<>()
      .method("getUILayer", &DocumentClass::getUILayer)
      .method("getTransitionLayer", &DocumentClass::getTransitionLayer);
}
