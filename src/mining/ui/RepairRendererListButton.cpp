/*
 * Draws one repair row and carries out the repair it offers. The constructor builds the content
 * and the recipe, updateEnabled dims the row from the stock and the object's health, and onClick
 * leads to doRepair, at once with Shift or later through the prompt's callback. Since stock and
 * health may change while the prompt is open, doRepair checks both again before it pays. The
 * mended object and the pane are fetched through the renderer at each use, and a missing one ends
 * or shortens the step.
 */
#include "mining/ui/RepairRendererListButton.hpp"

#include <algorithm>
#include <cmath>

#include "mining/renderer/SoundSink.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_RepairRenderer {

namespace {

using orvex::common::Lang;

constexpr int32_t kPromptLevel = 2;

orvexfl::ButtonFactory& buttonSkin() {
  // The cast yields null both when no factory is set and when it is of another kind; either way
  // the error comes while the base button's arguments are built, before the row has its members.
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  if (!f) rt::throwNullReference();
  return *f;
}

// The object's missing health, 0 when it is whole (or gone).
int64_t missingHealth(const rt::Ref<world::Object>& o) {
  if (!o) return 0;
  // Widened to 64 bits before subtracting, so extreme health values cannot overflow; health above
  // the maximum counts as nothing missing.
  return std::max<int64_t>(0, static_cast<int64_t>(o->getMaxHealth()) - o->health);
}

bool damaged(const rt::Ref<world::Object>& o) {
  if (!o) return false;
  const int32_t most = o->getMaxHealth();
  // A maximum of 0 or less never counts as damaged, which also keeps the division away from zero.
  return most > 0 && static_cast<double>(o->health) / most < 1.0;
}

// Units needed to mend `missing` health at `amount` a unit, rounded up.
int64_t unitsFor(int64_t missing, int32_t amount) { return amount <= 0 ? 0 : (missing + amount - 1) / amount; }

void refused() {
  static const rt::String kWarning("warning"), kIngredients("ingredients");
  orvexfl::adv::sound::Sound::play(kWarning);
  if (orvexfl::Application::instance)
    rt::make<orvexfl::ui::Popup>(128, 52, 0, Lang::getText(kWarning, kIngredients), 0xFF2222);
}

void playRepairSound(const rt::Ref<world::Object>& o) {
  rt::String name;
  if (o->info && o->info->xml) name = o->info->xml->get(rt::String("repair_sfx"));
  if (name.isNull()) name = rt::String("workshop");
  if (renderer::SoundSink::recorded) {
    renderer::SoundSink::playLoc(name, o->renderer, false);
    return;
  }
  orvexfl::adv::sound::Sound::playLoc(name, o->renderer, nullptr, false, o->getSoundScale());
}

}  // namespace

double ListButton::getHeight() { return ItemRenderer::lineHeight(); }

ListButton::ListButton(const rt::Ref<item::ItemCt>& it, const rt::Ref<RepairRenderer>& r, double x, double y)
    : controls::Button(x, y, buttonSkin().createBG(RepairRenderer::WIDTH, getHeight()),
                       buttonSkin().createHover(RepairRenderer::WIDTH, getHeight())),
      item(it),
      renderer(r) {
  text = rt::make<platform::display::Sprite>();
  ItemRenderer::addItem(text, rt::Dynamic(rt::Ref<ListButton>(this)), 2, 0);
  const int32_t amount = item ? item->count : 0;
  auto shownAmount = rt::make<orvex::common::mutables::Mutable>();
  shownAmount->set(rt::Dynamic(rt::String::fromInt(amount)));
  text->addChild(rt::make<orvexfl::TextSprite>(shownAmount,
                                               rt::make<orvex::text::CharacterPlacer>(78, 2), 0x000000, 1, nullptr));
  if (item && item->item) recipe = item::Recipe::createFuel(item->item, amount);
  addChild(text);
  updateEnabled();
}

int32_t ListButton::held() const {
  if (!renderer || !renderer->inventory || !item || !item->item) return 0;
  return std::max(0, renderer->inventory->getItemCount(item->item));
}

void ListButton::updateEnabled() {
  const bool enabled = renderer && damaged(renderer->get_object()) && held() > 0;
  text->set_alpha(enabled ? 1.0 : 0.5);
}

