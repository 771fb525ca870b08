#include "mining/ui/RemotePlayerLocator.hpp"

namespace mining::ui {

int32_t RemotePlayerLocator::reloads = 0;

}  // namespace mining::ui

RT_REGISTER(mining::ui::RemotePlayerLocator, "com.tamsinvoll.mining.ui.RemotePlayerLocator", rt::Object)
void mining::ui::RemotePlayerLocator::__reflect(rt::ClassBuilder<RemotePlayerLocator>& b) {
  using C = RemotePlayerLocator;
  b.ctor<>().staticField("reloads", &C::reloads).staticMethod("reload", &C::reload);
}
