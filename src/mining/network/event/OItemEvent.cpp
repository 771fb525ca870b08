#include "mining/network/event/OItemEvent.hpp"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/SItemEvent.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/LogText.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

namespace {

constexpr int32_t kNoticeColor = 0xFFFFFF;
constexpr int32_t kNoticeBox = static_cast<int32_t>(0xAA000000u);

std::string currentText(const rt::Ref<orvex::common::mutables::Mutable>& text) {
  if (!text) return std::string();
  const rt::Dynamic v = text->get();
  return v.isNull() ? std::string() : v.toString().std();
}

std::string replaceAll(std::string text, const std::string& key, const std::string& with) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + with.size()))
    text.replace(at, key.size(), with);
  return text;
}

}  // namespace

rt::Ref<item::Inventory> OItemEvent::watchedInventory(const rt::Ref<world::Object>& object) {
  return object ? object->getWatchInventory().as<item::Inventory>() : nullptr;
}

bool OItemEvent::isValid() { return object && item && watchedInventory(object); }

void OItemEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  PItemEvent::writeItem(out, item);
  out->writeUInt16(SItemEvent::wireCount(count));
  WireU16::write(out, value, "OItemEvent", "value");
  out->writeStr(name);
  int32_t giver = 0;
  if (!from.isNull() && users)
    for (int32_t i = 0; i < users->length(); ++i)
      if (users->get(i) == from) {
        giver = (i + 1) & 0xFF;
        break;
      }
  out->writeByte(giver);
  // A gift this joined game makes: what its own player holds of the item
  // now (its item event before the gift told the host as much) is the base
  // of a give-back.
  if (from.isNull() || !item || !object || !Client::instance) return;
  rt::Ref<Main> app = Main::running();
  rt::Ref<mining::Player> local = app ? rt::as<mining::Player>(app->player) : nullptr;
  if (!local || local.get() == object.get() || from != Main::getLocalName()) return;
  int32_t own = 0;
  if (rt::Ref<item::Inventory> mine = watchedInventory(rt::Ref<world::Object>(local)))
    if (rt::Ref<item::ItemData> stack = mine->getItem(item))
      if (rt::Ref<item::_ItemData::Values> values = stack->getValues(name, true)) own = values->getValueCount(value);
  std::deque<SentGift>& sent = sentGifts();
  sent.push_back({giftKey(), own, seconds()});
  while (sent.size() > kGiftsKept) sent.pop_front();
}

std::deque<OItemEvent::SentGift>& OItemEvent::sentGifts() {
  static std::deque<SentGift> sent;
  return sent;
}

double OItemEvent::seconds() {
  if (secondsClock) return secondsClock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string OItemEvent::giftKey() const {
  return (item && !item->id.isNull() ? item->id.std() : std::string()) + '\n' + std::to_string(value) + '\n' +
         (name.isNull() ? std::string("\x01") : name.std());
}

int64_t OItemEvent::takeGiftBase() {
  std::deque<SentGift>& sent = sentGifts();
  const double now = seconds();
  while (!sent.empty() && now - sent.front().at > kGiftMemory) sent.pop_front();
  const std::string key = giftKey();
  // A give-back comes within a round trip of its gift, so the newest gift
  // of the key it can give back is its own (two gifts of one item within a
  // round trip are rare); gifts taken whole leave their notes behind, and
  // an older one may have had fewer units left than its give-back brings.
  for (size_t i = sent.size(); i-- > 0;) {
    if (sent[i].key != key || sent[i].base >= count) continue;
    const int64_t base = sent[i].base;
    // Give-backs come in the order of their gifts: the older gifts of the
    // key were taken whole.
    std::deque<SentGift> kept;
    for (size_t j = 0; j < sent.size(); ++j)
      if (j > i || sent[j].key != key) kept.push_back(std::move(sent[j]));
    sent.swap(kept);
    return base;
  }
  return -1;
}

void OItemEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  item = PItemEvent::readItem(in);
  count = in->readUInt16();
  value = in->readUInt16();
  name = in->readStr();
  const int32_t giver = in->readByte();
  from = giver >= 1 ? userAt(users, giver - 1) : rt::String();
}

