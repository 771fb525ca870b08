#include "mining/ui/SlotWindow.hpp"

RT_REGISTER(mining::ui::SlotWindow, "com.tamsinvoll.mining.ui.SlotWindow", rt::Object)
void mining::ui::SlotWindow::__reflect(rt::ClassBuilder<SlotWindow>&) {}
