/*
 * Builds and tears down the heads-up display of one player and opens the windows behind its
 * buttons. init retires the current GUI, takes its place and lets _init create the parts, each
 * shown in a holder sprite that carries the common fade and is listed in elements for destroy.
 * Static displays sit in a list shared by the whole class, so they outlive any single GUI and are
 * cleared separately. Key taps arrive in onKey and lead to the same actions as the buttons, while
 * setFade reaches the holders of both lists.
 */
#include "mining/ui/GUI.hpp"

#include <cstdlib>
#include <string>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/ui/Coins.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/InventoryButton.hpp"
#include "mining/ui/ItemButton.hpp"
#include "mining/ui/Mods.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "mining/ui/PlayerButton.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/GUIQuestButton.hpp"
#include "mining/ui/QuestLog.hpp"
#include "mining/ui/RemotePlayerLocator.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/SharedObject.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/ClassInfo.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

using platform::display::DisplayObject;
using platform::display::Sprite;

// Opacity given to each display as it is added; setFade changes it and also updates what is
// already shown.
double GUI::FADE = 1;
// An owning reference: it keeps the current GUI alive until destroy or a newer init lets it go.
rt::Ref<GUI> GUI::instance;
// Holds the holder sprites, not the displays inside them; created on first use, so it may be null.
rt::Ref<GUI::DisplayList> GUI::static_elements;

namespace {

rt::Ref<orvexfl::ContainerSprite> appContainer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? app->container : nullptr;
}

// Without an application the call does nothing, and the display stays listed by its caller though
// it is not on screen.
void putInContainer(const rt::Ref<DisplayObject>& d, int32_t layer, bool bottom) {
  if (rt::Ref<orvexfl::ContainerSprite> c = appContainer()) c->addDisplay(d, layer, bottom);
}

// A static display's listener for its leaving the stage: takes the holder
// with it and then unregisters itself, so a display shown again and again
// (the locators, on every HUD rebuild) keeps one listener, not one per showing.
class HolderRelease final : public rt::Function {
 public:
  // Both references are weak because the display keeps this listener: a strong one back to it, or
  // to the holder that contains it, would form a cycle.
  HolderRelease(const rt::Ref<Sprite>& holder, const rt::Ref<DisplayObject>& display)
      : holder_(holder), display_(display) {}
  int arity() const override { return 1; }
  rt::Dynamic call(rt::Args) override {
    // Unregistering may drop the dispatcher's reference to this listener, so one is held here
    // until the call ends.
    rt::Ref<rt::Function> self(this);
    if (rt::Ref<DisplayObject> d = display_.lock()) d->removeEventListener(rt::Event::REMOVED_FROM_STAGE, self);
    if (rt::Ref<Sprite> s = holder_.lock()) GUI::removed(s);
    return rt::Dynamic();
  }

 private:
  rt::WeakRef<Sprite> holder_;
  rt::WeakRef<DisplayObject> display_;
};

// Takes out one entry at most, and a display that is not listed is no error; removed relies on
// that.
void removeFirst(const rt::Ref<GUI::DisplayList>& list, const rt::Ref<DisplayObject>& d) {
  if (!list) return;
  const int32_t at = list->indexOf(d);
  if (at >= 0) list->splice(at, 1);
}

// The open-window count is held at 0 while a HUD builds and put back
// afterwards, whether the build returns or throws.
class WindowCountHold {
 public:
  // Changes made to the count during the build are discarded, since the saved value is written
  // back as it was.
  WindowCountHold() : saved_(orvexfl::WindowCount::window_ct) { orvexfl::WindowCount::window_ct = 0; }
  ~WindowCountHold() { orvexfl::WindowCount::window_ct = saved_; }
  // A copy would write the saved count back a second time, at some later moment.
  WindowCountHold(const WindowCountHold&) = delete;
  WindowCountHold& operator=(const WindowCountHold&) = delete;

 private:
  int32_t saved_;
};

void playNamed(const char* name) { orvexfl::adv::sound::Sound::play(rt::String(name)); }

}  // namespace

GUI::GUI() : hotkey(rt::make<DisplayList>()), elements(rt::make<DisplayList>()) {}

// Runs the default constructor first so that both lists exist. The player is kept weakly, hence
// the lock() before each use.
GUI::GUI(const rt::Ref<rt::Object>& p) : GUI() { player = p; }