int64_t OItemEvent::carriable(const rt::Ref<mining::Player>& player, const rt::Ref<item::ItemInfo>& kind) {
  if (!player || !kind || !(kind->weight > 0) || !player->capacity) return INT64_MAX;
  rt::Ref<item::Inventory> inventory = watchedInventory(rt::Ref<world::Object>(player));
  const double carried = inventory ? static_cast<double>(inventory->getWeight()) : 0.0;
  const double room = static_cast<double>(player->capacity->get().toInt()) - carried;
  if (!(room > 0)) return 0;
  return static_cast<int64_t>(std::min(std::floor(room / kind->weight), 1e15));
}

void OItemEvent::refused(IConnection* connection, const std::string& why) const {
  const rt::String user = connection ? connection->fromUser() : rt::String();
  const std::string peer = user.isNull() ? std::string("host") : user.std();
  if (!PeerErrors::fold(peer, CODE)) return;
  RT_TRACE(rt::Dynamic(rt::String("Message Error: " +
                                  rt::LogText::escape("OItemEvent from " + peer + ": code " + std::to_string(CODE) +
                                                          ", " + why,
                                                      1024))));
}

void OItemEvent::execute(IConnection* connection) {
  rt::Ref<item::Inventory> inventory = watchedInventory(object);
  if (!inventory || !item) return;
  int32_t held = 0;
  if (rt::Ref<item::ItemData> stack = inventory->getItem(item))
    if (rt::Ref<item::_ItemData::Values> values = stack->getValues(name, true)) held = values->getValueCount(value);
  // A count at the body's cap stands for "that many or more".
  if (count >= MAX_COUNT && held > MAX_COUNT) return;
  int64_t delta = static_cast<int64_t>(count) - held;
  if (delta == 0) return;
  rt::Ref<Main> app = Main::running();
  rt::Ref<mining::Player> local = app ? rt::as<mining::Player>(app->player) : nullptr;
  if (local && local.get() == object.get()) {
    // This game's own player changes here only by a gift another game made
    // (or the host giving back what a gift could not hand over): another
    // game never takes from it, and never gives more than it can carry
    // (every unit above the capacity makes each step cost more stamina and
    // then health, so a large count would end the game).
    // The host giving back part of a gift this game made: the units on top
    // of what this game holds now, reported again (sends open) so that the
    // host's copy, which this game's later item events may have set
    // meanwhile, and the other games take the count it comes to.
    bool giveBack = false;
    if (from.isNull() && Client::instance) {
      const int64_t base = takeGiftBase();
      if (base >= 0) {
        delta = static_cast<int64_t>(count) - base;
        giveBack = true;
      }
    }
    if (delta < 0) {
      refused(connection, "another game may not take " + item->id.std() + " from this player (" +
                              std::to_string(held) + " to " + std::to_string(count) + ")");
      return;
    }
    const int64_t fits = carriable(local, item);
    if (fits < delta) {
      refused(connection, "a gift of " + std::to_string(delta) + " " + item->id.std() + " cut to the " +
                              std::to_string(fits) + " this player can carry");
      delta = fits;
    }
    if (delta <= 0) return;
    if (giveBack) {
      Handling open(nullptr);
      inventory->addItems(item, static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX)), value, name);
      return;
    }
  }
  inventory->addItems(item, static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX)), value, name);
  if (from.isNull() || delta <= 0) return;
  if (local && local.get() == object.get()) giftNotice(delta);
}

void OItemEvent::giftNotice(int64_t delta) const {
  std::string text = currentText(orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("give")));
  text = replaceAll(text, "{user}", from.std());
  // The definition's display name, or the custom name when it has one.
  auto shownName = rt::make<item::ItemMutable>(item->getName(), name);
  const std::string itemText =
      "[color=ff2222]" + item::Item::getIconDisplay(item, name).std() + " " + currentText(shownName) + "[/color]";
  text = replaceAll(text, "{item}", itemText);
  text = replaceAll(text, "{count}", std::to_string(delta));
  seam::NoticeSink::notifyFormatted(rt::String(text), kNoticeColor, kNoticeBox);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::OItemEvent, "com.tamsinvoll.mining.network.event.OItemEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::OItemEvent::__reflect(rt::ClassBuilder<OItemEvent>& b) {
  using E = OItemEvent;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::item::ItemInfo>, int32_t, int32_t, rt::String, rt::String>()
      .field("item", &E::item)
      .field("count", &E::count)
      .field("value", &E::value)
      .field("name", &E::name)
      .field("from", &E::from)
      .staticValue("CODE", E::CODE)
      .staticValue("MAX_COUNT", E::MAX_COUNT);
}
