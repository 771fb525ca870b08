/*
 * Shows what a building needs and, on acceptance, checks the stock, takes the resources and runs
 * the opener's callback. The contents are laid out and measured before the window exists, since
 * the base class needs the finished frame; the public constructor therefore hands a Layout to a
 * second one. accept, remove and cancel share the answered flag, so the first of them to run
 * settles the prompt. Each holds a reference to the prompt while it runs, because a callback or
 * close may drop the last other one.
 */
#include "mining/ui/BuildPrompt.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "controls/CloseButton.hpp"
#include "mining/Main.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/QuestInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"

namespace mining::ui {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// Null means that prompts are not recorded. Once an array is set, a new prompt adds itself, and
// that strong reference keeps the prompt alive while it stays in the array.
rt::Ref<rt::Array<rt::Ref<BuildPrompt>>> BuildPrompt::opened;

namespace {

// Null, or a value that is not an array, gives an empty result, and entries that are no
// Requirement are left out. An empty result lets canBuild answer true and makes accept take
// nothing.
std::vector<rt::Ref<npc::Requirement>> listed(const rt::Dynamic& reqs) {
  std::vector<rt::Ref<npc::Requirement>> out;
  rt::Ref<rt::ArrayBase> list = reqs.as<rt::ArrayBase>();
  for (int32_t i = 0; list && i < list->length(); ++i)
    if (rt::Ref<npc::Requirement> r = list->getDyn(i).as<npc::Requirement>()) out.push_back(r);
  return out;
}

int32_t countOf(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<item::ItemInfo>& info) {
  return inv && info ? inv->getItemCount(info) : 0;
}

// The search goes on behind the inserted text, so a name that itself contains the placeholder is
// not expanded again and the loop ends. `what` must not be empty, as an empty search text matches
// at any position.
rt::String replaceAll(rt::String text, const rt::String& what, const rt::String& with) {
  std::string s = text.std();
  const std::string w = what.std(), r = with.std();
  for (size_t at = s.find(w); at != std::string::npos; at = s.find(w, at + r.size())) s.replace(at, w.size(), r);
  return rt::String(s);
}

rt::String plain(const rt::Dynamic& v) {
  if (v.isNull()) return rt::String();
  if (rt::Ref<Mutable> m = v.as<Mutable>()) return m->get().toString();
  return v.toString();
}

}  // namespace

// A Mutable is passed on as the same object, whereas plain reads its value once; anything else but
// null is wrapped in a Static.
rt::Ref<Mutable> BuildPrompt::asText(const rt::Dynamic& v) {
  if (v.isNull()) return nullptr;
  if (rt::Ref<Mutable> m = v.as<Mutable>()) return m;
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(v.toString()));
}

rt::Ref<item::BaseInventory> BuildPrompt::asInventory(const rt::Dynamic& v) { return v.as<item::BaseInventory>(); }

BuildPrompt::Layout BuildPrompt::layout(const rt::Dynamic& text, const rt::Dynamic& name,
                                        const rt::Ref<rt::Object>& player,
                                        const rt::Ref<item::BaseInventory>& inventory, const rt::Dynamic& reqs,
                                        double multiplier) {
  Layout out;
  rt::String shown = plain(text);
  if (shown.isNull()) shown = rt::String("");
  if (!name.isNull()) shown = replaceAll(shown, rt::String("{structure}"), plain(name));
  out.shown = shown;
  out.text = rt::make<MyFormattedText>(TEXT_WIDTH);
  out.text->setText(shown);
  // Rounds to the nearest whole pixel: a text 40.6 high gives floor(49.1) = 49 as the top of the
  // requirements. The text has to be set before this, or the height would be measured without it.
  const double h = std::floor(Prompt::heightOf(out.text) + 8 + 0.5);
  out.list = rt::make<platform::display::Sprite>();
  out.buttonY = ui::QuestInfo::addRequirements(out.list, player, inventory, reqs.as<rt::ArrayBase>(), 4, h,
                                                TEXT_WIDTH, multiplier) +
                4;
  // If addRequirements returns 100, the buttons stand at 104, and with buttons 20 high the frame
  // is 20 + 104 + 4 = 128 high.
  out.frame = Prompt::frame(WIDTH, Prompt::buttonHeight() + out.buttonY + 4);
  return out;
}

