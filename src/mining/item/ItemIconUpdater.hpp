#pragma once
// Draws an item's icon picture into a sprite while the sprite is on stage and
// redraws it whenever the item's name announces "updated". Off stage it holds
// no listener on the item. The updaters on stage under one name observable
// (every ground item of a kind shares its kind's item, and so its name) are
// served by one listener on it, which tells them in the order they arrived:
// a base of thousands of such items adds and removes one listener, not one
// each. An updater off stage can be handed another item
// (`rebind`): when that item has the look already drawn and the drawing is
// untouched, the next stage join keeps it instead of drawing it again.

#include <cstddef>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace orvex::common::mutables {
class Mutable;
}  // namespace orvex::common::mutables

namespace mining::item {
class Item;
namespace _Item {

class IconUpdater : public rt::Object {
 public:
  RT_CLASS(IconUpdater)

  IconUpdater(rt::Ref<platform::display::Sprite> sprite, rt::Ref<Item> item);
  explicit IconUpdater(rt::EmptyTag);
  ~IconUpdater() override;

  rt::Ref<platform::display::Sprite> sprite;
  rt::Ref<Item> item;

  // On stage: listen to the item's name (once) and draw.
  void init(const rt::Ref<rt::Event>& event);
  // Off stage: stop listening.
  void destroy(const rt::Ref<rt::Event>& event);
  // Clears the sprite and draws the item's current picture.
  void update(const rt::Ref<rt::Event>& event);
  // Off stage only: draws `to` from now on (see the top of this file).
  void rebind(const rt::Ref<Item>& to);

 private:
  // What the last drawing was made of, and the children it put in.
  rt::Ref<rt::Object> drawnInfo_;
  int32_t drawnValue_ = 0;
  rt::String drawnName_;
  std::vector<rt::Ref<platform::display::DisplayObject>> drawnChildren_;
  bool keepDrawing_ = false;
  // The name observable this updater is told about while on stage (null off
  // stage), and its place in that name's list of updaters.
  rt::Ref<orvex::common::mutables::Mutable> watched_;
  size_t watchSlot_ = 0;
  friend struct NameWatch;
  // Whether the sprite still holds the drawing of the item's current look.
  bool drawingHolds() const;
};

}  // namespace _Item
}  // namespace mining::item
