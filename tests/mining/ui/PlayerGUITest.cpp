// The player's HUD while its hotkey buttons are not drawn: a fresh player's
// usable starting stacks land on the first hotkey slots, the controller's
// "hotkeyN" taps use slot N - 1, and a block on a hotkey is put down at the
// player's feet. A torn-down HUD no longer hears the taps. A load of the
// shown game hands the HUD's buttons to the new player's HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/MyController.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/EquipmentButton.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/Window.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Bytes.hpp"

namespace {

class PlayerGUITest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    def("<item id='hud_block' tile='dirt' action='build'/>");
    def("<item id='hud_rock' type='none'/>");
    if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    enter(ascii_area::AsciiArea{{"     ", "#####"}}, 2, 0);
  }
  void TearDown() override {
    if (hud) hud->destroy();
    hud = nullptr;
    PlayerControlFixture::TearDown();
  }
  void tap(const char* action) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }
  rt::Ref<mining::ui::PlayerGUI> hud;
  rt::Ref<controls::Controller> controller;
};

TEST_F(PlayerGUITest, StartingBlocksGoOnTheFirstHotkeyAndATapPutsOneDown) {
  me->addItems(mining::item::ItemInfo::_get(rt::String("hud_rock")), 1);   // no action: left off the hotkeys
  me->addItems(mining::item::ItemInfo::_get(rt::String("hud_block")), 2);
  hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(me));
  hud->init();
  ASSERT_TRUE(me->hotkeys);
  EXPECT_EQ(me->hotkeys->get(0), rt::String("hud_block"));
  EXPECT_TRUE(me->hotkeys->get(1).isNull());

  auto blocks = [&] {
    auto found = area->getObjectsById(rt::String("hud_block"));
    return found ? found->length() : 0;
  };
  tap("hotkey2");  // an empty slot does nothing
  EXPECT_EQ(blocks(), 0);
  tap("hotkey1");
  ASSERT_EQ(blocks(), 1);
  EXPECT_EQ(area->getObjectsById(rt::String("hud_block"))->get(0)->xPos, 2 * 16);
  EXPECT_EQ(me->getItemCount(rt::String("hud_block")), 1);
  tap("hotkey1");  // the cell is taken now: nothing is spent
  EXPECT_EQ(blocks(), 1);
  EXPECT_EQ(me->getItemCount(rt::String("hud_block")), 1);
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(front(x, 0), "") << x;  // no tile is set

  hud->destroy();
  me->setPosition(3 * 16, 0);
  tap("hotkey1");
  EXPECT_EQ(blocks(), 1);
}

TEST_F(PlayerGUITest, HotkeysAlreadySetAreKept) {
  me->addItems(mining::item::ItemInfo::_get(rt::String("hud_block")), 1);
  me->_setHotkey(3, rt::String("hud_rock"));
  hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(me));
  hud->init();
  EXPECT_TRUE(me->hotkeys->get(0).isNull());
  EXPECT_EQ(me->hotkeys->get(3), rt::String("hud_rock"));
}

}  // namespace

// ---- a load of the shown game -------------------------------------------------

namespace {

class PlayerGUILoadTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
  }
  rt::Ref<mining::Player> load(const rt::Ref<rt::io::Bytes>& save) {
    return app->loadData(save, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
  }
  static rt::Ref<mining::ui::PlayerGUI> shown() { return rt::as<mining::ui::PlayerGUI>(mining::ui::GUI::instance); }
  // The HUD's buttons as text: class, place, scale, visibility, alpha, stage,
  // the count and item shown, their children alike, indented.
  static void describe(const platform::display::DisplayObject& o, int depth, std::string& out) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + o.__class()->name().std() + " " +
           std::to_string(o.get_x()) + "," + std::to_string(o.get_y()) + " " + std::to_string(o.get_scaleX()) +
           (o.get_visible() ? " v " : " h ") + std::to_string(o.get_alpha()) + (o.stageRaw() ? " s" : "");
    if (auto* b = dynamic_cast<const mining::ui::ItemButton*>(&o)) {
      out += " '" + b->countText().std() + "'";
      if (b->item && b->item->info) out += " " + b->item->info->id.std();
    }
    out += "\n";
    if (auto* c = dynamic_cast<const platform::display::DisplayObjectContainer*>(&o))
      for (const auto& k : c->__children()) describe(*k, depth + 1, out);
  }
  static std::string picture() {
    std::string out;
    rt::Ref<mining::ui::PlayerGUI> hud = shown();
    for (int32_t i = 0; hud && i < hud->hotkey->length(); ++i)
      if (auto h = hud->hotkey->get(i)) describe(*h, 0, out);
    for (int32_t i = 0; hud && hud->equipb && i < hud->equipb->length(); ++i) describe(*hud->equipb->get(i), 0, out);
    return out;
  }
  // The listeners the HUD's buttons put on the shared dispatchers and the player.
  static std::vector<int32_t> listeners(const rt::Ref<mining::Player>& p) {
    std::vector<int32_t> n{platform::Lib::stage()->listenerCount(rt::Event::ENTER_FRAME), p->listenerCount(),
                           p->inventory ? p->inventory->listenerCount() : -1};
    if (orvexfl::TouchAdapter::instance) n.push_back(orvexfl::TouchAdapter::instance->listenerCount());
    if (orvexfl::Window::dispatcher) n.push_back(orvexfl::Window::dispatcher->listenerCount());
    return n;
  }
};

