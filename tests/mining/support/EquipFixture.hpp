/*
 * Equipment tests get a running game with one slotted player whose reactions end up in plain
 * vectors. SetUp resets the item definitions, loads the texts, and hooks the trace function and
 * the tooltip text maker before the first player is made. A test then defines items with def, puts
 * them on or into the inventory, and reads warnings, logged, or a list from record. TearDown hands
 * both hooks back before the base fixture ends.
 */
#pragma once
// The local player of a running game dressed with slots (pickaxe, weapon,
// shield, head, body, feet and the vanity slot "vanity_head"), item
// definitions registered from inline XML, the game's warning and item texts,
// the warnings the player shows and the lines the game logs read back.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/RecordingText.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace equiptest {

class EquipFixture : public playertest::LocalPlayerFixture {
 protected:
  // The base runs first because its start() brings up the application that local() assigns the
  // player to. fresh() comes last, so whatever the new player logs or shows already passes through
  // the two hooks.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::item::ItemInfo::reset();
    for (const char* f : {"lang.xml", "vitals.xml", "equip_items.xml"}) loadTexts(f);
    traced() = &logged;
    oldTrace = rt::Trace::setFunction(&capture);
    oldMaker = minetest::RecordingText::install();
    fresh();
  }
  // A new local player of the dressed type (`player` from now on).
  rt::Ref<mining::Player> fresh(const std::string& inner = "") {
    // inner is added after kSlots, so a test can extend the type but keeps the standard slots. The
    // new player also replaces the old one in app->player, while warnings and logged keep their
    // earlier entries.
    player = local(type(std::string(kSlots) + inner, "max_depth='300' oxygen='10'"));
    player->paused->set(rt::Dynamic(false));
    player->health = player->getMaxHealth();
    player->stamina = player->getMaxStamina();
    // The handler holds the fixture by plain pointer, so the player must not send warnings once
    // the fixture is gone.
    player->addEventListener(mining::Player::WARNING, rt::fn([this](rt::Ref<rt::Event> e) {
      auto popup = rt::Reflect::field(rt::Dynamic(e), rt::Atom("object")).as<orvexfl::ui::Popup>();
      std::string text;
      collect(popup, text);
      warnings.push_back(text);
      player->warning = nullptr;  // let the next warning show too
    }));
    return player;
  }
  // The hooks go back before traced() is cleared, and the player is released while the game it
  // belongs to still exists.
  void TearDown() override {
    rt::Trace::setFunction(oldTrace);
    orvexfl::ui::FormattedTooltip::createFormattedText = oldMaker;
    traced() = nullptr;
    player = nullptr;
    mining::item::ItemInfo::reset();
    LocalPlayerFixture::TearDown();
  }

  // head and vanity_head are separate ids: wear() looks in player->equipment, wearVanity() in
  // player->vanity.
  static constexpr const char* kSlots =
      "<slot id='pickaxe' priority='10'/><slot id='weapon' priority='9'/><slot id='shield' priority='8'/>"
      "<slot id='head' priority='5'/><slot id='body' priority='5'/><slot id='feet' priority='4'/>"
      "<slot id='vanity_head' priority='-1' vanity='true'/>";

  // Loads every language of data/core/lang/<file>, then selects English.
  static void loadTexts(const std::string& file) {
    // A file that cannot be opened reads as empty text: the loop below finds nothing, and English
    // is still selected.
    std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang/" + file, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching from from + 1 steps past the element just handled; a closing tag does not match,
    // since a slash follows its bracket.
    for (size_t from = all.find("<lang"); from != std::string::npos; from = all.find("<lang", from + 1)) {
      const size_t to = all.find("</lang>", from);
      if (to == std::string::npos) break;
      // The 7 is the length of the closing tag, so the piece includes it: with from 10 and to 50
      // it is 47 characters long.
      rt::Ref<rt::Xml> lang = rt::Xml::parseElement(rt::String(all.substr(from, to + 7 - from)));
      orvex::common::Lang::loadLanguage(*lang, rt::String("data/"));
    }
    orvex::common::Lang::setLang(rt::String("en"));
  }

  // Registers an item definition from its XML text.
  static rt::Ref<mining::item::ItemInfo> def(const std::string& xml) {
    // The lookup asks the registry at the moment it is called, so it finds definitions registered
    // up to then.
    auto lookup = rt::fn([](rt::String id) { return rt::Dynamic(mining::item::ItemInfo::_get(id)); });
    rt::Ref<orvexfl::IXml> v = orvexfl::adv::ModHandler::makeXML(rt::Xml::parseElement(rt::String(xml)),
                                                                 rt::String("data/"), rt::Dynamic(lookup));
    mining::item::ItemInfo::loadItem(v);
    // The id is read back from the prepared element, so the XML text has to carry an id attribute.
    return mining::item::ItemInfo::_get(v->get(rt::String("id")));
  }
  static rt::Ref<mining::item::Item> item(const rt::Ref<mining::item::ItemInfo>& info, const char* name = nullptr,
                                          int32_t value = 0) {
    return rt::make<mining::item::Item>(info, value, name ? rt::String(name) : rt::String());
  }
  // Puts the item into the slot cell directly (the slot listeners run).
  void wear(const char* slot, const rt::Ref<mining::item::Item>& it) {
    // The slot id must be one the player has, because the cell is used without a check. A null
    // item empties the cell.
    player->equipment->get(rt::String(slot))->set(it ? rt::Dynamic(it) : rt::Dynamic());
  }
  void wearVanity(const char* slot, const rt::Ref<mining::item::Item>& it) {
    player->vanity->get(rt::String(slot))->set(it ? rt::Dynamic(it) : rt::Dynamic());
  }
  void give(const rt::Ref<mining::item::ItemInfo>& info, int32_t count, const char* name = nullptr) {
    // The 0 is the item value, so given items match those item() makes by default.
    player->inventory->addItems(info, count, 0, name ? rt::String(name) : rt::String());
  }
  int32_t count(const rt::Ref<mining::item::ItemInfo>& info) {
    rt::Ref<mining::item::ItemData> d = player->inventory->getItem(info);
    return d ? d->count : 0;
  }
  // The payloads of the player's events of this type, as text ("-" for null).
  std::vector<std::string>& record(rt::Atom type) {
    // Each list has its own heap allocation, so the returned reference and the pointer in the
    // handler stay valid when recorded grows. They last as long as the fixture.
    auto* list = new std::vector<std::string>();
    recorded.emplace_back(list);
    // The handler is attached to the current player; after fresh() a test has to call record again
    // to follow the new one.
    player->addEventListener(type, rt::fn([list](rt::Ref<rt::Event> e) {
      const rt::Dynamic o = rt::Reflect::field(rt::Dynamic(e), rt::Atom("object"));
      list->push_back(o.isNull() ? "-" : o.toString().std());
    }));
    return *list;
  }
  // The markup of the texts inside `c`, depth first, joined.
  static void collect(const rt::Ref<platform::display::DisplayObjectContainer>& c, std::string& out) {
    // A null container ends the walk at once, which also covers children that are no containers,
    // as their cast gives null.
    for (int32_t j = 0; c && j < c->get_numChildren(); ++j) {
      rt::Ref<platform::display::DisplayObject> o = c->getChildAt(j);
      if (auto t = rt::as<minetest::RecordingText>(o)) {
        out += t->markup.std();
        continue;
      }
      collect(rt::as<platform::display::DisplayObjectContainer>(o), out);
    }
  }
  bool loggedLine(const std::string& text) const {
    for (const std::string& l : logged)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  rt::Ref<mining::Player> player;
  std::vector<std::string> warnings;
  std::vector<std::string> logged;
  std::vector<std::unique_ptr<std::vector<std::string>>> recorded;

 private:
  // The trace hook is a plain function with no link to a fixture, so this static pointer tells it
  // which vector to fill.
  static std::vector<std::string>*& traced() {
    static std::vector<std::string>* t = nullptr;
    return t;
  }
  static void capture(const rt::Dynamic& v, const rt::PosInfos&) {
    if (traced()) traced()->push_back(v.toString().std());
  }
  rt::TraceFn oldTrace = nullptr;
  rt::Ref<rt::Function> oldMaker;
};

}  // namespace equiptest
