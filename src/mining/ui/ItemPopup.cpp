#include "mining/ui/ItemPopup.hpp"

#include <algorithm>
#include <cmath>

#include "mining/item/Iconable.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ByName.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using Mutable = orvex::common::mutables::Mutable;

// The name text of an item value: an item's or a definition's own, else
// a row's, else whatever a script's value answers to `getName` (a plain text
// counts as fixed).
rt::Ref<Mutable> nameOf(const rt::Dynamic& item) {
  rt::Dynamic n;
  if (rt::Ref<item::Item> i = item.as<item::Item>())
    n = i->getName();
  else if (rt::Ref<item::ItemInfo> d = item.as<item::ItemInfo>())
    n = rt::Dynamic(d->getName());
  else if (auto* r = dynamic_cast<item::Iconable*>(item.object()))
    n = r->getName();
  else if (!item.isNull())
    n = rt::ByName::callScript(item, rt::Atom("getName"));
  if (rt::Ref<Mutable> m = n.as<Mutable>()) return m;
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(n.isNull() ? rt::String("") : n.toString()));
}

rt::Ref<platform::display::DisplayObject> iconOf(const rt::Dynamic& item) {
  if (rt::Ref<item::Item> i = item.as<item::Item>()) return i->createIcon().as<platform::display::DisplayObject>();
  if (rt::Ref<item::ItemInfo> d = item.as<item::ItemInfo>()) return d->createIcon();
  if (auto* r = dynamic_cast<item::Iconable*>(item.object())) return r->createIcon().as<platform::display::DisplayObject>();
  if (item.isNull()) return nullptr;
  // A script's value, known only by its members.
  return rt::ByName::callScript(item, rt::Atom("createIcon")).as<platform::display::DisplayObject>();
}

}  // namespace

rt::Ref<rt::Array<rt::Ref<ItemPopup>>> ItemPopup::shown;

rt::String ItemPopup::suffixOf(int32_t n) {
  if (n == 1) return rt::String("");
  return rt::String(n >= 0 ? " x" : " ") + orvex::common::Utils::largeNumberFormat(n);
}

ItemPopup::ItemPopup(const rt::Dynamic& what, int32_t n, double x) : item(what), count(n), offset(x) {
  if (shown) shown->push(rt::Ref<ItemPopup>(this));
  rt::Ref<Mutable> name = nameOf(item);
  label = n == 1 ? name : rt::Ref<Mutable>(rt::make<orvex::common::mutables::Concat>(name, suffixOf(n)));
  // Popups live on the running application's UI layer; without one there
  // is nowhere to show them.
  if (!rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance)) return;
  const double size = tiles::Tile::SIZE;
  popup = rt::make<orvexfl::ui::Popup>(128 + (size + 2) / 2, (144 - size) / 2 + x, -size, label);
  if (popup->get_numChildren() == 0) return;
  rt::Ref<platform::display::DisplayObject> textSprite = popup->getChildAt(0);
  icon = iconOf(item);
  if (!icon) return;
  double start = 0;
  if (auto t = rt::as<orvexfl::TextSprite>(textSprite); t && t->placer)
    start = std::floor(t->placer->alignment * 0.5 * (t->placer->width - t->placer->lineWidth()) + 0.5);
  icon->set_y(-1);
  icon->set_x(textSprite->get_x() + start * textSprite->get_scaleX() - (size + 4));
  // The icon stands 4 pixels before the line as drawn: where the placer has
  // not measured its line yet, the drawn glyphs give where it begins.
  if (rt::Ref<platform::geom::Rectangle> drawn = textSprite->getBounds(popup); drawn && drawn->width > 0)
    icon->set_x(std::min(icon->get_x(), drawn->x - (size + 4)));
  popup->addChild(icon);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemPopup, "com.tamsinvoll.mining.ui.ItemPopup", rt::Object)
void mining::ui::ItemPopup::__reflect(rt::ClassBuilder<ItemPopup>& b) {
  using T = ItemPopup;
  b.ctor<rt::Dynamic, int32_t, double>(rt::opt(0.0))
      .field("item", &T::item)
      .field("count", &T::count)
      .field("offset", &T::offset)
      .field("label", &T::label)
      .field("popup", &T::popup)
      .field("icon", &T::icon)
      .method("showsCount", &T::showsCount)
      .staticMethod("suffixOf", &T::suffixOf)
      .staticField("shown", &T::shown);
}