rt::Ref<rt::Object> GUI::container() { return appContainer(); }

void GUI::init() {
  // destroy clears instance, which may be the last owner of the old GUI; the temporary reference
  // keeps that object alive until destroy has returned.
  if (instance) rt::Ref<GUI>(instance)->destroy();
  WindowCountHold hold;
  // Must be set before _init: addDisplay and _addDisplay put things on screen only for the current
  // instance.
  instance = rt::Ref<GUI>(this);
  ++builds;
  _init(nullptr);
}

// Removes what is on screen but keeps the button fields, so a later init of the same GUI shows the
// same buttons again. Static displays are left alone.
void GUI::destroy() {
  ++teardowns;
  tap_.clear();
  if (elements) {
    rt::Ref<DisplayList> shown = elements;
    // The list is swapped before anything is removed, so a removal handler that edits elements
    // cannot disturb the loop.
    elements = rt::make<DisplayList>();
    for (int32_t i = 0; i < shown->length(); ++i)
      if (rt::Ref<DisplayObject> d = shown->get(i))
        if (rt::Ref<platform::display::DisplayObjectContainer> parent = d->get_parent()) parent->removeChild(d);
  }
  // Only the current GUI clears the slot; destroying an older one leaves its successor in place.
  // This comes last because it may release this object.
  if (instance.get() == this) instance = nullptr;
}

// Parts held in fields are made on the first build and reused afterwards; only their holders are
// new each time. The touch buttons have no field and are made anew on each build.
void GUI::_init(const rt::Ref<tiles::Tile>& tile) {
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP, rt::self(this, &GUI::onKey));
  rt::Ref<rt::Object> who = player.lock();
  const rt::Ref<rt::Object> box = container();

  if (includeCoins()) {
    if (!coins) coins = rt::make<Coins>(rt::as<Player>(who), box);
    addDisplay(coins, 3);
  }
  if (includeEquip()) {
    // The tile counts only when the button is first made; a reused button keeps the picture it
    // has.
    if (!equip) {
      // The callbacks here capture the player weakly, so a button does not keep the player alive.
      rt::WeakRef<rt::Object> w(who);
      auto show = rt::fn([w]() { GUI::showEquipment(w.lock()); });
      equip = rt::make<PlayerButton>(tile ? rt::String() : rt::String("equip"), show, rt::String("equipment"), 1.0, 0.5);
      equip->set_y(equip->get_y() - 18);
      if (tile)
        if (rt::Ref<DisplayObject> icon = tiles::Tile::makeIcon(rt::Dynamic(tile))) {
          icon->set_x(15);
          icon->set_y(20);
          equip->addChild(icon);
        }
    }
    addDisplay(equip, 2);
  }
  if (includeQuests()) {
    if (!questlog) {
      questlog = rt::make<_GUI::QuestButton>(who, rt::String("questlog"), rt::self(this, &GUI::showQuestlog),
                                             rt::String("quest"), 0.0);
      if (Main::TOUCHSCREEN) questlog->set_x(questlog->get_x() - 18);
    }
    addDisplay(questlog, 2);
  }
  // The button exists only on touch screens, whereas the "cancel" key in onKey depends on
  // includeOptions alone.
  if (Main::TOUCHSCREEN && includeOptions()) {
    if (!options) {
      rt::WeakRef<rt::Object> w(who);
      auto cancel = rt::fn([w]() {
        if (rt::Ref<Player> p = rt::as<Player>(w.lock())) p->onCancel();
      });
      options = rt::make<PlayerButton>(rt::String("options"), cancel, rt::String("cancel"), 0.0, 0.5);
    }
    addDisplay(options, 2);
  }
  if (includeInventory()) {
    if (!inventory) {
      rt::WeakRef<rt::Object> w(who);
      auto show = rt::fn([w]() { GUI::showInventory(w.lock()); });
      inventory = rt::make<_GUI::InventoryButton>(who, show, rt::String("inventory"), 1.0);
    }
    addDisplay(inventory, 2);
  }
  if (includeHotkeys()) {
    for (int32_t i = 0; i < HOTKEYS; ++i) {
      // A slot that is missing or null is made now; a filled one is reused.
      rt::Ref<DisplayObject> h = i < hotkey->length() ? hotkey->get(i) : nullptr;
      if (!h) {
        // Pads the list with nulls so that index i exists before it is set, even if makeHotkey
        // gives null.
        h = makeHotkey(i);
        while (hotkey->length() <= i) hotkey->push(nullptr);
        hotkey->set(i, h);
      }
      if (h) addDisplay(h, 2);
    }
  }
  // The target is remembered by the player, so each new build asks for its locator again.
  if (rt::Ref<Player> p = rt::as<Player>(who))
    if (!p->locateNPC.isNull()) NPCLocator::locate(who, p->locateNPC, false);
  if (Main::TOUCHSCREEN) {
    auto pad = rt::make<Sprite>();
    const char* actions[] = {"left", "down", "up", "right"};
    // Horizontal places in tiles: "down" and "up" share column 1 and "up" is raised by one tile,
    // giving an upside-down T.
    const double xs[] = {0, 1, 1, 2};
    for (int32_t i = 0; i < 4; ++i) {
      auto b = rt::make<ItemButton>(who, rt::String(actions[i]), nullptr, false, false);
      pad->addChild(b);
      b->set_x(b->get_x() + xs[i] * tiles::Tile::SIZE);
      if (i == 2) b->set_y(b->get_y() - tiles::Tile::SIZE);
    }
    // Set on the pad and not on its holder, whose alpha belongs to the fade. The two multiply: at
    // a fade of 0.5 the pad shows at 0.4.
    pad->set_alpha(0.8);
    addDisplay(pad, 2);
    auto select = rt::make<ItemButton>(who, rt::String("select"), nullptr, false, false);
    select->set_x(select->get_x() - tiles::Tile::SIZE);
    addDisplay(select, 2);
  }
  RemotePlayerLocator::reload();
  if (includeMods()) {
    if (!mods) mods = rt::create<Mods>(who, box);
    addDisplay(mods, 2);
  }
}

