#include "mining/ui/GUI.hpp"

#include "runtime/Trace.hpp"

namespace mining::ui {

double GUI::FADE = 0;

}  // namespace mining::ui

RT_REGISTER(mining::ui::GUI, "com.tamsinvoll.mining.ui.GUI", rt::Object)
void mining::ui::GUI::__reflect(rt::ClassBuilder<GUI>& b) {
  using C = GUI;
  b
      .staticField("FADE", &C::FADE);
  (void)sizeof(C);
}
