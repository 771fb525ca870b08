/*
 * Runs the start of a new game as a chain of windows, each handing its choice to the next step
 * through a callback. chooseSlot asks before a used slot is taken, load settles the entry, newGame
 * the appearance, and loadSave and fadeAndLoad replace the save and start the game. The steps are
 * static and keep no state: the slot name, `onLoad` and the choices so far travel in the captured
 * arguments. The old save is touched only in loadSave, so that step must stay behind all the
 * windows.
 */
#include "mining/ui/NewGameList.hpp"

#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/EntryList.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/CapturedFunction.hpp"

namespace mining::ui {

using orvex::common::Lang;

namespace {

// Shared by the music and the screen fade, so both are given the same length.
constexpr int32_t kFade = 60;

// Null when there is no application or it has no container yet.
rt::Ref<orvexfl::ContainerSprite> appContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

void show(const rt::Ref<platform::display::DisplayObject>& window) {
  // Without a container the window is not displayed, and the chain ends there.
  if (rt::Ref<orvexfl::ContainerSprite> c = appContainer()) c->addDisplay(window, 2);
}

// Lets a callback be called with fewer arguments than it reads; the missing ones count as null.
rt::Dynamic argAt(rt::Args a, size_t i) { return i < a.size() ? a[i] : rt::Dynamic(); }

}  // namespace

NewGameList::NewGameList(const rt::Ref<rt::Object>& container, double x, double y)
    : network::CloudSaveList(container, Lang::getText(rt::String("common"), rt::String("newgame")), true, x, y) {}

void NewGameList::onSelect(const rt::Dynamic& slot) {
  // Keeps the list alive until the handler returns, whatever the steps it starts do to the list.
  rt::Ref<NewGameList> hold(this);
  chooseSlot(slotName(slot.toInt()));
}

bool NewGameList::holdsSave(const rt::String& name) {
  // Before the slot map exists, every slot counts as free.
  return orvexfl::adv::AdvApp::saves && !orvexfl::adv::AdvApp::saves->get(name).isNull();
}

void NewGameList::chooseSlot(const rt::String& name) {
  if (!holdsSave(name)) {
    load(name, nullptr);
    return;
  }
  // Captured values are read back by position, so the order of this list and the indices in the
  // body must change together.
  auto go = rt::make<rt::CapturedFunction>(std::initializer_list<rt::Dynamic>{rt::Dynamic(name)},
                                           [](const rt::DynArray& c, rt::Args) {
                                             load(c.get(0).toString(), nullptr);
                                             return rt::Dynamic();
                                           });
  show(rt::make<Prompt>(rt::Ref<rt::Object>(appContainer()),
                        Lang::getText(rt::String("common"), rt::String("overwrite")), go));
}

void NewGameList::load(const rt::String& name, const rt::Ref<rt::Function>& onLoad) {
  rt::Ref<rt::Array<rt::Ref<rt::Xml>>> entries = orvexfl::adv::ModHandler::entries;
  // Only exactly one entry skips the list; with no entries, or no entry array at all, the list
  // still opens.
  if (entries && entries->length() == 1) {
    newGame(name, onLoad, rt::Dynamic(entries->get(0)));
    return;
  }
  auto chosen = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(name), rt::Dynamic(onLoad)}, [](const rt::DynArray& c, rt::Args a) {
        // The chosen entry is the callback's first argument. A null `onLoad` comes back out of the
        // capture as null and is passed on as such.
        newGame(c.get(0).toString(), c.get(1).as<rt::Function>(), argAt(a, 0));
        return rt::Dynamic();
      });
  show(rt::make<EntryList>(rt::Ref<rt::Object>(appContainer()),
                           Lang::getText(rt::String("entry"), rt::String("title")), chosen));
}

void NewGameList::newGame(const rt::String& name, const rt::Ref<rt::Function>& onLoad, const rt::Dynamic& entry) {
  // The capture order is name, `onLoad`, entry, but loadSave takes the entry first, hence the
  // indices 2, 0, 1. The window's own arguments follow as colors, offsets and window.
  auto k = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(name), rt::Dynamic(onLoad), entry},
      [](const rt::DynArray& c, rt::Args a) {
        loadSave(c.get(2), c.get(0).toString(), c.get(1).as<rt::Function>(), argAt(a, 0), argAt(a, 1), argAt(a, 2));
        return rt::Dynamic();
      });
  CharacterColorWindow::create(entry, k);
}

// The point of no return: the slot is emptied before the fade starts, while the new game is loaded
// only in the fade's action. The unnamed last parameter takes the callback's third argument, which
// is not used.
void NewGameList::loadSave(const rt::Dynamic& entry, const rt::String& name, const rt::Ref<rt::Function>& onLoad,
                           const rt::Dynamic& colors, const rt::Dynamic& offsets, const rt::Dynamic&) {
  // The old save goes only now, once the new character is settled.
  if (holdsSave(name)) Main::deleteSave(name, false);
  orvexfl::adv::sound::FadeMusic::set(rt::String(), kFade);
  fadeAndLoad(name, colors, offsets, entry, onLoad);
}

void NewGameList::fadeAndLoad(const rt::String& name, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                              const rt::Dynamic& entry, const rt::Ref<rt::Function>& onLoad) {
  // Loading is put off to the fade's action, so nothing is loaded when this method returns. The
  // new player therefore reaches the caller through `onLoad` and not as a result.
  auto action = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(name), colors, offsets, entry, rt::Dynamic(onLoad)},
      [](const rt::DynArray& c, rt::Args) {
        const rt::Dynamic player = Main::loadSave(c.get(0).toString(), c.get(1), c.get(2), c.get(3));
        // The opener (a host dialog, say) goes on only with a player.
        if (rt::Ref<rt::Function> f = c.get(4).as<rt::Function>())
          if (player.as<Player>()) f->call(rt::Args({player}));
        return rt::Dynamic();
      });
  rt::make<orvexfl::transition::FadeOut>(action, kFade);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::NewGameList, "com.tamsinvoll.mining.ui.NewGameList", mining::network::CloudSaveList)
void mining::ui::NewGameList::__reflect(rt::ClassBuilder<NewGameList>& b) {
  using N = NewGameList;
  // A raw constructor is used because the list has to be made through N::make. Missing or null
  // fractions become 0.5, while an explicit 0 is kept.
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& x = rt::arg(a, 1);
     const rt::Dynamic& y = rt::arg(a, 2);
     return N::make<N>(rt::arg(a, 0).as<rt::Object>(), x.isNull() ? 0.5 : x.toFloat(), y.isNull() ? 0.5 : y.toFloat());
   })
      .method("onSelect", &N::onSelect)
      .staticMethod("load", &N::load)
      .staticMethod("newGame", &N::newGame)
      .staticMethod("loadSave", &N::loadSave)
      .staticMethod("chooseSlot", &N::chooseSlot);
}
