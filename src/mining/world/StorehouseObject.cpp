/*
 * Runs a placed container whose look, weight and record depend on its `inventory`. Operating it
 * opens a transfer window with two buttons that call back into the object: one moves the contents
 * to the player and opens the window afresh, the other prompts for a label. Labels from the
 * prompt, from `setLabel` and from a record all pass through `set_label`, which dispatches the
 * change event. `opened` remembers which of two animations applies, so `update` acts just when the
 * inventory turns empty or stops being so.
 */
#include "mining/world/StorehouseObject.hpp"

#include <string>

#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {

namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

constexpr int32_t kWindowLayer = 2;

// Function-local statics are built on first use, so the names do not depend on the start-up order
// of other files.
const rt::String& kOpen() {
  static const rt::String s("open");
  return s;
}
const rt::String& kClose() {
  static const rt::String s("close");
  return s;
}

void showOnUI(const rt::Ref<platform::display::DisplayObject>& d) {
  // Without an application or its container the display is silently not shown.
  if (!d || !orvexfl::Application::instance) return;
  if (rt::Ref<orvexfl::ContainerSprite> c = orvexfl::Application::instance->container) c->addDisplay(d, kWindowLayer);
}

}  // namespace

StorehouseObject::StorehouseObject(const rt::Ref<ObjectInfo>& def, double x, double y) { construct(def, x, y); }

void StorehouseObject::construct(const rt::Ref<ObjectInfo>& def, double x, double y) {
  // Matches the empty inventory made below: an empty storehouse stands open. Set before the base
  // construction, so the flag is already right should it be read there.
  opened = true;
  ItemObject::construct(def, x, y);
  inventory = rt::make<item::Inventory>();
  if (openAnimOn())
    inventory->addEventListener(item::ItemEvent::ITEM_ADDED, rt::self(this, &StorehouseObject::update));
}

bool StorehouseObject::openAnimOn() {
  static const rt::String kOpenAnim("openAnim"), kFalse("false");
  rt::Ref<item::ItemInfo> i = itemInfo();
  // Just the exact text "false" switches the animation off; a missing item, definition or
  // attribute leaves it on.
  return !(i && i->xml && i->xml->get(kOpenAnim) == kFalse);
}

// ---- label ----

rt::String StorehouseObject::getLabel() { return label; }

void StorehouseObject::setLabel(const rt::String& value) { set_label(value); }

rt::String StorehouseObject::set_label(const rt::String& value) {
  // Null means no label, and it is compared separately from the text, so going from null to an
  // empty string counts as a change however `==` treats the two.
  if (value.isNull() == label.isNull() && value == label) return value;
  label = value;
  dispatchEvent(rt::make<rt::Event>(CHANGE_LABEL));
  return value;
}

void StorehouseObject::onRename(const rt::String& text) {
  rt::String value = text;
  // An emptied prompt removes the label instead of storing an empty one, which would otherwise
  // show as a blank message.
  if (!value.isNull() && value.empty()) value = rt::String();
  // The prompt's limit, also for a prompt that did not keep to it.
  if (!value.isNull() && value.length() > MAX_LABEL) value = value.substr(0, MAX_LABEL);
  set_label(value);
  // Shown from the stored label, so the box displays the shortened text, and it is refreshed even
  // when the label did not change.
  if (!label.isNull())
    showMessage(label);
  else
    hideMessage();
}

void StorehouseObject::onOver(const rt::Ref<rt::Object>& player) {
  ItemObject::onOver(player);
  if (!label.isNull()) showMessage(label);
}

void StorehouseObject::onOut(const rt::Ref<rt::Object>& player) {
  ItemObject::onOut(player);
  hideMessage();
}

// ---- look ----

void StorehouseObject::update(const rt::Ref<rt::Event>&) {
  // A blank instance has no inventory until `read` makes one.
  if (!inventory) return;
  const bool empty = !inventory->hasItem();
  // The first item into an empty storehouse makes `empty` false while `opened` is true, so the
  // flag flips and "close" plays. For a second item both are false and nothing is replayed.
  if (empty == opened) return;
  opened = empty;
  playAnimation(empty ? kOpen() : kClose(), nullptr, false);
}

