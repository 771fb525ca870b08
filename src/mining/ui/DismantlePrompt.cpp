/*
 * Asks for confirmation and, once accepted, puts a rounded share of the required items back into
 * the inventory. Control runs from accept, through a second question when confirmText is set, to
 * doAccept, which refunds, reports the refund, runs onAccept and closes. The answered flag lets
 * doAccept take effect once, and returned lists what has been handed out, so that a refused refund
 * can be undone. Both the drawn requirements and the refund use the same percent, limited to the
 * range 0 to 1.
 */
#include "mining/ui/DismantlePrompt.hpp"

#include <cmath>

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/QuestInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/MultiItemPopup.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"

namespace mining::ui {

// Separate from BuildPrompt::opened, which this name hides; the base's list has to be written with
// its class name.
rt::Ref<rt::Array<rt::Ref<DismantlePrompt>>> DismantlePrompt::opened;

namespace {
// Message boxes over the game's windows go on this layer.
constexpr int32_t kMessageLayer = 3;

// A share is at most everything: more would hand out items nobody paid for.
double share(double percent) {
  // Written as a negated test so that NaN also gives 0. Thus -0.5 gives 0, 0.75 stays and 1.5
  // becomes 1.
  if (!(percent > 0)) return 0;
  return percent > 1 ? 1 : percent;
}
}  // namespace

// The share is computed twice because the base is constructed, layout included, before the percent
// member gets its value.
DismantlePrompt::DismantlePrompt(const rt::Dynamic& text, const rt::Ref<rt::Object>& parent,
                                 const rt::Ref<rt::Object>& player, const rt::Dynamic& name,
                                 const rt::Dynamic& inventory, const rt::Dynamic& requires_,
                                 const rt::Ref<rt::Function>& onAccept, double percent)
    : BuildPrompt(layout(text, name, player, nullptr, requires_, share(percent)), text, parent, player, name, inventory,
                  requires_, onAccept, nullptr,
                  rt::Dynamic(orvex::common::Lang::getText(rt::String("common"), rt::String("yes"))),
                  orvex::common::Lang::getText(rt::String("common"), rt::String("no"))),
      percent(share(percent)),
      returned(rt::make<rt::DynArray>()) {
  clickables->moveSelection(1, 0);
  clickables->moveSelection(1, 0);
  // Recorded as a dismantle prompt only.
  if (BuildPrompt::opened && BuildPrompt::opened->length() > 0 &&
      BuildPrompt::opened->get(BuildPrompt::opened->length() - 1).get() == this)
    BuildPrompt::opened->resize(BuildPrompt::opened->length() - 1);
  // While the list is null the prompt is simply not recorded.
  if (opened) opened->push(rt::Ref<DismantlePrompt>(this));
}

double DismantlePrompt::addReqs(const rt::Ref<platform::display::Sprite>& sprite, const rt::Ref<rt::Object>& who,
                                double x, double y, double width) {
  return ui::QuestInfo::addRequirements(sprite, who, nullptr, reqs.as<rt::ArrayBase>(), x, y, width, percent);
}

rt::Ref<orvex::common::mutables::Mutable> DismantlePrompt::getNo() {
  return orvex::common::Lang::getText(rt::String("common"), rt::String("no"));
}

// Returns true only when doAccept ran directly, even if that ended without a refund. False means
// the prompt was already answered or the second question now decides.
bool DismantlePrompt::accept() {
  if (answered) return false;
  if (!confirmText) {
    doAccept();
    return true;
  }
  if (question) return false;  // already asking
  // The prompt holds the question and the question holds these callbacks, so a strong reference
  // here would form a cycle that keeps both alive.
  rt::WeakRef<DismantlePrompt> self(rt::Ref<DismantlePrompt>(this));
  rt::Ref<orvexfl::ContainerSprite> top =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  question = rt::make<Prompt>(rt::Ref<rt::Object>(top), confirmText, rt::fn([self]() {
                                if (rt::Ref<DismantlePrompt> p = self.lock()) {
                                  // Cleared before doAccept, because doAccept ends in close, which
                                  // would otherwise close the question from inside its own
                                  // callback.
                                  p->question = nullptr;
                                  p->doAccept();
                                }
                              }),
                              rt::fn([self]() {
                                // Declining leaves the prompt unanswered, and with question
                                // cleared a later accept can ask again.
                                if (rt::Ref<DismantlePrompt> p = self.lock()) p->question = nullptr;
                              }));
  if (top) top->addDisplay(question, kMessageLayer);
  return false;
}

void DismantlePrompt::doAccept() {
  // Keeps the prompt alive to the end of the method, even if a callback or close drops the last
  // other reference.
  rt::Ref<DismantlePrompt> hold(this);
  if (answered) return;  // given back once
  answered = true;
  // Taken out of the member up front. The early returns below drop it uncalled, so onAccept runs
  // only after a completed refund.
  rt::Ref<rt::Function> run = std::move(onAccept);
  onAccept = nullptr;
  // Checked now rather than when the prompt opened, as things may have changed while it or its
  // question was waiting.
  if (isValid && !isValid->call(rt::Args()).toBool()) {
    close();
    return;
  }
  static const rt::String kItem("item"), kItemSound("item");
  rt::Ref<rt::ArrayBase> list = reqs.as<rt::ArrayBase>();
  for (int32_t i = 0; list && i < list->length(); ++i) {
    rt::Ref<npc::Requirement> r = list->getDyn(i).as<npc::Requirement>();
    if (!r || !(r->type == kItem) || r->keepsItems()) continue;
    // Rounds halves up: 3 items at 0.5 give floor(1.5 + 0.5) = 2, and 1 item at 0.25 gives 0 and
    // is skipped.
    const int32_t amount = static_cast<int32_t>(std::floor(static_cast<double>(r->count) * percent + 0.5));
    if (amount <= 0) continue;
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(r->id);
    if (!info) continue;
    if (!inventory) continue;
    if (!inventory->addItems(info, amount)) {
      // The inventory refuses part of the refund: what it took goes back
      // out and the structure stays, so nothing is lost.
      for (int32_t j = 0; j < returned->length(); ++j)
        if (rt::Ref<item::ItemCt> given = returned->getDyn(j).as<item::ItemCt>())
          inventory->addItems(given->item, -given->count);
      // Emptied so that the list does not name items that were taken back. The prompt stays
      // answered, so trying again needs a new one.
      returned = rt::make<rt::DynArray>();
      orvexfl::adv::sound::Sound::play(rt::String("warning"));
      close();
      return;
    }
    // Recorded only after the inventory accepted the items: if the third refund is refused, the
    // loop above removes exactly the first two.
    returned->push(rt::Dynamic(rt::make<item::ItemCt>(info, amount)));
  }
  if (returned->length() > 0) MultiItemPopup::show(rt::Dynamic(returned), returned->length());
  orvexfl::adv::sound::Sound::play(kItemSound);
  if (run) run->call(rt::Args());
  close();
}

// Takes an open question down along with the prompt. The member is cleared first, so a call back
// into close during q->close() finds no question to close again.
void DismantlePrompt::close() {
  if (question) {
    rt::Ref<Prompt> q = question;
    question = nullptr;
    q->close();
  }
  BuildPrompt::close();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::DismantlePrompt, "com.tamsinvoll.mining.ui.DismantlePrompt", mining::ui::BuildPrompt)
void mining::ui::DismantlePrompt::__reflect(rt::ClassBuilder<DismantlePrompt>& b) {
  using C = DismantlePrompt;
  // Scripts may leave out the share, which then is DEFAULT_PERCENT, and they reach confirmText
  // under the name "confirm".
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Dynamic, rt::Dynamic, rt::Dynamic,
         rt::Ref<rt::Function>, double>(rt::opt(DismantlePrompt::DEFAULT_PERCENT))
      .field("percent", &C::percent)
      .field("confirm", &C::confirmText)
      .field("isValid", &C::isValid)
      .field("returned", &C::returned)
      .field("question", &C::question)
      .staticField("opened", &C::opened)
      .method("addReqs", &C::addReqs)
      .method("getNo", &C::getNo)
      .method("accept", &C::accept)
      .method("doAccept", &C::doAccept)
      .method("close", &C::close);
}
