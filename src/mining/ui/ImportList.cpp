/*
 * Takes an imported save from slot choice to running game in steps: choose a slot, confirm if it
 * is taken, check the appearance, then store and load. Each step starts the next through a
 * callback, and the slot name travels in those callbacks, not in a field. Nothing is written
 * before the last step, so stopping earlier leaves the slot as it was.
 */
#include "mining/ui/ImportList.hpp"

#include "mining/Main.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassValue.hpp"

namespace mining::ui {

namespace {

constexpr int32_t kFade = 60;

}  // namespace

ImportList::ImportList(const rt::Ref<rt::Object>& container, const rt::Ref<rt::io::Bytes>& bytes,
                       const rt::Ref<rt::Anon>& head, double x, double y)
    : network::CloudSaveList(container, orvex::common::Lang::getText(rt::String("options"), rt::String("import")),
                             false, x, y),
      data(bytes),
      header(head) {}

void ImportList::onSelect(const rt::Dynamic& slot) {
  const rt::String name = slotName(slot.toInt());
  // Without a save store the slot counts as free, and the import goes on with no question.
  if (!orvexfl::adv::AdvApp::saves || !orvexfl::adv::AdvApp::saves->exists(name)) {
    load(name);
    return;
  }
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<orvexfl::ContainerSprite> c = app ? app->container : nullptr;
  // With no container to hold the prompt the choice is dropped, so a used slot is not overwritten
  // unasked.
  if (!c) return;
  // The weak reference makes a late "yes" do nothing once the list is gone.
  rt::WeakRef<rt::Object> self(rt::Ref<rt::Object>(this));
  auto yes = rt::fn([self, name]() {
    if (auto l = rt::as<ImportList>(self.lock())) l->load(name);
  });
  auto prompt = rt::make<Prompt>(rt::Ref<rt::Object>(c),
                                 orvex::common::Lang::getText(rt::String("common"), rt::String("overwrite")), yes);
  c->addDisplay(prompt, 2);
}

void ImportList::load(const rt::String& name) {
  // Here the reference is strong: the check may answer later, and the list with its bytes and
  // header must last until then.
  rt::Ref<ImportList> self(this);
  auto next = rt::nativeFunction([self, name](rt::Args a) {
    self->loadSave(name, rt::arg(a, 0), rt::arg(a, 1), rt::arg(a, 2));
    return rt::Dynamic();
  });
  // The appearance window decides whether an old save needs a look first.
  CharacterColorWindow::check(rt::Dynamic(), next, rt::Dynamic(header));
}

void ImportList::loadSave(const rt::String& name, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                          const rt::Dynamic&) {
  // The bytes go in before the fade starts, because the load at its end is given only the slot
  // name. That function does not capture the list, so it does not need the list to last through
  // the fade.
  Main::setSlot(name, data);
  rt::make<orvexfl::transition::FadeOut>(
      rt::fn([name, colors, offsets]() { Main::loadSave(name, colors, offsets, rt::Dynamic()); }), kFade);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ImportList, "com.tamsinvoll.mining.ui.ImportList", mining::network::CloudSaveList)
void mining::ui::ImportList::__reflect(rt::ClassBuilder<ImportList>& b) {
  using C = ImportList;
  // The arguments are unpacked by hand so that a null x or y becomes 0.5, each on its own: null
  // and 0.2 give 0.5 and 0.2.
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& x = rt::arg(a, 3);
     const rt::Dynamic& y = rt::arg(a, 4);
     return C::make<C>(rt::arg(a, 0).as<rt::Object>(), rt::arg(a, 1).as<rt::io::Bytes>(), rt::arg(a, 2).as<rt::Anon>(),
                       x.isNull() ? 0.5 : x.toFloat(), y.isNull() ? 0.5 : y.toFloat());
   })
      .field("data", &C::data)
      .field("header", &C::header)
      .method("load", &C::load)
      .method("loadSave", &C::loadSave)
      .method("onSelect", &C::onSelect);
}