rt::Ref<rt::Function> GUI::hotkeyUse(int32_t i) {
  // Captured weakly, since the GUI owns its hotkeys and a strong capture in their callback would
  // close a cycle.
  rt::WeakRef<GUI> self(this);
  return rt::fn([self, i]() {
    if (rt::Ref<GUI> g = self.lock()) g->useHotkey(i);
  });
}

rt::Ref<DisplayObject> GUI::makeHotkey(int32_t i) { return rt::make<Hotkey>(player.lock(), i, hotkeyUse(i)); }

void GUI::useHotkey(int32_t i) {
  if (rt::Ref<Player> p = rt::as<Player>(player.lock())) p->useHotkey(i);
}

bool GUI::include(const rt::String&) { return true; }

// The fade goes on a fresh holder, so the display's own alpha stays untouched. Adding a reused
// display to the new holder also takes it out of its former one. On a GUI that is not the current
// instance the holder is listed but not shown.
rt::Ref<Sprite> GUI::addDisplay(const rt::Ref<DisplayObject>& display, int32_t layer, bool bottom) {
  if (!display) return nullptr;
  auto holder = rt::make<Sprite>();
  holder->addChild(display);
  elements->push(holder);
  holder->set_alpha(FADE);
  if (instance.get() == this) putInContainer(holder, layer, bottom);
  return holder;
}

// Works without a holder, so the display's own alpha is overwritten by the fade. The same display
// may be passed again, hence the check against a second entry.
rt::Ref<DisplayObject> GUI::_addDisplay(const rt::Ref<DisplayObject>& display, int32_t layer, bool bottom) {
  if (!display) return nullptr;
  if (!elements->contains(display)) elements->push(display);
  display->set_alpha(FADE);
  if (instance.get() == this) putInContainer(display, layer, bottom);
  return display;
}

void GUI::removeDisplay(const rt::Ref<DisplayObject>& display) {
  if (!display) return;
  // A display shown through `addDisplay` goes with its holder; one shown
  // without a holder goes alone.
  rt::Ref<DisplayObject> holder = display->get_parent();
  // The parent counts only if it is one of our holders. For a display placed directly, the parent
  // is part of the application's own tree and must not be removed.
  if (!holder || !elements->contains(holder)) holder = display;
  removeFirst(elements, holder);
  orvexfl::OrvexFL::remove(holder);
}

