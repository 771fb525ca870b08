#include "mining/ui/Options.hpp"

#include "mining/Main.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

Options::Options(const rt::Ref<rt::Object>&, bool) {
  RT_TRACE(rt::Dynamic(rt::String("The options menu is not available yet.")));
}

void Options::updateSettings() {
  if (orvexfl::adv::AdvApp::settings) Main::readOptions(orvexfl::adv::AdvApp::settings->data);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Options, "com.tamsinvoll.mining.ui.Options", platform::display::Sprite)
void mining::ui::Options::__reflect(rt::ClassBuilder<Options>& b) {
  b.ctor<rt::Ref<rt::Object>, bool>(rt::opt(true)).staticMethod("updateSettings", &Options::updateSettings);
}
