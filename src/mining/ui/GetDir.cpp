#include "mining/ui/GetDir.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<GetDir>>> GetDir::opened;

GetDir::GetDir(const rt::Dynamic& text, const rt::Ref<rt::Function>& onChoose) : text(text), onChoose(onChoose) {
  if (opened) opened->push(rt::Ref<GetDir>(this));
}

void GetDir::choose(const rt::String& dir) {
  rt::Ref<GetDir> keep(this);
  const rt::Dynamic d(dir);
  if (rt::Ref<rt::Function> f = std::exchange(onChoose, nullptr)) f->call(rt::Args(&d, 1));
  close();
}

void GetDir::close() {
  rt::Ref<GetDir> keep(this);
  onChoose = nullptr;
  orvexfl::OrvexFL::remove(keep);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::GetDir, "com.tamsinvoll.mining.ui.GetDir", platform::display::Sprite)
void mining::ui::GetDir::__reflect(rt::ClassBuilder<GetDir>& b) {
  b.ctor<rt::Dynamic, rt::Ref<rt::Function>>()
      .field("text", &GetDir::text)
      .field("onChoose", &GetDir::onChoose)
      .method("choose", &GetDir::choose)
      .method("close", &GetDir::close)
      .staticField("opened", &GetDir::opened);
}