rt::String StorehouseObject::getAnim(const rt::String& name) {
  rt::Ref<item::ItemInfo> i = itemInfo();
  return i ? i->getAnim(name) : rt::String("single");
}

rt::Ref<lerps::LerpSpriteBase> StorehouseObject::createRenderer() {
  rt::Ref<tiles::render::PlayAnimation> sprite = makeAnimSprite();
  // A new sprite starts from `opened`, so a storehouse that was filled before it had a renderer
  // appears closed. With the animation switched off, the sprite stays as `makeAnimSprite` made it.
  if (openAnimOn()) {
    sprite->setAnimation(getAnim(opened ? kOpen() : kClose()), -0.5, 0);
    sprite->loop = false;
    sprite->onComplete = nullptr;
  }
  return sprite;
}

void StorehouseObject::playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop) {
  if (!renderer) {
    Object::playAnimation(name, callback, loop);
    return;
  }
  // Relies on `createRenderer` making a `PlayAnimation`; an override that returns another sprite
  // type must replace this method too.
  rt::Ref<tiles::render::PlayAnimation> sprite = rt::cast<tiles::render::PlayAnimation>(renderer);
  sprite->setAnimation(getAnim(name), -0.5, 0);
  sprite->loop = loop;
  // The wrapper drops whatever arguments the sprite passes and calls back with none. Without a
  // callback the handler is cleared, so one left from an earlier animation does not run.
  sprite->onComplete = callback ? rt::nativeFunction([callback](rt::Args) {
    callback->call(rt::Args());
    return rt::Dynamic();
  })
                                : nullptr;
}

// ---- queries ----

rt::Dynamic StorehouseObject::getAction(const rt::Ref<rt::Object>&) {
  if (!isVisible()) return rt::Dynamic();
  return rt::Dynamic(
      itemText(Lang::getText(rt::String("object.tooltip"), rt::String("open")), itemInfo()));
}

rt::Dynamic StorehouseObject::getWatchInventory() { return rt::Dynamic(inventory); }

rt::Dynamic StorehouseObject::getWeight() {
  // The contents count towards the weight, so a filled storehouse weighs more than the item
  // placed.
  return rt::Dynamic(ItemObject::getWeight().toInt() + (inventory ? inventory->weight : 0));
}

bool StorehouseObject::isBack() { return true; }

// ---- window ----

void StorehouseObject::doOperate(const rt::Ref<rt::Object>& player) { _onOperate(player); }

void StorehouseObject::_onOperate(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  rt::Ref<ItemObjectInfo> d = getInfo();
  rt::Ref<item::Item> placed = d ? d->item : nullptr;
  rt::Ref<orvexfl::ContainerSprite> container =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  // Cast to a container because the rename button is added to the window as a child below. A
  // missing player or item becomes null in the arguments, whose order is fixed.
  auto window = rt::cast<platform::display::DisplayObjectContainer>(mining::seam::WindowOpener::open(
      "transfer", {player, p ? rt::Ref<item::BaseInventory>(p->inventory) : nullptr,
                   rt::Ref<item::BaseInventory>(inventory), Lang::getText(rt::String("common"), rt::String("inventory")),
                   placed ? rt::as<orvex::common::mutables::Mutable>(placed->name) : nullptr, container,
                   p ? p->capacity : nullptr, nullptr}));
  const double width = rt::ByName::callWindow(rt::Dynamic(window), rt::Atom("totalWidth")).toFloat();
  const double height = rt::ByName::callWindow(rt::Dynamic(window), rt::Atom("listHeight")).toFloat();
  // Strong references: the storehouse and the player stay alive as long as the window's callbacks
  // do.
  rt::Ref<StorehouseObject> self(this);
  auto collectIt = rt::nativeFunction([self, player](rt::Args) {
    self->collect(player);
    return rt::Dynamic();
  });
  // For a window 300 wide with a list 200 high, the collect button goes to (312, 208) and the
  // rename button to (300 - 108, 200 + 10) = (192, 210).
  collectWindow(window, width + 12, height + 8, collectIt);
  auto rename = mining::seam::WindowOpener::open("textButton", {width - 108, height + 10,
                                                            Lang::getText(rt::String("actions"), rt::String("rename")),
                                                            rt::nativeFunction([self](rt::Args) {
                                                              self->_rename();
                                                              return rt::Dynamic();
                                                            }),
                                                            60.0});
  // Index 0 puts the button beneath the window's other children.
  window->addChildAt(rename, 0);
  showOnUI(window);
}

