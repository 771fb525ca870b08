#include "mining/ui/DismantlePrompt.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/MultiItemPopup.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<DismantlePrompt>>> DismantlePrompt::opened;

namespace {
// Message boxes over the game's windows go on this layer.
constexpr int32_t kMessageLayer = 3;
}  // namespace

DismantlePrompt::DismantlePrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& container,
                                 const rt::Ref<rt::Object>& player, const rt::Dynamic& name,
                                 const rt::Dynamic& inventory, const rt::Dynamic& reqs,
                                 const rt::Ref<rt::Function>& onAccept)
    : text(text),
      container(container),
      player(player),
      name(name),
      inventory(inventory),
      reqs(reqs),
      onAccept(onAccept),
      returned(rt::make<rt::DynArray>()) {
  if (opened) opened->push(rt::Ref<DismantlePrompt>(this));
}

void DismantlePrompt::accept() {
  if (!confirmText) {
    doAccept();
    return;
  }
  rt::WeakRef<DismantlePrompt> self(rt::Ref<DismantlePrompt>(this));
  question = rt::make<Prompt>(container, confirmText, rt::fn([self]() {
                                if (rt::Ref<DismantlePrompt> p = self.lock()) {
                                  p->question = nullptr;
                                  p->doAccept();
                                }
                              }),
                              rt::fn([self]() {
                                if (rt::Ref<DismantlePrompt> p = self.lock()) p->question = nullptr;
                              }));
  if (auto c = rt::as<orvexfl::ContainerSprite>(container)) c->addDisplay(question, kMessageLayer);
}

void DismantlePrompt::doAccept() {
  rt::Ref<rt::Function> run = onAccept;
  onAccept = nullptr;
  if (!run) return;  // accepted once already
  if (isValid && !isValid->call(rt::Args()).toBool()) {
    close();
    return;
  }
  static const rt::String kItem("item");
  rt::Ref<item::BaseInventory> inv = inventory.as<item::BaseInventory>();
  rt::Ref<rt::ArrayBase> list = reqs.as<rt::ArrayBase>();
  for (int32_t i = 0; inv && list && i < list->length(); ++i) {
    rt::Ref<npc::Requirement> r = list->getDyn(i).as<npc::Requirement>();
    if (!r || !(r->type == kItem) || r->keepsItems() || r->count <= 0) continue;
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(r->id);
    if (!info) continue;
    inv->addItems(info, r->count);
    returned->push(rt::Dynamic(rt::make<item::ItemCt>(info, r->count)));
  }
  if (returned->length() > 0) MultiItemPopup::show(rt::Dynamic(returned), returned->length());
  run->call(rt::Args());
  close();
}

void DismantlePrompt::cancel() {
  onAccept = nullptr;
  close();
}

void DismantlePrompt::close() {
  if (question) {
    rt::Ref<Prompt> q = question;
    question = nullptr;
    orvexfl::OrvexFL::remove(q);
  }
  rt::Ref<DismantlePrompt> keep(this);
  orvexfl::OrvexFL::remove(keep);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::DismantlePrompt, "com.tamsinvoll.mining.ui.DismantlePrompt", platform::display::Sprite)
void mining::ui::DismantlePrompt::__reflect(rt::ClassBuilder<DismantlePrompt>& b) {
  using C = DismantlePrompt;
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Dynamic, rt::Dynamic, rt::Dynamic,
         rt::Ref<rt::Function>>()
      .field("text", &C::text)
      .field("container", &C::container)
      .field("player", &C::player)
      .field("name", &C::name)
      .field("inventory", &C::inventory)
      .field("reqs", &C::reqs)
      .field("onAccept", &C::onAccept)
      .field("confirmText", &C::confirmText)
      .field("isValid", &C::isValid)
      .field("returned", &C::returned)
      .field("question", &C::question)
      .staticField("opened", &C::opened)
      .method("accept", &C::accept)
      .method("doAccept", &C::doAccept)
      .method("cancel", &C::cancel)
      .method("close", &C::close);
}
