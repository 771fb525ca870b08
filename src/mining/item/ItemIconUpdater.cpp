#include "mining/item/ItemIconUpdater.hpp"

#include <memory>
#include <unordered_map>

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Function.hpp"

namespace mining::item::_Item {

using orvex::common::mutables::Mutable;

// The updaters on stage under one name observable, in the order they
// arrived, and the one listener on the name that tells them. A slot an
// updater left holds null until the next announcement (or enough leavers)
// closes the gaps, so arriving and leaving cost the same however many share
// the name.
struct NameWatch {
  Mutable* name = nullptr;
  rt::Ref<rt::Function> listener;
  std::vector<IconUpdater*> updaters;
  size_t live = 0;
  int telling = 0;

  // Every name watched now. Never freed: updaters kept past the end of the
  // program (a pool of sprites, say) may still leave it while statics go.
  static std::unordered_map<const Mutable*, std::unique_ptr<NameWatch>>& all() {
    static auto* watches = new std::unordered_map<const Mutable*, std::unique_ptr<NameWatch>>();
    return *watches;
  }

  static void join(IconUpdater& u, const rt::Ref<Mutable>& name) {
    if (!name) rt::throwNullReference();
    std::unique_ptr<NameWatch>& slot = all()[name.get()];
    if (!slot) {
      slot = std::make_unique<NameWatch>();
      slot->name = name.get();
      const Mutable* key = name.get();
      slot->listener = rt::make<rt::NativeFunction>(
          [key](rt::Args args) -> rt::Dynamic {
            auto found = all().find(key);
            if (found != all().end())
              found->second->tell(args.empty() ? nullptr : args[0].as<rt::Event>());
            return rt::Dynamic();
          },
          1);
      // Registered before the updater counts as here: should the name throw,
      // nothing is left half joined.
      rt::Ref<rt::Function> l = slot->listener;
      try {
        name->addEventListener(Mutable::UPDATED, l);
      } catch (...) {
        all().erase(name.get());
        throw;
      }
    }
    u.watched_ = name;
    u.watchSlot_ = slot->updaters.size();
    slot->updaters.push_back(&u);
    ++slot->live;
  }

  static void leave(IconUpdater& u) {
    // Held here: the name stays alive while its listener is taken off.
    rt::Ref<Mutable> name = std::move(u.watched_);
    u.watched_ = nullptr;
    if (!name) return;
    auto found = all().find(name.get());
    if (found == all().end()) return;
    NameWatch& w = *found->second;
    if (u.watchSlot_ < w.updaters.size() && w.updaters[u.watchSlot_] == &u) {
      w.updaters[u.watchSlot_] = nullptr;
      --w.live;
    }
    w.settle();
  }

  // Drops the listener once nobody is left, or closes the gaps once they
  // are most of the list; neither while the list is being told. The name is
  // alive here: held by the caller or announcing.
  void settle() {
    if (telling > 0) return;
    if (live == 0) {
      Mutable* n = name;
      rt::Ref<rt::Function> l = std::move(listener);
      all().erase(n);  // `this` is gone from here on
      n->removeEventListener(Mutable::UPDATED, l);
      return;
    }
    if (updaters.size() - live <= live) return;
    size_t to = 0;
    for (IconUpdater* u : updaters)
      if (u) {
        u->watchSlot_ = to;
        updaters[to++] = u;
      }
    updaters.resize(live);
  }

  // Tells the updaters that were here when the announcement began; one
  // that leaves meanwhile is not told.
  void tell(const rt::Ref<rt::Event>& event) {
    const size_t count = updaters.size();
    {
      ++telling;
      struct Done {
        int& telling;
        ~Done() { --telling; }
      } done{telling};
      for (size_t i = 0; i < count && i < updaters.size(); ++i)
        if (IconUpdater* u = updaters[i]) {
          rt::Ref<IconUpdater> hold(u);
          u->update(event);
        }
    }
    settle();
  }
};

IconUpdater::IconUpdater(rt::Ref<platform::display::Sprite> sprite, rt::Ref<Item> item)
    : sprite(std::move(sprite)), item(std::move(item)) {
  this->sprite->addEventListener(rt::Event::ADDED_TO_STAGE, rt::bind(this, &IconUpdater::init));
  this->sprite->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::bind(this, &IconUpdater::destroy));
}

// Out of line: its members' clean-up needs the whole Item.
IconUpdater::IconUpdater(rt::EmptyTag) {}

IconUpdater::~IconUpdater() { NameWatch::leave(*this); }

void IconUpdater::init(const rt::Ref<rt::Event>& event) {
  destroy(event);
  NameWatch::join(*this, item->name);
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

void IconUpdater::destroy(const rt::Ref<rt::Event>&) { NameWatch::leave(*this); }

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
