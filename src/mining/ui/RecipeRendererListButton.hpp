#pragma once
// The common part of every recipe row: a label-skin button whose content
// layer `text` holds the icon and name (left at x 2, or centred for the
// "none" row) and the optional count at the top right. Hovering reports
// onHover(recipe), leaving onHover(null); clicking reports onSelect(recipe)
// to the handler, behind the recipe element's "available" script when it
// has one (run with fresh script variables and the local player's; only a
// result of exactly true passes; a failure is traced as "Script Error: ",
// the error, a line break and the escaped script). A dimmed row still
// reports its click: the handler decides.
//
// The kinds override the display answers (createIcon, getName, getElement,
// getCount, isCentered) and `updateEnabled`, which sets the opacity of
// `text` (1, or ALPHA when the row cannot be chosen). Built two-phase
// (rt::create) so that the content is drawn with the kind's answers.
//
// A row made with `deferContent` set before construct (RecipeRenderer's
// createHidden, for rows that start outside a list's viewport) has its
// size and place (`_bounds`, x, y) at once, but no looks (`bg`, `hover`
// null) and an empty `text` until reveal: then the looks are made as
// Button's construction makes them (the hover look shown if the row was
// hovered meanwhile), drawContent runs and the enabled look is set. Until
// then updateEnabled leaves the row alone.

#include <cstdint>

#include "controls/Button.hpp"
#include "controls/DeferredItem.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Iconable.hpp"
#include "mining/item/Recipe.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_RecipeRenderer {

class ListButton : public controls::Button, public item::Iconable, public controls::DeferredItem {
 public:
  RT_CLASS(ListButton)

  static constexpr double ALPHA = 0.5;

  ListButton() = default;
  // (handler, inventory, recipe, width, height, x, y): the backgrounds are
  // the label factory's of width x height.
  void construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::Ref<item::Recipe>& recipe, int32_t width, int32_t height, double x, double y);

  rt::Ref<item::Recipe> recipe;
  rt::Ref<item::BaseInventory> inventory;
  rt::Ref<platform::display::Sprite> text;
  bool deferContent = false;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  void onHover(bool over) override;
  bool onClick() override;

  virtual void updateEnabled();
  // Draws a deferred row's content and sets its look; once.
  void reveal() override;
  bool contentPending() const { return pending_; }
  rt::Dynamic createIcon() override;
  rt::Dynamic getName() override;
  rt::Dynamic getElement() override;
  virtual rt::String getCount();
  virtual bool isCentered();

 protected:
  // Fills `text`: the icon and name, then the count.
  virtual void drawContent();
  // The handler's isEnabled for `item`; false without a handler.
  bool handlerEnables(const rt::Dynamic& item) const;
  void setEnabledLook(bool enabled);
  // The running game's local player, or null.
  static rt::Ref<rt::Object> localPlayer();

 private:
  rt::WeakRef<rt::Object> handler_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool pending_ = false;
  bool hovered_ = false;
};

}  // namespace mining::ui::_RecipeRenderer
