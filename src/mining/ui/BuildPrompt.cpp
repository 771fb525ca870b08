#include "mining/ui/BuildPrompt.hpp"

#include "mining/item/Action.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<BuildPrompt>>> BuildPrompt::opened;

namespace {

// The requirements of the prompt, in order (entries that are none skipped).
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

}  // namespace

BuildPrompt::BuildPrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& container,
                         const rt::Ref<rt::Object>& player, const rt::Dynamic& name, const rt::Dynamic&,
                         const rt::Dynamic& inventory, const rt::Dynamic& reqs, const rt::Ref<rt::Function>& onAccept,
                         const rt::Dynamic&, const rt::Dynamic& label, const rt::Dynamic&)
    : text(text),
      container(container),
      player(player),
      name(name),
      inventory(inventory),
      reqs(reqs),
      onAccept(onAccept),
      label(label),
      taken(rt::make<rt::DynArray>()) {
  if (opened) opened->push(rt::Ref<BuildPrompt>(this));
}

bool BuildPrompt::canAccept() {
  rt::Ref<item::BaseInventory> inv = inventory.as<item::BaseInventory>();
  for (const auto& r : listed(reqs))
    if (!r->isMet(player, inv)) return false;
  return true;
}

bool BuildPrompt::accept() {
  if (answered) return false;  // a prompt is paid and answered once
  if (!canAccept()) {
    item::Action::showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), rt::String("ingredients"))));
    return false;
  }
  static const rt::String kItem("item");
  rt::Ref<item::BaseInventory> inv = inventory.as<item::BaseInventory>();
  if (!taken) taken = rt::make<rt::DynArray>();
  for (const auto& r : listed(reqs)) {
    if (!(r->type == kItem) || r->keepsItems() || !inv) {
      r->useResources(inv);
      continue;
    }
    // What the requirement took, its alternate included, measured on the
    // inventory itself.
    rt::Ref<item::ItemInfo> main = item::ItemInfo::_get(r->id);
    rt::Ref<item::ItemInfo> other = r->alternate.isNull() ? nullptr : item::ItemInfo::_get(r->alternate);
    if (other.get() == main.get()) other = nullptr;
    const int32_t mainBefore = countOf(inv, main), otherBefore = countOf(inv, other);
    r->useResources(inv);
    if (const int32_t n = mainBefore - countOf(inv, main); n > 0) taken->push(rt::Dynamic(rt::make<item::ItemCt>(main, n)));
    if (const int32_t n = otherBefore - countOf(inv, other); n > 0)
      taken->push(rt::Dynamic(rt::make<item::ItemCt>(other, n)));
  }
  answered = true;
  close();
  rt::Ref<rt::Function> run = onAccept;
  onAccept = nullptr;
  onCancel = nullptr;
  if (run) run->call(rt::Args());
  return true;
}

void BuildPrompt::cancel() {
  if (answered) return;
  answered = true;
  close();
  rt::Ref<rt::Function> run = onCancel;
  onCancel = nullptr;
  onAccept = nullptr;
  if (run) run->call(rt::Args());
}

void BuildPrompt::remove() {
  if (answered) return;
  answered = true;
  close();
  rt::Ref<rt::Function> run = onRemove;
  onRemove = nullptr;
  onCancel = nullptr;
  onAccept = nullptr;
  if (run) run->call(rt::Args());
}

void BuildPrompt::confirm() {
  close();
  if (onAccept) onAccept->call(rt::Args());
}

void BuildPrompt::close() {
  rt::Ref<BuildPrompt> keep(this);
  orvexfl::OrvexFL::remove(keep);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::BuildPrompt, "com.tamsinvoll.mining.ui.BuildPrompt", platform::display::Sprite)
void mining::ui::BuildPrompt::__reflect(rt::ClassBuilder<BuildPrompt>& b) {
  using C = BuildPrompt;
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic,
         rt::Ref<rt::Function>, rt::Dynamic, rt::Dynamic, rt::Dynamic>(
       rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
       rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("text", &C::text)
      .field("container", &C::container)
      .field("player", &C::player)
      .field("name", &C::name)
      .field("inventory", &C::inventory)
      .field("reqs", &C::reqs)
      .field("onAccept", &C::onAccept)
      .field("label", &C::label)
      .field("onCancel", &C::onCancel)
      .field("onRemove", &C::onRemove)
      .field("taken", &C::taken)
      .field("answered", &C::answered)
      .staticField("opened", &C::opened)
      .method("canAccept", &C::canAccept)
      .method("accept", &C::accept)
      .method("cancel", &C::cancel)
      .method("remove", &C::remove)
      .method("confirm", &C::confirm)
      .method("close", &C::close);
}
