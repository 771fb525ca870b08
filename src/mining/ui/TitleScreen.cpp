#include "mining/ui/TitleScreen.hpp"

RT_REGISTER(mining::ui::TitleScreen, "com.tamsinvoll.mining.ui.TitleScreen", platform::display::Sprite)
void mining::ui::TitleScreen::__reflect(rt::ClassBuilder<TitleScreen>& b) { b.ctor<>(); }
