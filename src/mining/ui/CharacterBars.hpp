#pragma once
// The character panel's bars of a player: health, stamina and oxygen as a
// fill bar with "value/max" beside it, one row each, `width` wide with
// `margin` around; follows "change_health", "change_stamina" and
// "change_oxygen" while on the stage. `_height` is the total height.
//
// Thin: no storage rows, icons or blinking; each row is a plain bar and a
// number. `shown` keeps the texts of the rows as last drawn (health,
// stamina, oxygen) for the callers and tests that read them.

#include <cstdint>

#include "controls/ProgressBar.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

class CharacterBars : public orvexfl::InitSprite {
 public:
  RT_CLASS(CharacterBars)

  CharacterBars(const rt::Ref<Player>& player, int32_t width, int32_t margin);
  explicit CharacterBars(rt::EmptyTag) {}

  static constexpr int32_t ROW = 10;

  rt::WeakRef<Player> player;
  int32_t _width = 0;
  int32_t _margin = 0;
  int32_t _height = 0;
  rt::Ref<rt::Array<rt::String>> shown;

  rt::Ref<Player> get_player() const { return player.lock(); }

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Reads the player's vitals into the rows.
  void update(const rt::Ref<rt::Event>& event = nullptr);

 private:
  rt::Ref<rt::Array<rt::Ref<controls::ProgressBar>>> bars_;
  rt::Ref<rt::Array<rt::Ref<orvex::common::mutables::Mutable>>> texts_;
  rt::Subscription health_, stamina_, oxygen_;
};

}  // namespace mining::ui