void GUI::addStaticDisplay(const rt::Ref<DisplayObject>& display, int32_t layer, bool bottom) {
  if (!display) return;
  auto holder = rt::make<Sprite>();
  // Out of an earlier holder first: that one goes, and the new listener hears
  // only the display's leaving this holder.
  orvexfl::OrvexFL::remove(display);
  // The display leaving the stage takes its holder with it.
  display->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::make<HolderRelease>(holder, display));
  holder->addChild(display);
  if (!static_elements) static_elements = rt::make<DisplayList>();
  static_elements->push(holder);
  holder->set_alpha(FADE);
  putInContainer(holder, layer, bottom);
}

void GUI::clearStaticDisplays() {
  if (!static_elements) return;
  rt::Ref<DisplayList> copy = static_elements;
  // Swapped first because removing a holder makes its display leave the stage, and HolderRelease
  // then edits static_elements through removed. With the new list in place the loop over the copy
  // skips nothing.
  static_elements = rt::make<DisplayList>();
  for (int32_t i = 0; i < copy->length(); ++i) orvexfl::OrvexFL::remove(copy->get(i));
}

void GUI::removed(const rt::Ref<DisplayObject>& holder) {
  if (!holder) return;
  // The argument may refer to a reference that the removal itself clears, so the holder is kept
  // until it is off the list. The removal can also bring HolderRelease back into this method; the
  // outer call then finds no entry left.
  rt::Ref<DisplayObject> keep = holder;
  orvexfl::OrvexFL::remove(keep);
  removeFirst(static_elements, keep);
}

// A key whose part is switched off is ignored without a sound, by the same include tests that
// _init uses to show the part.
void GUI::onKey(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  if (!ce || ce->key.isNull()) return;
  const std::string_view a = ce->key.view();
  if (a.substr(0, 6) == "hotkey") {
    if (!includeHotkeys()) return;
    // Only "hotkey1" to "hotkey8" name a slot; other numbers and no number are ignored.
    const std::string_view rest = a.substr(6);
    // The length is tested before the character is read. "hotkey3" leaves "3" and selects slot 2,
    // while "hotkey12" is dropped for its two digits. Comparing one character works for at most 9
    // slots.
    if (rest.size() != 1 || rest[0] < '1' || rest[0] > '0' + HOTKEYS) return;
    useHotkey(rest[0] - '1');
    return;
  }
  rt::Ref<rt::Object> who = player.lock();
  if (a == "inventory") {
    if (!includeInventory()) return;
    showInventory(who);
    playNamed("select");
  } else if (a == "equipment") {
    if (!includeEquip()) return;
    showEquipment(who);
    playNamed("select");
  } else if (a == "quest") {
    if (!includeQuests()) return;
    showQuestlog();
    playNamed("select");
  } else if (a == "cancel") {
    if (!includeOptions()) return;
    if (rt::Ref<Player> p = rt::as<Player>(who)) p->onCancel();
    playNamed("cancel");
  }
}

// Unlike _init, which reuses hotkeys, this replaces all of them. The old ones are removed while
// the list still names them.
void GUI::updateHotkeys() {
  if (!includeHotkeys()) return;
  for (int32_t i = 0; i < hotkey->length(); ++i)
    if (rt::Ref<DisplayObject> h = hotkey->get(i)) removeDisplay(h);
  hotkey = rt::make<DisplayList>();
  for (int32_t i = 0; i < HOTKEYS; ++i) {
    rt::Ref<DisplayObject> h = makeHotkey(i);
    hotkey->push(h);
    if (h) addDisplay(h, 2);
  }
}

void GUI::rotateBars(const rt::Ref<DisplayObject>& bars) {
  if (!bars) return;
  // After a quarter turn clockwise the bars' width runs down the screen and their height extends
  // to the left of x, so x marks the right edge.
  bars->set_rotation(90);
  bars->set_x(tiles::Tile::SIZE + 128);
  bars->set_y(90);
}

