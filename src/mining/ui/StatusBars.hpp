#pragma once
// The player's column of status bars: health, stamina and oxygen (the oxygen
// bar hidden while the air is full), then one bar for every storage of the
// player that the bar table describes. While on the stage the column follows
// the player's "add_storage"; every time it joins the stage it examines the
// player's storages again, and an examined storage id never gets a second bar
// (nor a bar at all when it had no definition when it was examined).
//
// The bar table: every "bar" element of the data gives the tile and colour of
// one storage's bar (`loadBar`); the special id "fuel+progress" sets the
// game's progress colour (`Main.PROGRESS_COL`) instead. "color" is read as
// hexadecimal digits without a prefix (0 when it does not parse); a
// malformed one is logged with the bar's id ("Bad bar color: ").

#include <cstdint>

#include "mining/ui/BarDef.hpp"
#include "mining/ui/Bars.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class Storage;
}

namespace mining::ui {

class StatusBars : public Bars {
 public:
  RT_CLASS(StatusBars)

  static constexpr const char* FUEL_PROGRESS = "fuel+progress";

  StatusBars(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& container);
  explicit StatusBars(rt::EmptyTag) : Bars(rt::EmptyTag{}) {}

  // Whose vitals and storages are shown (held weakly: the HUD never keeps a
  // player alive).
  rt::WeakRef<mining::Player> player;
  rt::Ref<mining::Player> get_player() const;
  // Storage ids already examined (with or without a bar).
  rt::Ref<rt::StringMap<bool>> storage;

  // Storage id -> bar definition; null until the first definition is read.
  static rt::Ref<rt::StringMap<rt::Ref<BarDef>>> barDefs;
  // The last "fuel+progress" colour read (also written to Main.PROGRESS_COL);
  // a data reload keeps it.
  static int32_t fuelColor;

  // "addedToStage": drops an earlier subscription, follows the player's
  // "add_storage" and examines all of its storages.
  void init(const rt::Ref<rt::Event>& event = nullptr);
  // "removedFromStage": stops following the player; the bars stay.
  void destroy(const rt::Ref<rt::Event>& event = nullptr);
  // The player's "add_storage" (an ObjectEvent carrying the Storage).
  void add_bar(const rt::Ref<rt::Event>& event);
  // Adds the bar of a storage the column has not examined yet, when the
  // table defines one for its id.
  void addStorage(const rt::Ref<item::Storage>& s);

  // The handler of one "bar" element other than "fuel+progress": stores its
  // definition, logging "Overwrite Bar: " + id when the id was defined.
  static void loadBar(const rt::Ref<rt::Xml>& x);
  // The data handler of every "bar" element.
  static void loadElement(const rt::Ref<rt::Xml>& x);
  // The colour of a "color" attribute text; 0 when missing or malformed.
  static int32_t parseColor(const rt::String& text);
  // Forgets the table (a data reload reads it again).
  static void reset();

 private:
  rt::Ref<rt::Function> addListener_;
  rt::WeakRef<mining::Player> listened_;
};

}  // namespace mining::ui
