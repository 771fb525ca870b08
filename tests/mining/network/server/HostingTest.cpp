// The host's own player in a session: it takes an id when hosting starts, so
// the world hand-over names it and a joined game resolves the host's later
// changes of it (here an equipment change) to its copy instead of dropping
// them as events about an unknown object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/network/event/ChangeEquipEvent.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::network::Server;
namespace ev = mining::network::event;

class HostsOwnPlayerTest : public nettest::HostFixture {};

TEST_F(HostsOwnPlayerTest, TakesAnIdWhenHostingStartsAndKeepsItForThePlayerThatReplacesIt) {
  ASSERT_GE(hostPlayer->__id, 0) << "the host's player has no id: the joined games cannot resolve its events";
  EXPECT_EQ(mining::world::Object::getById(hostPlayer->__id).get(), hostPlayer.get());
  // A player the host's game switches to takes over the same id.
  const int32_t id = hostPlayer->__id;
  rt::Ref<mining::Player> next = player(16);
  next->areas = areas;
  host->setPlayer(next);
  EXPECT_EQ(next->__id, id);
  EXPECT_EQ(mining::world::Object::getById(id).get(), next.get());
}

TEST_F(HostsOwnPlayerTest, AJoinedGameInTheWorldBeforeTheHostEquipsAnItemAppliesTheChange) {
  // The host plays an archer, whose equipment has a weapon slot.
  auto archer = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<player id='archer' health='20'><slot id='weapon' priority='5'/></player>")),
      rt::String("")));
  mining::world::ObjectInfo::loadInfo(archer);
  rt::Ref<mining::Player> wren = rt::make<mining::Player>(nullptr, archer, rt::Dynamic(), rt::Dynamic());
  wren->health = 20;
  wren->state = hostPlayer->state;
  wren->areas = areas;
  host->setPlayer(wren);
  ASSERT_GE(wren->__id, 0);
  mining::item::ItemInfo::loadItem(model_test::view("<item id='longbow' type='equip' slot='weapon'/>"));
  rt::Ref<mining::item::ItemInfo> bow = mining::item::ItemInfo::_get(rt::String("longbow"));
  ASSERT_TRUE(bow);
  const rt::String slot("weapon");
  // The host's record as the world hand-over writes it.
  auto record = rt::make<rt::io::BytesOutput>();
  Server::savePlayer(wren, record);
  // The equipment change the host's watcher sends once the newcomer is in.
  auto change = rt::make<ev::ChangeEquipEvent>(wren, slot, rt::make<mining::item::Item>(bow, 0, rt::String()));
  rt::Ref<rt::Array<rt::String>> list = host->users();
  std::vector<uint8_t> message;
  ASSERT_TRUE(Server::frame(change, list, change->getChannel(rt::String("ann"), list), message));
  ASSERT_GE(message.size(), 4u);
  const int32_t sentId = message[1] | message[2] << 8 | message[3] << 16;
  EXPECT_EQ(sentId, wren->__id) << "the event names the host's player by its id";

  // The joined game: its own registry, the host's copy read from the record.
  mining::world::Object::resetIds();
  rt::Ref<mining::Player> copy =
      Server::loadPlayer(rt::make<rt::io::BytesInput>(rt::make<rt::io::Bytes>(record->data())), false);
  ASSERT_TRUE(copy);
  ASSERT_NE(copy.get(), wren.get());
  ASSERT_TRUE(copy->equipment);
  ASSERT_FALSE(copy->equipment->getItem(slot));
  rt::Ref<ev::NetworkEvent> ran = Server::handleEvent(message.data(), message.size(), nullptr, list, -1);
  ASSERT_TRUE(ran) << "the change was dropped";
  EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(ran)->object.get(), copy.get());
  rt::Ref<mining::item::Item> worn = copy->equipment->getItem(slot);
  ASSERT_TRUE(worn);
  EXPECT_EQ(worn->info.get(), bow.get());
}

}  // namespace
