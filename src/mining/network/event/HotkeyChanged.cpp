#include "mining/network/event/HotkeyChanged.hpp"

#include "mining/Player.hpp"

namespace mining::network::event {

void HotkeyChanged::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeByte(hotkey & 0xFF);
  out->writeStr(value);
}

void HotkeyChanged::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  hotkey = in->readByte();
  value = in->readStr();
}

void HotkeyChanged::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // The player's own rule: an equal string changes and announces nothing,
  // a new one is stored (the list grown with empty slots) and announced
  // with the index; an index beyond the last slot a record holds is
  // refused and logged.
  player->_setHotkey(hotkey, value);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::HotkeyChanged, "com.tamsinvoll.mining.network.event.HotkeyChanged",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::HotkeyChanged::__reflect(rt::ClassBuilder<HotkeyChanged>& b) {
  using E = HotkeyChanged;
  b.ctor<rt::String, int32_t, rt::String>()
      .field("hotkey", &E::hotkey)
      .field("value", &E::value)
      .staticValue("CODE", E::CODE);
}
