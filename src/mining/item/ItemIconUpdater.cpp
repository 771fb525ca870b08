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

// Out of line: its members' clean-up needs the whole Item.
IconUpdater::IconUpdater(rt::EmptyTag) {}

void IconUpdater::init(const rt::Ref<rt::Event>& event) {
  destroy(event);
  item->name->addEventListener(orvex::common::mutables::Mutable::UPDATED, rt::bind(this, &IconUpdater::update));
  const bool keep = keepDrawing_ && drawingHolds();
  keepDrawing_ = false;
  if (!keep) update(event);
}

void IconUpdater::rebind(const rt::Ref<Item>& to) {
  if (!to || sprite->stageRaw()) return;
  item = to;
  keepDrawing_ = true;
}

bool IconUpdater::drawingHolds() const {
  if (!drawnInfo_ || drawnInfo_.get() != static_cast<const rt::Object*>(item->info.get()) ||
      drawnValue_ != item->value || drawnName_ != item->getNameStr())
    return false;
  const auto& children = sprite->__children();
  if (children.size() != drawnChildren_.size()) return false;
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].get() != drawnChildren_[i].get()) return false;
  return true;
}

void IconUpdater::destroy(const rt::Ref<rt::Event>&) {
  item->name->removeEventListener(orvex::common::mutables::Mutable::UPDATED, rt::bind(this, &IconUpdater::update));
}

void IconUpdater::update(const rt::Ref<rt::Event>&) {
  orvexfl::OrvexFL::removeAllChildren(sprite);
  Item::addIcon(sprite, item->info, item->value, item->getNameStr());
  drawnInfo_ = item->info;
  drawnValue_ = item->value;
  drawnName_ = item->getNameStr();
  drawnChildren_.clear();
  for (const auto& c : sprite->__children()) drawnChildren_.push_back(c);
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
