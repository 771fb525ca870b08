// Placed smelters: the queue and its tick, the look that follows it, the
// item bubble, the processing window, picking up with the refund, and the
// queue in the record.

#include "mining/world/SmelterObject.hpp"

#include <algorithm>
#include <cmath>

#include "controls/scroll/DefaultScrollUI.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/Storage.hpp"
#include "mining/renderer/ItemBubble.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

// A lenient integer: 0 when absent or when it does not start with a number.
int32_t lenientInt(const rt::String& text) {
  // `Std::parseInt` gives null for text without a leading number; both that and an absent
  // attribute end as 0, so a bad offset just means no offset.
  if (text.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

void SmelterObject::construct(const rt::Ref<ObjectInfo>& i, double x, double y) {
  static const rt::String kUncraft("uncraft");
  FuelableObject::construct(i, x, y);
  // Just the exact text "true" turns the direction round; an absent attribute or another spelling
  // leaves the queue crafting.
  const bool craft = itemAttr(kUncraft) != rt::String("true");
  queue = rt::make<item::SmeltQueue>(rt::Ref<rt::Object>(this), craft);
  // The look and the sound hang on this event, so the listener has to be attached to the very
  // queue the object keeps.
  queue->addEventListener(item::SmeltQueue::UPDATE, rt::self(this, &SmelterObject::update_smelter));
}

void SmelterObject::update_smelter(const rt::Ref<rt::Event>& event) {
  static const rt::String kSmelt("smelt");
  update();
  // Other values, and events that are no `IntEvent`, refresh the look without a sound.
  if (auto e = rt::as<orvexfl::events::IntEvent>(event); e && e->value == 1) playItemSound(kSmelt);
}

void SmelterObject::enter_frame(double delta) {
  // The queue draws on this object's fuel; neither the switch nor the
  // running cost of the item applies.
  const bool advanced = queue->handleTick(delta);
  // Redraws on the tick in which the queue moved and then stopped. While it goes on processing, or
  // when nothing advanced, no update is asked for here.
  if (advanced && renderer && !isPowered(nullptr)) update();
}

// `queue` is null until `construct` has made it, so an earlier question is answered with false.
// The visited list is not needed, because the answer does not depend on other objects.
bool SmelterObject::isPowered(const rt::Ref<rt::DynArray>&) { return queue && queue->isSmeltingAt(getMultiplier()); }

rt::Ref<lerps::LerpSpriteBase> SmelterObject::createRenderer() {
  static const rt::String kSpeechX("speechX"), kSpeechY("speechY");
  rt::Ref<lerps::LerpSpriteBase> sprite = FuelableObject::createRenderer();
  // Without a base sprite there is nothing to hang the bubble on, and null is passed on.
  if (!sprite) return sprite;
  // Half the width, rounded down, plus the definition's offset. A width of 65 with speechX "4"
  // gives 32 + 4 = 36; a height of 48 with speechY "-5" gives 48 - 5 - 35 = 8.
  const int32_t x = (_width >> 1) + lenientInt(itemAttr(kSpeechX));
  const int32_t y = _height + lenientInt(itemAttr(kSpeechY)) - 35;
  sprite->addChild(rt::make<renderer::ItemBubble>(x, y, rt::Ref<rt::Object>(queue)));
  return sprite;
}

// Opens the processing window first and then asks it for its list sizes, because the collect
// button's place depends on them. Player, definition and application may each be missing; the
// window then gets null or false in their place.
void SmelterObject::doOperate(const rt::Ref<rt::Object>& player) {
  static const rt::String kCoins("coins"), kListItem("listItem");
  auto p = rt::as<mining::Player>(player);
  rt::Ref<item::Storage> coins = p ? p->getStorage(kCoins) : nullptr;
  const rt::Dynamic listItems = info && info->xml ? info->xml->elementPathsNamed(kListItem) : rt::Dynamic();
  rt::Ref<ItemObjectInfo> d = getInfo();
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<orvexfl::ContainerSprite> layer = app ? app->container : nullptr;
  // The arguments go by position, so their order must stay as the "smelt" window expects it. The
  // fifth is true just when the player has a coin storage with a maximum above 0.
  auto window = mining::seam::WindowOpener::open("smelt", {p ? p->getInv(false) : nullptr,
                                                           d && d->item ? rt::Dynamic(d->item->name) : rt::Dynamic(),
                                                           queue, layer, coins && coins->cached_max_value > 0,
                                                           info ? info->xml : nullptr, rt::Ref<rt::Object>(this),
                                                           listItems});
  // The collect button stands right of both lists, under the recipe list.
  const rt::Dynamic shownWindow(window);
  // With lists 200 and 120 wide and a recipe list 150 high, the button lands at x = 200 + 120 + 16
  // = 336 and y = 150 + 8 = 158.
  const double x = rt::ByName::callWindow(shownWindow, rt::Atom("recipeWidth")).toFloat() +
                   rt::ByName::callWindow(shownWindow, rt::Atom("queueWidth")).toFloat() + 16;
  const double y = rt::ByName::callWindow(shownWindow, rt::Atom("recipeHeight")).toFloat() + 8;
  // Weak references, so the button's callback does not keep the smelter or the player alive. Once
  // the smelter is gone a click does nothing; if the player is gone, `collect` receives null and
  // `canCollect` decides.
  rt::WeakRef<SmelterObject> self(this);
  rt::WeakRef<rt::Object> who(player);
  rt::Ref<rt::Object> shown = collectWindow(window, x, y, rt::nativeFunction([self, who](rt::Args) {
                                              if (rt::Ref<SmelterObject> o = self.lock()) o->collect(who.lock());
                                              return rt::Dynamic();
                                            }));
  if (auto display = rt::as<platform::display::DisplayObject>(shown); display && layer) layer->addDisplay(display, 2);
}

// Static, since it touches just the player and the entry. `complete` on the entry decides which
// side of the recipe is given, so callers must set it correctly for their queue's direction.
void SmelterObject::addRecipe(const rt::Ref<rt::Object>& player, const rt::Ref<item::RecipeCount>& entry) {
  auto p = rt::as<mining::Player>(player);
  // A missing player, inventory or recipe, or a count of 0 or less, gives nothing and logs
  // nothing.
  if (!p || !p->inventory || !entry || !entry->recipe || entry->count <= 0) return;
  const rt::Ref<item::Recipe>& r = entry->recipe;
  if (!entry->complete) {
    p->inventory->addIngredients(r, entry->count);
    return;
  }
  // A recipe whose created item is missing gives nothing.
  if (!r->creates || !r->creates->item) {
    RT_TRACE(rt::Dynamic(rt::String("Recipe " + r->id.std() + " creates no item; nothing given")));
    return;
  }
  // Multiplied in 64 bits, because two valid counts can pass the 32-bit range: 3 items times
  // 1,000,000,000 is 3,000,000,000, which the clamp below turns into 2,147,483,647. A negative
  // product becomes 0.
  const int64_t count = static_cast<int64_t>(r->creates->count) * entry->count;
  p->inventory->addItems(r->creates->item, static_cast<int32_t>(std::clamp<int64_t>(count, 0, 0x7FFFFFFF)),
                         r->creates->value, r->creates->name);
}

void SmelterObject::collect(const rt::Ref<rt::Object>& player) {
  // The queue is handed back only together with the object itself.
  if (!canCollect(player)) return;
  // The queue is left untouched while its entries are handed out; it is emptied further down,
  // after the current unit has had its turn as well.
  for (auto it = queue->getIncomplete(); it->hasNext();) addRecipe(player, it->next());
  for (auto it = queue->getComplete(); it->hasNext();) addRecipe(player, it->next());
  if (rt::Ref<item::SmeltItem> c = queue->current) {
    // The unit being worked on goes back as what was put in.
    addRecipe(player, rt::make<item::RecipeCount>(c->recipe, 1, !queue->craft));
  }
  // Emptied before the base collects the object, so units already handed back cannot be found in
  // the queue a second time.
  queue->queue->clear();
  queue->complete->clear();
  queue->current = nullptr;
  FuelableObject::collect(player);
}

// Nothing is added around the queue's own record, so `innerRead` must consume exactly what was
// written here.
void SmelterObject::innerWrite(const rt::Ref<rt::io::Output>& out) { queue->write(out); }

void SmelterObject::innerRead(const rt::Ref<rt::io::Input>& in, int32_t version) { queue->read(in, version); }

}  // namespace mining::world

RT_REGISTER(mining::world::SmelterObject, "com.tamsinvoll.mining.world.SmelterObject", mining::world::FuelableObject)
void mining::world::SmelterObject::__reflect(rt::ClassBuilder<mining::world::SmelterObject>& b) {
  using S = mining::world::SmelterObject;
  b.construct<rt::Ref<mining::world::ObjectInfo>, double, double>()
      .field("queue", &S::queue)
      .method("update_smelter", &S::update_smelter)
      .staticMethod("addRecipe", &S::addRecipe)
      .method("createRenderer", &S::createRenderer)
      .method("doOperate", &S::doOperate)
      .method("enter_frame", &S::enter_frame)
      .method("isPowered", &S::isPowered, rt::opt(rt::Dynamic()))
      .method("collect", &S::collect)
      .method("innerWrite", &S::innerWrite)
      .method("innerRead", &S::innerRead);
}
