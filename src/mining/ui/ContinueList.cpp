#include "mining/ui/ContinueList.hpp"

#include "mining/Main.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/NewGameList.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/Anon.hpp"
#include "runtime/CapturedFunction.hpp"

namespace mining::ui {

namespace {

rt::Dynamic argAt(rt::Args a, size_t i) { return i < a.size() ? a[i] : rt::Dynamic(); }

}  // namespace

ContinueList::ContinueList(const rt::Ref<rt::Object>&, const rt::Ref<orvex::common::mutables::Mutable>&,
                           const rt::Ref<rt::Function>& onLoad)
    : onLoad(onLoad) {}

void ContinueList::onSelect(int32_t slot) { choose(NewGameList::slotName(slot), onLoad); }

void ContinueList::choose(const rt::String& name, const rt::Ref<rt::Function>& onLoad) {
  if (!NewGameList::holdsSave(name)) {
    NewGameList::load(name, onLoad);
    return;
  }
  const rt::Dynamic header = Main::getSlotHeader(name);
  if (!header.as<rt::Anon>()) {
    // The bytes cannot be read (the reason is in the log): say so rather
    // than do nothing.
    rt::Ref<orvexfl::ContainerSprite> c =
        orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
    auto box = rt::make<Prompt>(rt::Ref<rt::Object>(c),
                                orvex::common::Lang::getText(rt::String("common"), rt::String("save_corrupt")),
                                nullptr);
    if (c) c->addDisplay(box, 2);
    return;
  }
  auto k = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(name), rt::Dynamic(onLoad)}, [](const rt::DynArray& c, rt::Args a) {
        loadSlot(c.get(0).toString(), argAt(a, 0), argAt(a, 1), c.get(1).as<rt::Function>());
        return rt::Dynamic();
      });
  CharacterColorWindow::check(rt::Dynamic(), k, header);
}

void ContinueList::loadSlot(const rt::String& name, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                            const rt::Ref<rt::Function>& onLoad) {
  NewGameList::fadeAndLoad(name, colors, offsets, rt::Dynamic(), onLoad);
}

void ContinueList::loadSave(const rt::String& name, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                            const rt::Dynamic&) {
  loadSlot(name, colors, offsets, onLoad);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ContinueList, "com.tamsinvoll.mining.ui.ContinueList", rt::Object)
void mining::ui::ContinueList::__reflect(rt::ClassBuilder<ContinueList>& b) {
  using C = ContinueList;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Function>>()
      .field("onLoad", &C::onLoad)
      .method("onSelect", &C::onSelect)
      .method("loadSave", &C::loadSave)
      .staticMethod("choose", &C::choose)
      .staticMethod("loadSlot", &C::loadSlot);
}
