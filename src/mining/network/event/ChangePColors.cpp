/*
 * Moves a player's colours and tile offsets in two maps that belong to the event. The layout of
 * the body after the header is left to Player's writeColors and readColors, and fire hands the
 * decoded maps to updateSprite.
 */
#include "mining/network/event/ChangePColors.hpp"

#include "mining/Player.hpp"

namespace mining::network::event {

// Inside the initialisers the names mean the parameters, not the members they hide, so the null
// tests look at the arguments.
ChangePColors::ChangePColors(rt::String user, const rt::Ref<rt::StringMap<int32_t>>& colors,
                             const rt::Ref<orvexfl::LayerManager::Offsets>& offsets)
    : PlayerNetworkEvent(std::move(user)),
      colors(colors ? colors->copy() : rt::make<rt::StringMap<int32_t>>()),
      offsets(offsets ? offsets->copy() : rt::make<orvexfl::LayerManager::Offsets>()) {}

void ChangePColors::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  mining::Player::writeColors(out, colors, offsets);
}

void ChangePColors::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  // New maps are made for each read, so maps that an earlier fire gave to a player are not filled
  // a second time.
  colors = rt::make<rt::StringMap<int32_t>>();
  offsets = rt::make<orvexfl::LayerManager::Offsets>();
  // The body carries no version number, so this constant has to match the layout that writeColors
  // produces.
  mining::Player::readColors(in, RECORD_VERSION, colors, offsets);
}

void ChangePColors::fire(IConnection*, const rt::Ref<mining::Player>& player) { player->updateSprite(colors, offsets); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangePColors, "com.tamsinvoll.mining.network.event.ChangePColors",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::ChangePColors::__reflect(rt::ClassBuilder<ChangePColors>& b) {
  using E = ChangePColors;
  b.ctor<>().field("colors", &E::colors).field("offsets", &E::offsets).staticValue("CODE", E::CODE);
}
