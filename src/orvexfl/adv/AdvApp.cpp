#include "orvexfl/adv/AdvApp.hpp"

#include "orvexfl/WindowCount.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::adv {

bool AdvApp::shiftDown = false;
bool AdvApp::ctrlDown = false;
bool AdvApp::hasFocus = true;

AdvApp::AdvApp(const rt::String& name, const rt::String& font, int32_t width, int32_t height, bool smooth,
               bool framebuffer, int32_t pixelScale)
    : Application(name, font, width, height, smooth, framebuffer, pixelScale) {}

bool AdvApp::__isPaused() { return WindowCount::window_ct > 0; }

int32_t AdvApp::getUILayer() { RT_ABSTRACT(); }

int32_t AdvApp::getTransitionLayer() { RT_ABSTRACT(); }

}  // namespace orvexfl::adv

RT_REGISTER(orvexfl::adv::AdvApp, "com.tamsinvoll.orvexfl.adv.AdvApp", orvexfl::Application)
void orvexfl::adv::AdvApp::__reflect(rt::ClassBuilder<AdvApp>& b) {
  b.staticField("shiftDown", &AdvApp::shiftDown)
      .staticField("ctrlDown", &AdvApp::ctrlDown)
      .staticField("hasFocus", &AdvApp::hasFocus)
      .method("__isPaused", &AdvApp::__isPaused)
      .method("getUILayer", &AdvApp::getUILayer)
      .method("getTransitionLayer", &AdvApp::getTransitionLayer);
}