void GUI::setFade(double fade) {
  // An unchanged value touches neither the settings nor the displays.
  if (fade == FADE) return;
  FADE = fade;
  if (rt::Ref<platform::SharedObject> s = orvexfl::adv::AdvApp::settings)
    if (s->data) s->data->set(rt::Atom("fade_ui"), rt::Dynamic(fade));
  if (rt::Ref<GUI> g = instance)
    for (int32_t i = 0; i < g->elements->length(); ++i)
      if (rt::Ref<DisplayObject> d = g->elements->get(i)) d->set_alpha(fade);
  if (!static_elements) return;
  // Only holders still in use move to the new list, so setting the fade also clears out dead
  // entries.
  auto kept = rt::make<DisplayList>();
  rt::Ref<DisplayList> before = static_elements;
  for (int32_t i = 0; i < before->length(); ++i)
    if (updateFade(fade, before->get(i))) kept->push(before->get(i));
  static_elements = kept;
}

// A holder is alive while it has a child and is on the stage. Any other is removed, and false
// tells setFade to drop it.
bool GUI::updateFade(double fade, const rt::Ref<DisplayObject>& holder) {
  auto h = rt::as<platform::display::DisplayObjectContainer>(holder);
  if (h && h->get_numChildren() > 0 && h->get_stage()) {
    h->set_alpha(fade);
    return true;
  }
  if (holder) orvexfl::OrvexFL::remove(holder);
  return false;
}

void GUI::showInventory(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> p = rt::as<Player>(player);
  // While riding, the vehicle's own inventory screen replaces the player's.
  if (p && p->vehicle) {
    p->vehicle->manageInventory(p);
    return;
  }
  if (p) putInContainer(rt::make<WeightInventoryWindow>(p, container()), 2, false);
}

void GUI::showEquipment(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> p = rt::as<Player>(player);
  if (p && p->vehicle) {
    p->vehicle->manageEquipment(p);
    return;
  }
  // Passes the object on as it came, so this window opens even when it is not a Player;
  // showInventory opens nothing in that case.
  putInContainer(rt::make<PlayerEquipment>(player, container()), 2, false);
}

void GUI::showQuestlog() {
  // The button's count is reset before the log opens.
  if (questlog) questlog->setQuests(0);
  putInContainer(rt::make<QuestLog>(player.lock(), container()), 2, false);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::GUI, "com.tamsinvoll.mining.ui.GUI", rt::Object)
void mining::ui::GUI::__reflect(rt::ClassBuilder<GUI>& b) {
  using C = GUI;
  // The player may be left out, which makes a GUI without one.
  b.ctor<rt::Ref<rt::Object>>(rt::opt(rt::Ref<rt::Object>()))
      .staticField("FADE", &C::FADE)
      .staticField("instance", &C::instance)
      .staticField("static_elements", &C::static_elements)
      .field("coins", &C::coins)
      .field("inventory", &C::inventory)
      .field("options", &C::options)
      .field("questlog", &C::questlog)
      .field("equip", &C::equip)
      .field("hotkey", &C::hotkey)
      .field("mods", &C::mods)
      .field("elements", &C::elements)
      .field("builds", &C::builds)
      .field("teardowns", &C::teardowns)
      .method("getPlayer", &C::getPlayer)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("_init", &C::_init)
      .method("makeHotkey", &C::makeHotkey)
      .method("useHotkey", &C::useHotkey)
      .method("include", &C::include)
      .method("includeCoins", &C::includeCoins)
      .method("includeEquip", &C::includeEquip)
      .method("includeHotkeys", &C::includeHotkeys)
      .method("includeInventory", &C::includeInventory)
      .method("includeMods", &C::includeMods)
      .method("includeOptions", &C::includeOptions)
      .method("includeQuests", &C::includeQuests)
      .method("addDisplay", &C::addDisplay, rt::opt(false))
      .method("_addDisplay", &C::_addDisplay, rt::opt(false))
      .method("removeDisplay", &C::removeDisplay)
      .staticMethod("addStaticDisplay", &C::addStaticDisplay, rt::opt(false))
      .staticMethod("clearStaticDisplays", &C::clearStaticDisplays)
      .staticMethod("removed", &C::removed)
      .method("onKey", &C::onKey)
      .method("updateHotkeys", &C::updateHotkeys)
      .method("rotateBars", &C::rotateBars)
      .staticMethod("setFade", &C::setFade)
      .staticMethod("updateFade", &C::updateFade)
      .staticMethod("showInventory", &C::showInventory)
      .staticMethod("showEquipment", &C::showEquipment)
      .method("showQuestlog", &C::showQuestlog);
}
