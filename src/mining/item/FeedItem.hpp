#pragma once
// Feeding: a short-lived object that feeds one item (the fed item, whose
// value is its hunger: the food it still takes) from the player's accepted
// foods. The fed item's definition lists its foods ("food" children: "id",
// food value "value"). Feeding removes food stacks from an inventory and
// lowers the hunger by their food values, never below 0; a hunger of 0 or
// less is full.
//
// Two modes, chosen by `autoText`: auto mode (not null) plans the foods
// itself in inventory order and asks a yes/no prompt that names them; select
// mode (null) lists the accepted foods, the player picks a stack and then a
// count. All work happens in the constructor and the windows' callbacks.
//
// Foods whose value is 0 or less feed nothing: they are not accepted (so no
// plan or count divides by them), and a plan never takes 0 units.
//
// The windows go on the application's container: the "full" popup (auto
// mode) or dialogue box (layer 3, select mode), the auto prompt, the item
// list of accepted foods with a row of each food's value, and the count
// prompt (layer 2). While a test has set `shown`, every window the feeding
// opens is also appended there as a record (kind "popup", "dialogue",
// "prompt", "list" or "count", with its text, callbacks and "window").
//
#include <cstdint>

#include "mining/item/Action.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item {

class BaseInventory;
class ItemCt;
class ItemParent;

class FeedItem : public rt::Object {
 public:
  RT_CLASS(FeedItem)

  // The feeding of `item` (hunger `value`, custom name `name`) by `player`.
  // action, name, itemvalue (an object implementing ItemValue), autoText,
  // onResult and onDismiss may be null.
  FeedItem(const rt::Ref<Action>& action, const rt::Ref<rt::Object>& player, const rt::Ref<ItemInfo>& item,
           int32_t value, const rt::String& name, const rt::Ref<rt::Object>& itemvalue, bool incStorehouse,
           const rt::Ref<rt::Function>& autoText, const rt::Ref<rt::Function>& onResult,
           const rt::Ref<rt::Function>& onDismiss);
  explicit FeedItem(rt::EmptyTag) {}

  rt::Dynamic player;
  rt::Ref<ItemInfo> item;
  rt::String name;
  rt::Ref<Action> action;
  int32_t value = 0;
  // Accepted food ids -> food value.
  rt::Ref<rt::StringMap<int32_t>> food;
  rt::Ref<rt::Object> itemvalue;

  // The action element's text `key` (resolved as a text reference), else `fallback`.
  rt::Ref<orvex::common::mutables::Mutable> getText(const rt::String& key,
                                                    const rt::Ref<orvex::common::mutables::Mutable>& fallback);
  // Null, or a food with a value above 0.
  bool canFeed(const rt::Ref<ItemInfo>& item);
  // The units of the stack that feed the hunger: rounded up (one more than
  // needed may be taken) or down; at most the stack's count; 0 for a food
  // not accepted.
  int32_t getMaxFeed(const rt::Ref<ItemParent>& stack, bool roundDown = false);
  // The item list's choice: one unit at once, more through a count prompt.
  void feedCount(const rt::Ref<ItemParent>& stack);
  // Feeds `count` units of the stack (what exceeds the hunger is lost).
  void onFeed(const rt::Ref<ItemParent>& stack, int32_t count);
  // Takes the planned foods and gives the new hunger (at least 0) to
  // onResult, or to the fed item without one.
  void autoFeed(const rt::Ref<BaseInventory>& inventory, int32_t remaining, const rt::Ref<rt::DynArray>& list,
                const rt::Ref<rt::Function>& onResult);
  // The list row's text: the action's name (or ("common", "feed")), ": ",
  // the food value.
  rt::String feedText(const rt::Ref<ItemInfo>& item);
  // The extra row's label: the action's name, else ("common", "feed").
  rt::Ref<orvex::common::mutables::Mutable> rowLabel();
  // Draws the row as a text sprite at (x, y) in parent; gives the y below it.
  int32_t feedValue(const rt::Ref<ItemInfo>& item, const rt::Dynamic& parent, int32_t ignored, int32_t x, int32_t y);
  // The auto prompt's default text: ("common", "auto_feed").
  static rt::Ref<orvex::common::mutables::Mutable> fastFeedDefault(const rt::Dynamic& map, const rt::Dynamic& list);
  // "[color=C]" + icon tag + " " + display name + "[/color]".
  static rt::String colouredName(const rt::Ref<ItemInfo>& item, const rt::String& customName, const char* colour);

  // The windows opened while a test has set it (see above).
  static rt::Ref<rt::DynArray> shown;

 private:
  void playFeedSound();
  // Lowers the fed item's value by `amount`.
  void lower(int32_t amount);
  int32_t foodValue(const rt::Ref<ItemInfo>& item) const;
};

}  // namespace mining::item
