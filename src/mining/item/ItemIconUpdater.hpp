#pragma once
// Draws an item's icon picture into a sprite while the sprite is on stage and
// redraws it whenever the item's name announces "updated". Off stage it holds
// no listener on the item.

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::item {
class Item;
namespace _Item {

class IconUpdater : public rt::Object {
 public:
  RT_CLASS(IconUpdater)

  IconUpdater(rt::Ref<platform::display::Sprite> sprite, rt::Ref<Item> item);
  explicit IconUpdater(rt::EmptyTag) {}

  rt::Ref<platform::display::Sprite> sprite;
  rt::Ref<Item> item;

  // On stage: listen to the item's name (once) and draw.
  void init(const rt::Ref<rt::Event>& event);
  // Off stage: stop listening.
  void destroy(const rt::Ref<rt::Event>& event);
  // Clears the sprite and draws the item's current picture.
  void update(const rt::Ref<rt::Event>& event);
};

}  // namespace _Item
}  // namespace mining::item