void StorehouseObject::_rename() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  auto parts = rt::make<rt::StringMap<rt::Ref<Mutable>>>();
  // Fills the "{item}" mark in the prompt text; without a name no part is set for it.
  if (d && d->item && d->item->name) parts->set(rt::String("{item}"), d->item->name);
  auto text = rt::make<orvex::common::mutables::MutableTemplate>(
      Lang::getText(rt::String("common"), rt::String("rename")), parts);
  rt::Ref<StorehouseObject> self(this);
  rt::Ref<rt::Object> ui =
      orvexfl::Application::instance ? rt::Ref<rt::Object>(orvexfl::Application::instance->container) : nullptr;
  auto prompt = mining::seam::WindowOpener::open("textInput", {ui, text,
                                                            rt::nativeFunction([self](rt::Args a) {
                                                              // A null answer is passed on as null, which removes
                                                              // the label.
                                                              self->onRename(rt::arg(a, 0).toStringOrNull());
                                                              return rt::Dynamic();
                                                            }),
                                                            label.isNull() ? rt::String("") : label, 20, 120});
  showOnUI(prompt);
}

// Takes the contents, not the storehouse itself. The window is opened again afterwards even when
// nothing could be moved, for instance without a player inventory.
void StorehouseObject::collect(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  if (p && p->inventory && inventory) {
    // Added before clearing, since `addAll` reads from the very inventory that is emptied next.
    p->inventory->addAll(inventory);
    inventory->clear();
  }
  doOperate(player);
}

// ---- record ----

void StorehouseObject::write(const rt::Ref<rt::io::Output>& out) {
  Object::write(out);
  // Something must be written even without an inventory, or `read` would take the label's bytes
  // for items.
  if (inventory)
    inventory->write(out);
  else
    out->writeUInt16(rt::io::kNullStringLength);  // the end of an empty inventory record
  ILabelled::writeLabel(out, label, "Storehouse label", info ? info->id.std() : std::string("null"));
}

void StorehouseObject::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Object::read(in, version);
  if (!inventory) inventory = rt::make<item::Inventory>();  // a blank instance
  inventory->read(in, version);
  // Earlier records end after the inventory; reading a label there would eat into whatever
  // follows. The label is then left as it was.
  if (version < LABEL_VERSION) return;
  set_label(ILabelled::readLabel(in, rt::String(), "Storehouse", info ? info->id.std() : std::string("null")));
}

}  // namespace mining::world

RT_REGISTER(mining::world::StorehouseObject, "com.tamsinvoll.mining.world.StorehouseObject",
            mining::world::ItemObject)
void mining::world::StorehouseObject::__reflect(rt::ClassBuilder<StorehouseObject>& b) {
  using T = StorehouseObject;
  // Assigning `label` by name runs `set_label` and so dispatches the event, whereas `inventory`
  // and `opened` are plain fields without such a step.
  b.construct<rt::Ref<ObjectInfo>, double, double>()
      .implements(ILabelled::__staticClass())
      .property("label", &T::label, nullptr, &T::set_label)
      .field("inventory", &T::inventory)
      .field("opened", &T::opened)
      .method("getLabel", &T::getLabel)
      .method("setLabel", &T::setLabel)
      .method("update", &T::update, rt::opt(rt::Dynamic()))
      .method("getAnim", &T::getAnim)
      .method("_onOperate", &T::_onOperate)
      .method("_rename", &T::_rename)
      .method("onRename", &T::onRename)
      .method("collect", &T::collect);
}