bool ListButton::onClick() {
  // Stock is tested before damage, so a click without units warns even when the object is whole.
  const int32_t have = held();
  if (have <= 0) {
    refused();
    return true;
  }
  rt::Ref<world::Object> o = renderer ? renderer->get_object() : nullptr;
  if (!damaged(o)) return true;
  const int32_t amount = item->count;
  // A row that restores nothing per unit has nothing to offer.
  if (amount <= 0) return true;
  const int64_t missing = missingHealth(o);
  // With 25 health missing, 10 a unit and 5 held, unitsFor gives (25 + 9) / 10 = 3, so the prompt
  // allows up to 3.
  const int32_t most = static_cast<int32_t>(std::min<int64_t>(have, unitsFor(missing, amount)));
  if (orvexfl::adv::AdvApp::shiftDown) {
    doRepair(1);
    return true;
  }
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!app || !app->container) return true;
  // Rounded down: 25 missing at 10 a unit starts at 2, and 7 missing starts at 0 although 1 may be
  // chosen.
  const int32_t start = static_cast<int32_t>(std::min<int64_t>(most, missing / amount));
  // Held weakly so an open prompt does not keep the row alive; a choice made after the row has
  // gone does nothing.
  rt::WeakRef<ListButton> self(rt::Ref<ListButton>(this));
  auto chosen = rt::nativeFunction([self](rt::Args a) {
    if (rt::Ref<ListButton> row = self.lock()) row->doRepair(rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  app->container->addDisplay(
      rt::create<ItemCountPrompt>(rt::Ref<rt::Object>(app->container), rt::Dynamic(item->item), most,
                                  Lang::getText(rt::String("common"), rt::String("use_count")), start, chosen),
      kPromptLevel);
  return true;
}

void ListButton::doRepair(int32_t count) {
  // Nothing to take, or more than is held now: nothing happens.
  if (count <= 0 || !item || !item->item || item->count <= 0) return;
  // Passing this test also proves that renderer and its inventory exist, because held returns 0
  // without them and count is at least 1 here.
  if (count > held()) return;
  rt::Ref<world::Object> o = renderer ? renderer->get_object() : nullptr;
  if (!o) return;
  // Units beyond what the missing health can use would be spent for
  // nothing (the object may have healed while a prompt was open).
  const int64_t useful = unitsFor(missingHealth(o), item->count);
  if (useful <= 0) return;
  // A count above the stock is refused, but one above the useful units is cut: 5 asked with 3
  // useful spends 3.
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, useful));
  // The units are taken first, and a failed withdrawal leaves the object as it was.
  if (!renderer->inventory->addItems(item->item, -n)) return;
  playRepairSound(o);
  const int64_t gain = static_cast<int64_t>(item->count) * n;
  // The product is formed in 64 bits and capped, so the narrowing cannot turn a large gain into a
  // negative one.
  o->addHealth(static_cast<int32_t>(std::min<int64_t>(gain, INT32_MAX)));
  updateEnabled();
  // showInfo fills the pane again after this; for a row without a recipe it stays cleared.
  if (rt::Ref<details::RecipeDetails> d = renderer->get_details()) d->setInfo(rt::Dynamic());
  showInfo();
}

void ListButton::showInfo() {
  rt::Ref<details::RecipeDetails> d = renderer ? renderer->get_details() : nullptr;
  if (!d || !recipe) return;
  d->setRecipe(recipe, renderer->inventory, rt::String("actions.repair"));
}

void ListButton::onHover(bool over) {
  controls::Button::onHover(over);
  if (over) {
    showInfo();
  } else if (rt::Ref<details::RecipeDetails> d = renderer ? renderer->get_details() : nullptr) {
    d->setInfo(rt::Dynamic());
  }
}

rt::Dynamic ListButton::createIcon() { return item ? item->createIcon() : rt::Dynamic(); }

rt::Dynamic ListButton::getName() { return rt::Dynamic(Lang::getText(rt::String("actions"), rt::String("repair"))); }

rt::Dynamic ListButton::getElement() { return rt::Dynamic(); }

}  // namespace mining::ui::_RepairRenderer

RT_REGISTER(mining::ui::_RepairRenderer::ListButton, "com.tamsinvoll.mining.ui._RepairRenderer.ListButton",
            controls::Button)
void mining::ui::_RepairRenderer::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using L = ListButton;
  b.ctor<rt::Ref<item::ItemCt>, rt::Ref<RepairRenderer>, double, double>()
      .implements(item::Iconable::__staticClass())
      .field("item", &L::item)
      .field("renderer", &L::renderer)
      .field("text", &L::text)
      .field("recipe", &L::recipe)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("doRepair", &L::doRepair)
      .method("showInfo", &L::showInfo)
      .method("updateEnabled", &L::updateEnabled)
      .method("createIcon", &L::createIcon)
      .method("getName", &L::getName)
      .method("getElement", &L::getElement)
      .staticMethod("getHeight", &L::getHeight);
}
