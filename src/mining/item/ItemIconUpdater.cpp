#include "mining/item/ItemIconUpdater.hpp"

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::item::_Item {

IconUpdater::IconUpdater(rt::Ref<platform::display::Sprite> sprite, rt::Ref<Item> item)
    : sprite(std::move(sprite)), item(std::move(item)) {
  this->sprite->addEventListener(rt::Event::ADDED_TO_STAGE, rt::bind(this, &IconUpdater::init));
  this->sprite->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::bind(this, &IconUpdater::destroy));
}

void IconUpdater::init(const rt::Ref<rt::Event>& event) {
  destroy(event);
  item->name->addEventListener(orvex::common::mutables::Mutable::UPDATED, rt::bind(this, &IconUpdater::update));
  update(event);
}

void IconUpdater::destroy(const rt::Ref<rt::Event>&) {
  item->name->removeEventListener(orvex::common::mutables::Mutable::UPDATED, rt::bind(this, &IconUpdater::update));
}

void IconUpdater::update(const rt::Ref<rt::Event>&) {
  orvexfl::OrvexFL::removeAllChildren(sprite);
  Item::addIcon(sprite, item->info, item->value, item->getNameStr());
}

}  // namespace mining::item::_Item

RT_REGISTER(mining::item::_Item::IconUpdater, "com.tamsinvoll.mining.item._Item.IconUpdater", rt::Object)
void mining::item::_Item::IconUpdater::__reflect(rt::ClassBuilder<IconUpdater>& b) {
  b.ctor<rt::Ref<platform::display::Sprite>, rt::Ref<Item>>()
      .field("sprite", &IconUpdater::sprite)
      .field("item", &IconUpdater::item)
      .method("init", &IconUpdater::init)
      .method("update", &IconUpdater::update)
      .method("destroy", &IconUpdater::destroy);
}
