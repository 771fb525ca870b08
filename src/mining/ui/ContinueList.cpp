/*
 * Routes a chosen save slot to a new game, an error message or a load. onSelect passes the slot's
 * name to chooseSlot; for a readable save the appearance check then calls back into loadSlot,
 * which starts the fade. The static steps take the name and `onLoad` as arguments, so they need no
 * list object.
 */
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

// A callback may be called with fewer arguments than are read: with one argument, index 1 gives
// null instead of reading past the end.
rt::Dynamic argAt(rt::Args a, size_t i) { return i < a.size() ? a[i] : rt::Dynamic(); }

}  // namespace

ContinueList::ContinueList(const rt::Ref<rt::Object>& container,
                           const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Function>& onLoad)
    : network::CloudSaveList(
          container, title ? title : orvex::common::Lang::getText(rt::String("common"), rt::String("continue")), true,
          0.5, 0.5),
      onLoad(onLoad) {}

void ContinueList::onSelect(const rt::Dynamic& slot) {
  // chooseSlot receives `onLoad` as a reference to this object's field, so the list has to outlive
  // the call even if something inside it drops the last other reference.
  rt::Ref<ContinueList> hold(this);
  chooseSlot(slotName(slot.toInt()), onLoad);
}

void ContinueList::chooseSlot(const rt::String& name, const rt::Ref<rt::Function>& onLoad) {
  // Emptiness is settled first, so that a missing header below means an unreadable save and not a
  // vacant slot.
  if (!NewGameList::holdsSave(name)) {
    NewGameList::load(name, onLoad);
    return;
  }
  const rt::Dynamic header = Main::getSlotHeader(name);
  if (!header.as<rt::Anon>()) {
    // The bytes cannot be read (the reason is in the log): say so rather
    // than do nothing.
    showCorrupt();
    return;
  }
  // Holds the name and the callback themselves, not the list, so the load can go on after the list
  // is gone. The order matters: the body reads the name at index 0 and `onLoad` at index 1, while
  // its own arguments are the colours and the offsets.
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

RT_REGISTER(mining::ui::ContinueList, "com.tamsinvoll.mining.ui.ContinueList", mining::network::CloudSaveList)
void mining::ui::ContinueList::__reflect(rt::ClassBuilder<ContinueList>& b) {
  using C = ContinueList;
  // Goes through make, as the header asks, rather than constructing directly. A title of another
  // type arrives as null and so gets the default text.
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     return C::make<C>(rt::arg(a, 0).as<rt::Object>(), rt::arg(a, 1).as<orvex::common::mutables::Mutable>(),
                       rt::arg(a, 2).as<rt::Function>());
   })
      .field("onLoad", &C::onLoad)
      .method("onSelect", &C::onSelect)
      .method("loadSave", &C::loadSave)
      .staticMethod("chooseSlot", &C::chooseSlot)
      .staticMethod("loadSlot", &C::loadSlot);
}
