#pragma once
// The compact block of a player's vitals and storages: one row per value,
// each an icon, a label and a right-aligned "current/maximum" number.
// Rows: health, stamina, oxygen (only with the state flag "show_oxygen"),
// then one per storage of the player that has a status-bar definition, a
// maximum above 0 and a "common" text (never "coins"). Six rows make a
// column; a block of more than three rows is drawn at half size. The rows
// are built once; while on the stage the numbers follow "change_health",
// "change_stamina", "change_oxygen" and every listed storage's "updated".
//
// The block places itself at (margin, margin); `_height` is the height it
// takes in its parent, margin included. A tile name that names no tile
// leaves that row's icon empty; the row stays.
//
// `shown` keeps the texts of the rows as last written, in row order.

#include <cstdint>
#include <vector>

#include "mining/Player.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class CharacterBars : public orvexfl::InitSprite {
 public:
  RT_CLASS(CharacterBars)

  CharacterBars(const rt::Ref<Player>& player, int32_t width, int32_t margin);
  explicit CharacterBars(rt::EmptyTag) {}

  rt::Ref<orvex::common::mutables::Mutable> health;
  rt::Ref<orvex::common::mutables::Mutable> stamina;
  rt::Ref<orvex::common::mutables::Mutable> oxygen;  // null without the oxygen row
  rt::Ref<rt::StringMap<rt::Ref<orvex::common::mutables::Mutable>>> storage;
  rt::WeakRef<Player> player;
  int32_t _height = 0;
  int32_t _width = 0;
  int32_t _margin = 0;
  // Texts of the rows as last written, in row order.
  rt::Ref<rt::Array<rt::String>> shown;

  rt::Ref<Player> get_player() const { return player.lock(); }

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void updateHealth(const rt::Ref<rt::Event>& event = nullptr);
  void updateStamina(const rt::Ref<rt::Event>& event = nullptr);
  void updateOxygen(const rt::Ref<rt::Event>& event = nullptr);
  void updateStorage(const rt::Ref<rt::Event>& event = nullptr);
  // Every row at once (what init does).
  void update(const rt::Ref<rt::Event>& event = nullptr);

  // Number of rows built.
  int32_t rows() const { return rows_; }

 private:
  void write(int32_t row, const rt::Ref<orvex::common::mutables::Mutable>& m, const rt::String& text);

  int32_t rows_ = 0;
  std::vector<rt::String> storageNames_;
  std::vector<int32_t> storageRows_;
  rt::Subscription health_, stamina_, oxygen_;
  std::vector<rt::Subscription> storages_;
};

}  // namespace mining::ui