// The default label of the second button is chosen from the parameter rather than through getNo,
// which reads the member onRemove, not yet set at this point.
BuildPrompt::BuildPrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& parent,
                         const rt::Ref<rt::Object>& player, const rt::Dynamic& name, const rt::Dynamic& inventory,
                         const rt::Dynamic& requires_, const rt::Ref<rt::Function>& onAccept,
                         const rt::Ref<rt::Function>& onRemove, const rt::Dynamic& yes, const rt::Dynamic& no)
    : BuildPrompt(layout(text, name, player, asInventory(inventory), requires_, 1), text, parent, player, name,
                  inventory, requires_, onAccept, onRemove, yes,
                  no.isNull() ? Lang::getText(rt::String("common"), rt::String(onRemove ? "remove" : "cancel"))
                              : asText(no)) {}

BuildPrompt::BuildPrompt(Layout parts, const rt::Dynamic& text, const rt::Ref<rt::Object>& parent,
                         const rt::Ref<rt::Object>& player, const rt::Dynamic& name, const rt::Dynamic& inventory,
                         const rt::Dynamic& requires_, const rt::Ref<rt::Function>& onAccept,
                         const rt::Ref<rt::Function>& onRemove, const rt::Dynamic& yes,
                         const rt::Ref<Mutable>& no)
    : controls::ClickableWindow(parent, parts.frame),
      text(text),
      name(name),
      label(yes),
      player(player),
      inventory(asInventory(inventory)),
      reqs(requires_),
      onAccept(onAccept),
      onRemove(onRemove),
      taken(rt::make<rt::DynArray>()),
      textField(parts.text),
      shownText(parts.shown),
      list(parts.list),
      buttonY(parts.buttonY) {
  textField->set_x(4);
  textField->set_y(4);
  addChild(textField);
  addChild(list);
  rt::Ref<Mutable> yesText = yes.isNull() ? Lang::getText(rt::String("actions"), rt::String("build")) : asText(yes);
  yesButton = rt::make<TextButton>(4, buttonY, yesText, rt::self(this, &BuildPrompt::accept));
  addButton(yesButton);
  noButton = rt::make<TextButton>(70, buttonY, no, rt::self(this, &BuildPrompt::remove));
  addButton(noButton);
  // With a remove action the second button no longer means leaving, so a close button in the
  // corner offers a way out that neither builds nor removes.
  if (onRemove) {
    auto x = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<rt::Object>(this)), WIDTH, 0);
    addChild(x);
    clickables->clickables->addClickable(x, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
    closeButton = x;
  }
  if (opened) opened->push(rt::Ref<BuildPrompt>(this));
}

void BuildPrompt::addButton(const rt::Ref<TextButton>& button) {
  addChild(button);
  clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
}

double BuildPrompt::addReqs(const rt::Ref<platform::display::Sprite>& sprite, const rt::Ref<rt::Object>& who,
                            double x, double y, double width) {
  return ui::QuestInfo::addRequirements(sprite, who, inventory, reqs.as<rt::ArrayBase>(), x, y, width);
}

rt::Ref<Mutable> BuildPrompt::getNo() {
  return Lang::getText(rt::String("common"), rt::String(onRemove ? "remove" : "cancel"));
}

bool BuildPrompt::canBuild() {
  rt::Ref<rt::Object> who = Main::getLocalPlayer();
  if (!who) who = player;
  // Item requirements that name the same items are paid from the same
  // stock, so what they ask is summed before it is compared: two lines of 3
  // and 2 planks need 5, not 3 each.
  static const rt::String kItem("item");
  const std::vector<rt::Ref<npc::Requirement>> all = listed(reqs);
  std::vector<bool> done(all.size(), false);
  for (size_t i = 0; i < all.size(); ++i) {
    const rt::Ref<npc::Requirement>& r = all[i];
    if (r->count <= 0 || done[i]) continue;  // asks for nothing, or summed already
    // Requirements that keep their items take nothing from the stock, so they are compared one by
    // one.
    const bool pooled = r->type == kItem && !r->keepsItems();
    // 64 bits wide, so that adding up several 32-bit counts does not overflow.
    int64_t need = r->count;
    for (size_t j = i + 1; pooled && j < all.size(); ++j) {
      const rt::Ref<npc::Requirement>& o = all[j];
      if (o->count > 0 && o->type == kItem && !o->keepsItems() && o->id == r->id && o->alternate == r->alternate) {
        need += o->count;
        done[j] = true;
      }
    }
    // The first line of a group speaks for it: with lines of 4, 1 and 2 of the same item and a
    // stock of 6, need is 7 and the answer is no, though each line alone would pass.
    if (r->getCount(who, inventory) < need) return false;
  }
  return true;
}

void BuildPrompt::refuse(const rt::Ref<platform::display::DisplayObjectContainer>&) {
  static const rt::String kWarning("warning"), kIngredients("ingredients");
  if (item::Action::warnings)
    item::Action::warnings->push(rt::Dynamic(Lang::getText(kWarning, kIngredients)));
  orvexfl::adv::sound::Sound::play(kWarning);
  if (rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance))
    rt::make<orvexfl::ui::Popup>(128, 52, 0, Lang::getText(kWarning, kIngredients), 0xFF2222);
}

