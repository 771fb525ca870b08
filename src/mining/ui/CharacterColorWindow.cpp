#include "mining/ui/CharacterColorWindow.hpp"

#include "mining/PlayerInfo.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<CharacterColorWindow>>> CharacterColorWindow::opened;

CharacterColorWindow::CharacterColorWindow(const rt::Ref<PlayerInfo>& info, const rt::Ref<rt::Function>& onChange,
                                           const rt::Ref<rt::StringMap<int32_t>>& colors,
                                           const rt::Ref<orvexfl::LayerManager::Offsets>& offsets,
                                           const rt::Ref<orvex::common::mutables::Mutable>& title)
    : PlainWindow(nullptr),
      info(info),
      onChange(onChange),
      colors(colors ? colors->copy() : rt::make<rt::StringMap<int32_t>>()),
      offsets(offsets ? offsets->copy() : rt::make<orvexfl::LayerManager::Offsets>()),
      title(title) {
  if (opened) opened->push(rt::Ref<CharacterColorWindow>(this));
}

void CharacterColorWindow::confirm() {
  rt::Ref<CharacterColorWindow> keep(this);
  if (rt::Ref<rt::Function> f = onChange) f->call(rt::Args({rt::Dynamic(colors), rt::Dynamic(offsets)}));
  close();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CharacterColorWindow, "com.tamsinvoll.mining.ui.CharacterColorWindow",
            mining::ui::PlainWindow)
void mining::ui::CharacterColorWindow::__reflect(rt::ClassBuilder<CharacterColorWindow>& b) {
  using C = CharacterColorWindow;
  b.ctor<rt::Ref<PlayerInfo>, rt::Ref<rt::Function>, rt::Ref<rt::StringMap<int32_t>>,
         rt::Ref<orvexfl::LayerManager::Offsets>, rt::Ref<orvex::common::mutables::Mutable>>()
      .field("info", &C::info)
      .field("onChange", &C::onChange)
      .field("colors", &C::colors)
      .field("offsets", &C::offsets)
      .field("title", &C::title)
      .method("confirm", &C::confirm)
      .staticField("opened", &C::opened);
}
