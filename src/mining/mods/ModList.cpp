#include "mining/mods/ModList.hpp"

#include <utility>

#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"

namespace mining::mods {

namespace {

rt::String text(const char* key) {
  auto t = orvex::common::Lang::getText(rt::String("services"), rt::String(key));
  return t ? t->get().toString() : rt::String(key);
}

rt::Ref<ui::MyFormattedText> pendingLabel;

rt::Ref<rt::Object> frameFor(rt::Ref<ui::MyFormattedText>& label) {
  label = rt::make<ui::MyFormattedText>(ModList::WIDTH - 8);
  label->setText(rt::String(text("mods_title").std() + "\n" + text("mods_unavailable").std()));
  return ui::Prompt::frame(ModList::WIDTH, ui::Prompt::heightOf(label) + 12 + ui::Prompt::buttonHeight());
}

}  // namespace

rt::Ref<rt::Array<rt::String>> ModList::asked;

void ModList::record(const rt::String& what) {
  if (asked) asked->push(what);
}

ModList::ModList(const rt::Ref<rt::Object>& container) : controls::ClickableWindow(container, frameFor(pendingLabel)) {
  label = std::move(pendingLabel);
  label->set_x(4);
  label->set_y(4);
  addChild(label);
  ok = ui::Prompt::addButton(*this, WIDTH - 44, ui::Prompt::heightOf(label) + 8, "common", "ok", rt::self(this, &ModList::close));
  record(rt::String("open"));
}

void ModList::setEnabled(const rt::Ref<orvexfl::adv::ModInfo>& mod, bool on) {
  if (!mod || mod->path.isNull()) return;
  record(rt::String("setEnabled " + mod->path.std() + (on ? " true" : " false")));
  mod->setEnabled(on);
}

bool ModList::isEnabled(const rt::Ref<orvexfl::adv::ModInfo>& mod) {
  if (!mod) return false;
  record(rt::String("isEnabled " + mod->path.std()));
  return mod->shouldEnable();
}

}  // namespace mining::mods

RT_REGISTER(mining::mods::ModList, "com.tamsinvoll.mining.mods.ModList", controls::ClickableWindow)
void mining::mods::ModList::__reflect(rt::ClassBuilder<mining::mods::ModList>& b) {
  using M = mining::mods::ModList;
  b.ctor<rt::Ref<rt::Object>>()
      .field("label", &M::label)
      .field("ok", &M::ok)
      .staticMethod("setEnabled", &M::setEnabled)
      .staticMethod("isEnabled", &M::isEnabled)
      .staticField("asked", &M::asked);
}
