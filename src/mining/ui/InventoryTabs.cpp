/*
 * Builds a column of category tabs and extends it as items arrive. The constructor adds the "all"
 * tab, the vehicle tab and the accepted registered categories; later additions come through the
 * ITEM_ADDED subscription that init opens and destroy clears. Both routes end in addTab, which
 * relies on _height for the next free position and on hasCategory to turn away ids already
 * present. The tabs call back into keepInView, which shifts the whole bar.
 */
#include "mining/ui/InventoryTabs.hpp"

#include <algorithm>

#include "lerp/DarkenKeyframe.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Member.hpp"

namespace mining::ui {

namespace {

// A method read off an object, called only while that object lives.
class WeakMethod : public rt::Function {
 public:
  WeakMethod(rt::Object* target, const rt::Member* method) : target_(target), method_(method) {
    mayExpire_ = true;
  }
  int arity() const override { return method_->arity; }
  // The locked reference holds the target for the length of the call, even if the method drops its
  // last other owner. Once the target is gone, the call yields an empty value.
  rt::Dynamic call(rt::Args args) override {
    rt::Ref<rt::Object> t = target_.lock();
    return t ? method_->call(t.get(), args) : rt::Dynamic();
  }

 protected:
  bool targetGone() const override { return target_.expired(); }

 private:
  rt::WeakRef<rt::Object> target_;
  const rt::Member* method_;
};

// The callback the bar keeps: a method binding that holds its object becomes
// a weak one, so the bar never keeps its owner alive.
rt::Ref<rt::Function> weakened(const rt::Ref<rt::Function>& f) {
  // A null function fails the cast and is returned unchanged, as is a binding that lacks its
  // target or method.
  if (auto* bound = dynamic_cast<rt::BoundMethod*>(f.get()); bound && bound->target() && bound->method())
    return rt::make<WeakMethod>(bound->target(), bound->method());
  return f;
}

double tabHeight() {
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  return f ? f->defaultHeight() : 0;
}

}  // namespace

InventoryTabs::InventoryTabs(const rt::Ref<controls::ClickableHandler>& clickables, const rt::Ref<rt::Function>& has,
                             const rt::Ref<rt::Function>& onSetTab, const rt::Ref<item::BaseInventory>& watch)
    : onSetTab(weakened(onSetTab)), watch(watch), clickables_(clickables) {
  _height = 0;
  hasCategory = rt::make<rt::StringMap<bool>>();
  // addTab reads _height and hasCategory, so both are set before this first call.
  addTab(nullptr);
  if (item::ItemCategory::VEHICLE && accepts(has, item::ItemCategory::VEHICLE)) addTab(item::ItemCategory::VEHICLE);
  refresh(has);
}

// A null test accepts nothing, so a bar built without one starts with "all" alone.
bool InventoryTabs::accepts(const rt::Ref<rt::Function>& has, const rt::Ref<item::ItemCategory>& category) {
  if (!has) return false;
  rt::Dynamic arg(category);
  return has->call(rt::Args(&arg, 1)).toBool();
}

void InventoryTabs::refresh(const rt::Ref<rt::Function>& has) {
  rt::Ref<rt::Array<rt::Ref<item::ItemCategory>>> types = item::ItemCategory::type_array;
  if (!types) return;
  // A snapshot: `has` may run scripts that register categories.
  std::vector<rt::Ref<item::ItemCategory>> order;
  for (int32_t i = 0; i < types->length(); ++i) order.push_back(types->get(i));
  // The id check comes first, so `has` is not asked again about a category already shown, such as
  // the vehicle added before this loop.
  for (const auto& c : order)
    if (c && !hasCategory->exists(c->id) && accepts(has, c)) addTab(c);
}

void InventoryTabs::addTab(const rt::Ref<item::ItemCategory>& category) {
  if (category) {
    if (hasCategory->exists(category->id)) return;
    hasCategory->set(category->id, true);
  }
  auto tab = rt::make<InventoryTab>(rt::Ref<InventoryTabs>(this), _height, category);
  // With 12-pixel tabs, successive tabs land at y 0, 12 and 24.
  _height += tabHeight();
  addChild(tab);
  tabs_.push_back(tab);
  if (rt::Ref<controls::ClickableHandler> c = clickables_.lock(); c && c->clickables)
    c->clickables->addClickable(tab, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  if (category) {
    lerps::DarkenKeyframe::setDarkness(tab, 0.6);
  } else {
    // "all" starts as the selected tab without a call to onSetTab; the darkness values match those
    // InventoryTab::onClick swaps between tabs.
    lerps::DarkenKeyframe::setDarkness(tab, 1.0);
    selected_tab = tab;
  }
}

// The `has` test plays no part here: receiving an item is enough. A category with a null id is
// skipped because the id is the key in hasCategory.
void InventoryTabs::_addTab(const rt::Ref<rt::Event>& event) {
  auto* e = dynamic_cast<item::ItemEvent*>(event.get());
  if (!e || !e->item) return;
  rt::Ref<item::ItemCategory> type = e->item->type;
  if (type && !type->id.isNull()) addTab(type);
}

void InventoryTabs::init(const rt::Ref<rt::Event>&) {
  // Clearing first means a repeated init leaves a single subscription, and none if `watch` has
  // become null.
  destroy(nullptr);
  if (!watch) return;
  if (!listener_) listener_ = rt::self(this, &InventoryTabs::_addTab);
  watchSub_ = rt::Subscription(watch, item::ItemEvent::ITEM_ADDED, listener_);
}

void InventoryTabs::destroy(const rt::Ref<rt::Event>&) { watchSub_.clear(); }

rt::Ref<InventoryTab> InventoryTabs::tabOf(const rt::Ref<item::ItemCategory>& category) const {
  for (const auto& t : tabs_)
    if (t->tab == category) return t;
  return nullptr;
}

double InventoryTabs::scrollLimit() const { return 8 * tabHeight(); }

// Moves the bar just far enough to bring the tab to the nearer end of the range 0 to scrollLimit.
// With 12-pixel tabs the limit is 96: a tab at 120 on an unmoved bar sets the bar to -24, and then
// a tab at 12, now standing at -12, sets it to -12. The cap at 0 stops the bar from resting below
// its starting place.
void InventoryTabs::keepInView(double tabY) {
  const double s = get_y() + tabY;
  const double limit = scrollLimit();
  if (s > limit)
    set_y(std::min(limit - tabY, 0.0));
  else if (s < 0)
    set_y(-tabY);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::InventoryTabs, "com.tamsinvoll.mining.ui.InventoryTabs", orvexfl::InitSprite)
void mining::ui::InventoryTabs::__reflect(rt::ClassBuilder<InventoryTabs>& b) {
  using T = InventoryTabs;
  // `clickables` is exposed through accessors because the member is a weak reference; reading it
  // gives null once the handler is gone.
  b.ctor<rt::Ref<controls::ClickableHandler>, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         rt::Ref<item::BaseInventory>>()
      .field("selected_tab", &T::selected_tab)
      .field("onSetTab", &T::onSetTab)
      .field("watch", &T::watch)
      .field("_height", &T::_height)
      .field("hasCategory", &T::hasCategory)
      .property("clickables", &T::get_clickables, &T::set_clickables)
      .method("addTab", &T::addTab)
      .method("_addTab", &T::_addTab)
      .method("refresh", &T::refresh)
      .method("init", &T::init)
      .method("destroy", &T::destroy);
}
