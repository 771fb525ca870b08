#pragma once
// A running game for the cloud-save lists and prompts: the core look's
// player type for the saves' previews, saves written into slots, the slots
// a test says are under transfer (queued downloads), the transfer
// events sent through the slots' dispatchers, keys pressed through the
// stage and a connected gamepad. `Base` is MainFixture, or the picture
// fixture for the golden tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/network/CloudSaveButton.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/support/SaveWriter.hpp"
#include "mining/support/StageInput.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/ui/BaseSaveList.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/Event.hpp"
#include "runtime/Xml.hpp"

namespace cloudlisttest {

using mining::network::CloudSaves;

using stageinput::KEY_DOWN, stageinput::KEY_ENTER, stageinput::KEY_LEFT, stageinput::KEY_RIGHT, stageinput::KEY_UP;

template <class Base>
class CloudListFixture : public Base {
 protected:
  using CloudSaves = mining::network::CloudSaves;
  using CloudSaveButton = mining::network::CloudSaveButton;

  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped()) return;
    platform::app::Gamepad::__disconnectAll();
    this->start();
    auto hero = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<player id="hero" health="10" stamina="20" oxygen="30"
            layers="miner_layers"><slot id="pickaxe" priority="10"/><slot id="weapon" priority="9"/></player>)")),
        rt::String("")));
    mining::world::ObjectInfo::loadInfo(hero);
    CloudSaves::init();
  }
  void TearDown() override {
    pad.release();
    platform::app::Gamepad::__disconnectAll();
    CloudSaves::instance = nullptr;
    Base::TearDown();
  }

  static rt::Ref<rt::io::Bytes> save(int32_t playTime, const char* areaName = "Deep Cave") {
    mining::test::SaveShape s;
    s.realPlayers = true;
    s.location = "cave";
    s.areaName = std::string(areaName);
    s.areas = {{"cave", std::string("Cave")}};
    s.playTime = playTime;
    return mining::test::SaveWriter::write(s);
  }
  static void store(int32_t slot, const rt::Ref<rt::io::Bytes>& bytes) {
    mining::Main::setSlot(mining::ui::BaseSaveList::slotName(slot), bytes, false);
  }
  // The slots under transfer, as the service reports them (the one place
  // that says how the service is told): a download waits in its queue for
  // each (nothing is sent while the queue is not moved).
  static void syncing(const std::vector<int32_t>& slots) {
    CloudSaves::get()->queue.clear();
    for (int32_t s : slots)
      CloudSaves::get()->enqueue(rt::String("download_save.php?slot=" + std::to_string(s)), nullptr);
  }
  static void signIn(const char* name) { CloudSaves::username->set(rt::Dynamic(rt::String(name))); }
  static void startSync(int32_t slot) {
    CloudSaveButton::slotDispatcher(slot)->dispatchEvent(rt::make<rt::Event>(rt::Atom("start_sync")));
  }
  // A transfer's end with its reply (null: no reply).
  static void endSync(int32_t slot, const rt::Dynamic& reply) {
    CloudSaveButton::slotDispatcher(slot)->dispatchEvent(
        rt::make<orvexfl::events::ObjectEvent>(rt::Atom("end_sync"), reply));
  }
  // The sign-out notice every slot hears.
  static void signOutNotice() {
    for (int32_t s = 0; s < mining::ui::BaseSaveList::SLOTS; ++s)
      CloudSaveButton::slotDispatcher(s)->dispatchEvent(rt::make<rt::Event>(rt::Atom("end_sync")));
  }

  template <class T>
  rt::Ref<T> show(const rt::Ref<T>& w) {
    mining::Main::getContainer()->addDisplay(w, 2);
    this->frame(12);
    return w;
  }
  static std::vector<rt::Ref<CloudSaveButton>> rows(const rt::Ref<mining::ui::BaseSaveList>& l) {
    return stageinput::rowsOf<CloudSaveButton>(l->list->list);
  }
  static std::vector<int32_t> slotsOf(const rt::Ref<mining::ui::BaseSaveList>& l) {
    std::vector<int32_t> out;
    for (const auto& b : rows(l)) out.push_back(b->slot);
    return out;
  }
  static std::vector<std::string> texts(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < c->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(c->getChildAt(i)))
        out.push_back(t->text ? t->text->get().toString().std() : "");
    return out;
  }
  static std::string text(const char* section, const char* key) { return stageinput::text(section, key); }
  static void press(int32_t code) { stageinput::press(code); }
  // A gamepad's left stick pushed once along an axis (0 across, 1 down).
  void stick(int32_t axis, double value) { pad.stick(axis, value); }
  void padSelect() { pad.button(0); }

  stageinput::TestPad pad;
};

}  // namespace cloudlisttest
