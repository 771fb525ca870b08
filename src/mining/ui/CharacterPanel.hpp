#pragma once
// The information column of the player's equipment window: the vitals
// block (CharacterBars) on top, then the equipment-derived numbers (the
// weapon's value, defence, mining power), each with the icon of the item
// that gives it and the player's stat bonus after it, and at the bottom
// the experience, the level with a progress bar and the free skill points.
// Every number follows the player's events while the panel is on stage.
//
// The weapon line is shown only while the "weapon" slot is visible, the
// mining line only while the "pickaxe" slot is (a slot with a "flag" the
// player's state lacks is hidden); `stat_button_y` is the y just below the
// last stat line built.
//
// Numbers: value alone in black; value "+" bonus in dark green for a
// positive bonus; value and the signed bonus in dark red for a negative
// one; "-" in black when there is nothing to show.
//
// `setIcon` draws an item's icon into a tile layer and keeps it following
// the item's parameter text (tile override, modifier) through a
// `_CharacterPanel.IconHandler` kept in the layer's `userData`.

#include <cstdint>
#include <vector>

#include "controls/ProgressBar.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/InitSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TileLayer.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

namespace mining::item {
class Item;
}

namespace mining::ui {

class CharacterPanel : public orvexfl::InitSprite {
 public:
  RT_CLASS(CharacterPanel)

  CharacterPanel(const rt::Ref<Player>& player, int32_t width, int32_t height);
  explicit CharacterPanel(rt::EmptyTag) {}

  rt::WeakRef<Player> player;
  rt::Ref<controls::ProgressBar> progress;
  rt::Ref<orvex::common::mutables::Mutable> level;
  rt::Ref<orvex::common::mutables::Mutable> exp;
  rt::Ref<orvex::common::mutables::Mutable> attack;
  rt::Ref<orvex::common::mutables::Mutable> defense;
  rt::Ref<orvex::common::mutables::Mutable> mine;  // null without the mining line
  rt::Ref<orvexfl::TextSprite> weap;
  rt::Ref<orvexfl::TileLayer> attack_icon;
  rt::Ref<orvexfl::TileLayer> defense_icon;
  rt::Ref<orvexfl::TileLayer> mine_icon;  // null without the mining line
  rt::Ref<orvexfl::TextSprite> attack_text;
  rt::Ref<orvexfl::TextSprite> defense_text;
  rt::Ref<orvexfl::TextSprite> mine_text;  // null without the mining line
  rt::Ref<orvex::common::mutables::Mutable> points;
  int32_t stat_button_y = 0;
  // The y of the experience row, the first of the rows anchored to the bottom.
  int32_t bottom_rows_y = 0;
  // The vitals block at the top.
  rt::Ref<rt::Object> bars;

  rt::Ref<Player> get_player() const { return player.lock(); }

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  void updateExperience(const rt::Ref<rt::Event>& event = nullptr);
  void updatePoints(const rt::Ref<rt::Event>& event = nullptr);
  void updateEquipment(const rt::Ref<rt::Event>& event = nullptr);
  void updateDefense(const rt::Ref<rt::Event>& event = nullptr);
  void updateMine(const rt::Ref<rt::Event>& event = nullptr);
  // Writes the weapon line's number and colour.
  void setEquip(int32_t value, int32_t bonus);

  // Draws the icon of the item (definition `info`, name text `name`, an
  // ItemMutable or null) into `icon`; a null `info` empties the layer.
  static void setIcon(const rt::Ref<item::ItemInfo>& info, const rt::Ref<rt::Object>& name,
                      const rt::Ref<orvexfl::TileLayer>& icon);
  // The tile an item shows: its "t" parameter, else its modifier's "icon",
  // else the definition's "icon"; null when none names a tile.
  static rt::Ref<tiles::Tile> iconTile(const rt::Ref<item::ItemInfo>& info, const rt::String& text);
  // Makes `layer` show exactly `tile` (nothing for a null tile).
  static void drawTile(const rt::Ref<orvexfl::TileLayer>& layer, const rt::Ref<tiles::Tile>& tile);
  // Writes `value`/`bonus` into `text` and colours `sprite` by the bonus.
  static void writeNumber(const rt::Ref<orvex::common::mutables::Mutable>& text,
                          const rt::Ref<orvexfl::TextSprite>& sprite, int32_t value, int32_t bonus);
  // Writes "-" in black.
  static void writeNone(const rt::Ref<orvex::common::mutables::Mutable>& text,
                        const rt::Ref<orvexfl::TextSprite>& sprite);

 private:
  enum class Kind { None, Range, Attack, Cut, Fishing };
  // What a number line shows, so an unchanged refresh writes nothing.
  struct Shown {
    bool known = false;
    bool none = false;
    int32_t value = 0;
    int32_t bonus = 0;
  };

  rt::Subscription exp_, weaponUsed_, weaponSlot_, stats_, defenseStat_, mineUsed_, mineSlot_, skills_, skillsOwn_;
  std::vector<rt::Subscription> slots_;
  // The weapon's kind and value, worked out for this item and text.
  rt::WeakRef<item::Item> weaponItem_;
  rt::String weaponText_;
  bool weaponKnown_ = false;
  Kind weaponKind_ = Kind::None;
  int32_t weaponValue_ = 0;
  Kind labelKind_ = Kind::Attack;
  Shown weaponShown_, defenseShown_;
};

// The follower that keeps an icon layer current with one item's parameter
// text: re-tints on every change and redraws when the icon tile changes.
// Listens only while its layer is on a stage; `kill` makes it inert.
namespace _CharacterPanel {

class IconHandler : public rt::Object {
 public:
  RT_CLASS(IconHandler)

  IconHandler(const rt::Ref<orvexfl::TileLayer>& l, const rt::Ref<item::ItemInfo>& eq,
              const rt::Ref<rt::Object>& name, const rt::Ref<tiles::Tile>& tile);
  explicit IconHandler(rt::EmptyTag) {}

  // The layer owns its follower (through `userData`): held weakly here.
  rt::WeakRef<orvexfl::TileLayer> l;
  rt::Ref<item::ItemInfo> eq;
  rt::Ref<rt::Object> name;
  rt::Ref<tiles::Tile> tile;

  rt::Ref<orvexfl::TileLayer> get_l() const { return l.lock(); }

  void init(const rt::Ref<rt::Event>& event = nullptr);
  void destroy(const rt::Ref<rt::Event>& event = nullptr);
  void kill();
  void updateTint(const rt::Ref<rt::Event>& event = nullptr);

 private:
  rt::Subscription name_, added_, removed_;
};

}  // namespace _CharacterPanel

}  // namespace mining::ui