// The HUD of the player a load replaces hands its hotkey and equipment
// buttons to the new player's HUD, which shows and hears exactly what a HUD
// built anew shows and hears (also where the old buttons were hovered or
// showed other counts), and nothing of the old player stays held.
TEST_F(PlayerGUILoadTest, ALoadOfTheShownGameHandsTheHudsButtonsToTheNewPlayer) {
  rt::Ref<mining::Player> p = app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
  ASSERT_TRUE(p);
  rt::Ref<mining::item::ItemInfo> coal = mining::item::ItemInfo::_get(rt::String("coal"));
  ASSERT_TRUE(coal);
  p->addItems(coal, 7);
  p->_setHotkey(5, rt::String("coal"));
  frame(3);
  rt::Ref<rt::io::Bytes> save = mining::Main::makeSave(rt::Dynamic(p), nullptr, rt::as<mining::world::Area>(p->area.lock()));

  // A HUD built anew: the shown one is taken down before the load, and the
  // player given an unbuilt one, which has nothing to hand over.
  shown()->destroy();
  p->gui = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(p));
  rt::Ref<mining::Player> fresh = load(save);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(shown()->__reused, 0);
  const std::string want = picture();
  const std::vector<int32_t> heard = listeners(fresh);
  EXPECT_NE(want.find("'7' coal"), std::string::npos);

  // What the old buttons showed and did must not carry over.
  rt::Ref<mining::ui::PlayerGUI> before = shown();
  std::vector<const void*> buttons;
  for (int32_t i = 0; i < before->hotkey->length(); ++i) {
    auto h = rt::as<mining::ui::Hotkey>(before->hotkey->get(i));
    ASSERT_TRUE(h) << i;
    buttons.push_back(h.get());
    h->set_alpha(1);
    if (h->count) h->count->set(rt::Dynamic(rt::String("99")));
  }
  for (int32_t i = 0; i < before->equipb->length(); ++i) buttons.push_back(before->equipb->get(i).get());
  rt::WeakRef<mining::Player> old(fresh);
  rt::WeakRef<mining::ui::PlayerGUI> oldHud(before);
  fresh = nullptr;
  before = nullptr;

  rt::Ref<mining::Player> next = load(save);
  ASSERT_TRUE(next);
  rt::Ref<mining::ui::PlayerGUI> hud = shown();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->__reused, static_cast<int32_t>(buttons.size()));
  std::vector<const void*> now;
  for (int32_t i = 0; i < hud->hotkey->length(); ++i) now.push_back(hud->hotkey->get(i).get());
  for (int32_t i = 0; i < hud->equipb->length(); ++i) now.push_back(hud->equipb->get(i).get());
  EXPECT_EQ(now, buttons);
  EXPECT_EQ(picture(), want);
  EXPECT_EQ(listeners(next), heard);
  for (int32_t i = 0; i < hud->hotkey->length(); ++i)
    EXPECT_EQ(rt::as<mining::ui::Hotkey>(hud->hotkey->get(i))->getPlayer().get(), next.get()) << i;

  // The old player and its HUD are gone; a tap on the slot uses the new player's.
  rt::collectCycles();
  EXPECT_FALSE(old.lock());
  EXPECT_FALSE(oldHud.lock());
}

}  // namespace