bool BuildPrompt::accept() {
  rt::Ref<BuildPrompt> hold(this);
  if (answered) return false;  // a prompt is paid and answered once
  // Set before the check, so a refused prompt is settled too: it closes and cannot be accepted
  // again.
  answered = true;
  if (!canBuild()) {
    refuse(get_parent());
    close();
    return false;
  }
  static const rt::String kItem("item");
  if (!taken) taken = rt::make<rt::DynArray>();
  for (const auto& r : listed(reqs)) {
    // useResources still runs for these, but without an entry in `taken`, which lists only items
    // seen to leave the inventory.
    if (!(r->type == kItem) || r->keepsItems() || !inventory) {
      r->useResources(inventory, 1);
      continue;
    }
    // What the requirement took, its alternate included, measured on the
    // inventory itself.
    rt::Ref<item::ItemInfo> main = item::ItemInfo::_get(r->id);
    rt::Ref<item::ItemInfo> other = r->alternate.isNull() ? nullptr : item::ItemInfo::_get(r->alternate);
    // Otherwise the same loss would be counted under both and entered twice.
    if (other.get() == main.get()) other = nullptr;
    const int32_t mainBefore = countOf(inventory, main), otherBefore = countOf(inventory, other);
    r->useResources(inventory, 1);
    // With 2 of the main item before and 0 after, and 5 of the alternate before and 4 after, the
    // entries are 2 and 1. A count that did not fall adds none.
    if (const int32_t n = mainBefore - countOf(inventory, main); n > 0)
      taken->push(rt::Dynamic(rt::make<item::ItemCt>(main, n)));
    if (const int32_t n = otherBefore - countOf(inventory, other); n > 0)
      taken->push(rt::Dynamic(rt::make<item::ItemCt>(other, n)));
  }
  // Moved out before the call, so that it can run only once. It runs after the payment, when
  // `taken` is complete.
  rt::Ref<rt::Function> run = std::move(onAccept);
  onAccept = nullptr;
  if (run) run->call(rt::Args());
  // Keeps the opener's close action from running after an accepted prompt when the flag asks for
  // that.
  if (acceptCancelClose) onClose = nullptr;
  close();
  return true;
}

// Also serves the second button when no remove action is set: then no callback runs here. Unlike
// cancel, it leaves onClose set when it calls close.
void BuildPrompt::remove() {
  rt::Ref<BuildPrompt> hold(this);
  if (answered) return;
  answered = true;
  rt::Ref<rt::Function> run = std::move(onRemove);
  onRemove = nullptr;
  onAccept = nullptr;
  if (run) run->call(rt::Args());
  close();
}

void BuildPrompt::cancel() {
  rt::Ref<BuildPrompt> hold(this);
  if (answered) return;
  answered = true;
  onAccept = nullptr;
  onRemove = nullptr;
  // Left without accepting: the opener's close action runs now rather than
  // after the window has slid away.
  rt::Ref<rt::Function> run = std::move(onClose);
  // Cleared so that close does not find the same action and run it a second time.
  onClose = nullptr;
  if (run) run->call(rt::Args());
  close();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::BuildPrompt, "com.tamsinvoll.mining.ui.BuildPrompt", controls::ClickableWindow)
void mining::ui::BuildPrompt::__reflect(rt::ClassBuilder<BuildPrompt>& b) {
  using C = BuildPrompt;
  // The last three arguments, onRemove, yes and no, may be left out. The field reqs is registered
  // as "requires", which is a keyword since C++20.
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Dynamic, rt::Dynamic, rt::Dynamic,
         rt::Ref<rt::Function>, rt::Ref<rt::Function>, rt::Dynamic, rt::Dynamic>(
       rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("text", &C::text)
      .field("name", &C::name)
      .field("label", &C::label)
      .field("player", &C::player)
      .field("inventory", &C::inventory)
      .field("requires", &C::reqs)
      .field("onAccept", &C::onAccept)
      .field("onRemove", &C::onRemove)
      .field("acceptCancelClose", &C::acceptCancelClose)
      .field("taken", &C::taken)
      .field("answered", &C::answered)
      .staticField("opened", &C::opened)
      .method("addReqs", &C::addReqs)
      .method("getNo", &C::getNo)
      .method("accept", &C::accept)
      .method("canBuild", &C::canBuild)
      .method("remove", &C::remove)
      .method("cancel", &C::cancel);
}
