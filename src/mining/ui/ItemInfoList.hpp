#pragma once
// The pop-up for choosing an item definition (not a held item): the opener
// hands over the candidate definitions in display order, optionally with a
// "none" row first, and gets one of them (null for "none") back. The
// change-equipment station offers the looks of a vanity slot through it.
//
// Construction (parent, infos, title, includeCost, filter = null, select,
// includeNone, additional = null): the rows are the definitions of `infos`
// that `filter` (ItemInfo -> Bool) accepts, in the order given, duplicates
// kept, unsorted; every row is enabled. Hovering a row shows the definition
// in the details pane beside the list (with the sell price when
// `includeCost`, and the lines of `additional` (ItemInfo, target, width, x,
// y -> next y)); "none" or leaving the rows hides it. The list stands at 0.3
// of the free width of `parent` and is centred vertically; the opener adds
// it to its layer. Choosing calls `select` once and closes the list;
// cancelling closes it without a call.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui::details {
class ItemDetails;
}

namespace mining::ui {

class ItemInfoList : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(ItemInfoList)

  ItemInfoList(const rt::Ref<rt::Object>& parent, const rt::Ref<rt::DynArray>& infos, const rt::Dynamic& title,
               bool includeCost, const rt::Ref<rt::Function>& filter, const rt::Ref<rt::Function>& select,
               bool includeNone, const rt::Ref<rt::Function>& additional = nullptr);

  rt::Ref<details::ItemDetails> details;
  rt::Ref<rt::Function> _onSelect;
  rt::Ref<rt::Function> additional;

  void onSelect(const rt::Dynamic& info) override;
  void onHover(const rt::Dynamic& info) override;
  bool isEnabled(const rt::Dynamic& info) override;

 private:
  bool chosen_ = false;
};

}  // namespace mining::ui
