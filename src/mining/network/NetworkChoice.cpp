/*
 * Puts one question to all games of a session and applies a single answer in each. A pick passes
 * through `makeSelection`: a joined game sends it and waits behind a modal, while a host or a lone
 * game applies it at once. Answers come in through `makeChoice`, which shows the winning row for a
 * while or queues the answer until the window opens, or through `acceptChoice`, which applies it
 * directly. Both paths end in `setChoice`, which closes the window. `selectedChoice` carries the
 * state: null while open, then the pick, then COMPLETE.
 */
#include "mining/network/NetworkChoice.hpp"

#include "controls/Clickable.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/effects/SceneEventHandler.hpp"
#include "mining/effects/Show.hpp"
#include "mining/network/event/NetworkChoiceEvent.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

// Set by `init` and cleared by `destroy`, so it names the window initialised last while that one
// lives.
rt::Ref<NetworkChoice> NetworkChoice::current_choice;
rt::Ref<rt::StringMap<double>> NetworkChoice::lastChoice;
// The decided option for each pair key. An entry makes a host refuse further choices until the
// same question is opened again.
rt::Ref<rt::StringMap<rt::String>> NetworkChoice::settled;
// Answers that found no window open for their pair, oldest first, under the pair key.
rt::Ref<rt::StringMap<rt::Ref<rt::Array<rt::String>>>> NetworkChoice::choices;
rt::Ref<rt::Array<rt::Ref<NetworkChoice>>> NetworkChoice::created;

NetworkChoice::NetworkChoice(const rt::Ref<rt::Object>& container, const rt::String& section,
                             const rt::Ref<rt::DynArray>& ids, const rt::Ref<rt::DynArray>& functions, double width,
                             bool dark, bool closeable, double xAlign, double yAlign, int32_t columns, bool autoSelect)
    : Choice(container, section, ids, functions, width, dark, closeable, xAlign, yAlign, columns, autoSelect) {
  // Kept in the order of `ids`, a null id included, because `selectChoice` uses an option's index
  // here as its row in the window.
  options = rt::make<rt::Array<rt::String>>();
  for (int32_t i = 0; ids && i < ids->length(); ++i) options->push(ids->get(i).toStringOrNull());
  if (created) created->push(rt::Ref<NetworkChoice>(this));
}

// Takes the pair that identifies the question from the handler's running show. With another kind
// of handler, or no show, `scene` and `show` keep their initial values.
NetworkChoice::NetworkChoice(const rt::Ref<rt::Object>& container, const rt::Ref<npc::NPCEventHandler>& handler,
                             const rt::String& section, const rt::Ref<rt::DynArray>& ids,
                             const rt::Ref<rt::DynArray>& functions, double width, bool dark, bool closeable,
                             double xAlign, double yAlign, int32_t columns, bool autoSelect)
    : NetworkChoice(container, section, ids, functions, width, dark, closeable, xAlign, yAlign, columns, autoSelect) {
  handler_ = rt::Ref<rt::Object>(handler);
  if (auto scenes = rt::as<effects::SceneEventHandler>(handler); scenes && scenes->show) {
    show = scenes->show->id;
    if (scenes->show->scene) scene = scenes->show->scene->id;
  }
}

// The handler is not kept alive by the window, so this gives null once it is gone or was never
// set.
rt::Ref<npc::NPCEventHandler> NetworkChoice::get_handler() const {
  return rt::as<npc::NPCEventHandler>(handler_.lock());
}

void NetworkChoice::block() {
  blocked = true;
  // One modal serves repeated calls: a joined game's pick blocks in `makeSelection` and again when
  // the answer reaches `selectChoice`.
  if (!__modal) __modal = rt::make<orvexfl::transition::Modal>(rt::Ref<platform::display::DisplayObject>(this), nullptr);
}

void NetworkChoice::unblock() {
  blocked = false;
  // Moved out before the kill, so a nested call finds no modal to kill a second time.
  if (rt::Ref<orvexfl::transition::Modal> m = std::move(__modal)) m->kill(nullptr);
}

// True from the pick until its answer arrives. Picking nothing counts too, since it is stored as
// NO_CHOICE rather than null.
bool NetworkChoice::waiting() const {
  return !selectedChoice.isNull() && selectedChoice != rt::String(COMPLETE) && !settling;
}

// Scene "a" and show "b" give "a;b", the key shared by all the maps here.
rt::String NetworkChoice::pairKey(const rt::String& scene, const rt::String& show) {
  return scene + rt::String(";") + show;
}

// The maps are made on demand because `reset` drops them.
void NetworkChoice::settle(const rt::String& key, const rt::String& choice, double now) {
  if (!lastChoice) lastChoice = rt::make<rt::StringMap<double>>();
  if (!settled) settled = rt::make<rt::StringMap<rt::String>>();
  lastChoice->set(key, now);
  settled->set(key, choice);
}

// Returns false only on a host whose pair is already settled. For example, "a" arriving for an
// open question is settled and shown or queued; a later "b" is refused and `winner` still gives
// "a".
bool NetworkChoice::makeChoice(const rt::String& scene, const rt::String& show, const rt::String& choice) {
  const rt::String key = pairKey(scene, show);
  rt::Ref<NetworkChoice> open = current_choice;
  const bool windowOpen = open && open->showing(scene, show);
  if (Server::instance) {
    // Only a settled question refuses: the refused chooser is then answered
    // with the winner and its window settles like every other.
    if (settled && settled->exists(key)) return false;
    settle(key, choice, orvex::network::NetworkClock::now());
  } else if (windowOpen && open->settling) {
    // The host's answer to a refused choice repeats the winner this window
    // is already showing.
    return true;
  }
  // From here host and joined game act alike: a window showing this pair presents the answer,
  // otherwise it waits in the queue for `init`.
  if (windowOpen) {
    open->selectChoice(choice);
    return true;
  }
  if (!choices) choices = rt::make<rt::StringMap<rt::Ref<rt::Array<rt::String>>>>();
  rt::Ref<rt::Array<rt::String>> queue = choices->get(key);
  if (!queue) {
    queue = rt::make<rt::Array<rt::String>>();
    choices->set(key, queue);
  }
  queue->push(choice);
  return true;
}

void NetworkChoice::acceptChoice(const rt::String& choice) {
  rt::Ref<NetworkChoice> open = current_choice;
  // `setChoice` marks the window as settling, so a repeated answer cannot apply the option twice.
  if (!open || open->settling) return;
  // NO_CHOICE turns back into null, which `setChoice` takes as closing without running an option.
  open->setChoice(choice == rt::String(NO_CHOICE) ? rt::String() : choice, true);
}

// Takes the answer out of the queue. With "a" and "b" queued, three calls give "a", "b" and null.
rt::String NetworkChoice::getChoice(const rt::String& scene, const rt::String& show) {
  if (!choices) return rt::String();
  rt::Ref<rt::Array<rt::String>> queue = choices->get(pairKey(scene, show));
  if (!queue || queue->length() == 0) return rt::String();
  rt::String oldest = queue->get(0);
  queue->items().erase(queue->items().begin());
  return oldest;
}

// Only looks, removing nothing. Null means the pair is undecided, while NO_CHOICE means it was
// decided for no option.
rt::String NetworkChoice::winner(const rt::String& scene, const rt::String& show) {
  const rt::String key = pairKey(scene, show);
  return settled && settled->exists(key) ? settled->get(key) : rt::String();
}

void NetworkChoice::reset() {
  // Without a session no answer will come: a waiting window applies its own
  // pick, as the plain choice window would have at once.
  if (rt::Ref<NetworkChoice> open = current_choice; open && open->waiting()) {
    const rt::String own = open->selectedChoice;
    open->setChoice(own == rt::String(NO_CHOICE) ? rt::String() : own, true);
  }
  choices = nullptr;
  lastChoice = nullptr;
  settled = nullptr;
}

void NetworkChoice::init(const rt::Ref<rt::Event>& event) {
  Choice::init(event);
  current_choice = rt::Ref<NetworkChoice>(this);
  // A window that already has a pick must not use up an answer queued for its pair.
  if (!selectedChoice.isNull()) return;
  // A queued answer is shown at once, and the return below then leaves the settled entry in place.
  // On a host that entry is what keeps a second choice from replacing the queued one.
  const rt::String queued = getChoice(scene, show);
  if (!queued.isNull()) {
    selectChoice(queued);
    return;
  }
  // The host opens the question of this pair afresh: the next choice decides.
  if (Server::instance && settled) settled->remove(pairKey(scene, show));
}

void NetworkChoice::onSelect(const rt::Dynamic& id) {
  // Only the first pick counts. An id without a function in the map is ignored too, leaving the
  // question open.
  if (!selectedChoice.isNull() || !functionMap) return;
  const rt::String choice = id.toStringOrNull();
  if (!functionMap->get(choice).as<rt::Function>()) return;
  makeSelection(choice);
}

// Only the COMPLETE state reaches the base close. `setChoice` sets it before calling here, so a
// request to close earlier either makes a pick or does nothing.
void NetworkChoice::close() {
  if (selectedChoice.isNull()) {
    // Closing without a pick is the choice of no option.
    makeSelection(rt::String());
    return;
  }
  // While the choice is being settled the window stays.
  if (selectedChoice != rt::String(COMPLETE)) return;
  Choice::close();
}

void NetworkChoice::destroy(const rt::Ref<rt::Event>& event) {
  Choice::destroy(event);
  // Checked because a newer window may have taken the place already, and its entry must stay.
  if (current_choice.get() == this) current_choice = nullptr;
  // A delayed answer still running would otherwise call `setChoice` on a destroyed window.
  if (rt::Ref<orvexfl::InvokeLater> p = std::move(__pending)) p->destroy();
  unblock();
}

void NetworkChoice::makeSelection(const rt::String& choice) {
  block();
  // Null is reserved for "nothing picked yet", so a close without a pick needs a value of its own.
  selectedChoice = choice.isNull() ? rt::String(NO_CHOICE) : choice;
  // A joined game applies nothing itself: it returns with the window blocked and `waiting()` true
  // until an answer comes.
  if (rt::Ref<Client> client = Client::instance) {
    client->sendEvent(rt::Dynamic(rt::make<event::NetworkChoiceEvent>(scene, show, selectedChoice)));
    return;
  }
  rt::Ref<Server> server = Server::instance;
  // The host's own pick decides its pair as an accepted one would.
  if (server) settle(pairKey(scene, show), selectedChoice, orvex::network::NetworkClock::now());
  // Copied because `setChoice` overwrites `selectedChoice` with COMPLETE, and the event must carry
  // the real pick.
  const rt::String picked = selectedChoice;
  setChoice(choice, true);
  if (server) server->forwardEvent(rt::make<event::NetworkChoiceEvent>(scene, show, picked), rt::String());
}

// Presents the decided answer for SHOW_FRAMES before applying it. Setting `settling` ends the
// waiting state and makes `acceptChoice` ignore the window meanwhile.
void NetworkChoice::selectChoice(const rt::String& choice) {
  selectedChoice = choice;
  settling = true;
  block();
  const rt::String applied = choice == rt::String(NO_CHOICE) ? rt::String() : choice;
  // Every player sees which option was taken: its row is the one selected.
  if (clickables) {
    // Cleared first, so that no row stays marked when the answer is no option or an unknown id.
    clickables->setSelected(nullptr, 0, 0);
    // With options "a", "b", "c" and the answer "b" the row is 1, the sprite's second child. The
    // checks below skip a row without a child and a child that is not clickable.
    const int32_t row = applied.isNull() || !options ? -1 : options->indexOf(applied);
    if (row >= 0 && sprite && row < sprite->get_numChildren())
      if (rt::Ref<platform::display::DisplayObject> item = sprite->getChildAt(row);
          item && dynamic_cast<controls::Clickable*>(item.get()))
        clickables->setSelectedItem(item);
  }
  // A new answer restarts the delay, so one window has a single delayed call.
  if (__pending) __pending->destroy();
  __pending = rt::make<orvexfl::InvokeLater>(
      rt::make<rt::CapturedFunction>(std::initializer_list<rt::Dynamic>{rt::Dynamic(rt::Ref<NetworkChoice>(this)),
                                                                        rt::Dynamic(applied)},
                                     [](const rt::DynArray& c, rt::Args) {
                                       if (auto w = c.get(0).as<NetworkChoice>()) {
                                         // Emptied first, since `setChoice` destroys whatever is
                                         // pending and this call is the one now running.
                                         w->__pending = nullptr;
                                         w->setChoice(c.get(1).toStringOrNull(), false);
                                       }
                                       return rt::Dynamic();
                                     },
                                     true),
      SHOW_FRAMES, true);
}

// Final step of each answer; `own` says whether this game's player made the choice and is passed
// on to the handler. A null `choice` closes without selecting an option.
void NetworkChoice::setChoice(const rt::String& choice, bool own) {
  actionKey = own;
  if (rt::Ref<npc::NPCEventHandler> h = get_handler()) h->__is_action_key = own;
  unblock();
  settling = true;
  // Must come before the `close()` at the end, which would otherwise keep the window open.
  selectedChoice = rt::String(COMPLETE);
  if (rt::Ref<orvexfl::InvokeLater> p = std::move(__pending)) p->destroy();
  if (!choice.isNull()) {
    // The option is read back from `onClose` after this call, so it can be wrapped only now.
    Choice::onSelect(rt::Dynamic(choice));
    // The option runs after the close as this game's own action only when
    // this game's player chose it; elsewhere it replays without sending.
    if (rt::Ref<rt::Function> option = onClose) {
      onClose = rt::nativeFunction(
          [option, own](rt::Args) {
            // The flag is shared by the whole game, so its former value is put back by the
            // destructor, also when the option throws.
            const bool saved = orvexfl::TouchAdapter::__is_action_key;
            orvexfl::TouchAdapter::__is_action_key = own;
            struct Restore {
              bool v;
              ~Restore() { orvexfl::TouchAdapter::__is_action_key = v; }
            } restore{saved};
            option->call(rt::Args());
            return rt::Dynamic();
          },
          0);
    }
  }
  close();
}

namespace {

// "networkChoice": NetworkChoice(container, handler, section, ids, functions, width = 80, dark = true,
// closeable = true, xAlign = 0.5, yAlign = 0.5, columns = 1, autoSelect = true), the choice a show
// puts to every game of a session (the scene's event commands open it by name).
rt::Ref<platform::display::DisplayObject> openNetworkChoice(seam::WindowOpener::Args a) {
  auto at = [a](size_t i) -> const rt::Dynamic& { return seam::WindowOpener::arg(a, i); };
  // A missing argument and an explicit null both take the default, so a null sixth argument gives
  // a width of 80.
  auto given = [a](size_t i) { return i < a.size() && !a[i].isNull(); };
  return rt::make<NetworkChoice>(
      at(0).cast<rt::Object>(), at(1).cast<npc::NPCEventHandler>(), at(2).toStringOrNull(), at(3).cast<rt::DynArray>(),
      at(4).cast<rt::DynArray>(), given(5) ? at(5).toFloat() : 80.0, given(6) ? at(6).toBool() : true,
      given(7) ? at(7).toBool() : true, given(8) ? at(8).toFloat() : 0.5, given(9) ? at(9).toFloat() : 0.5,
      given(10) ? at(10).toInt() : 1, given(11) ? at(11).toBool() : true);
}

// Registers the opener during static initialisation. The comma expression discards the result of
// `add` and gives the constant its value; the second function tells whether an object is such a
// window.
const bool kNetworkChoiceOpens =
    (seam::WindowOpener::add("networkChoice", &openNetworkChoice,
                             [](const rt::Object* o) { return dynamic_cast<const NetworkChoice*>(o) != nullptr; }),
     true);

}  // namespace

}  // namespace mining::network

RT_REGISTER(mining::network::NetworkChoice, "com.tamsinvoll.mining.network.NetworkChoice", mining::ui::Choice)
void mining::network::NetworkChoice::__reflect(rt::ClassBuilder<NetworkChoice>& b) {
  using C = NetworkChoice;
  // Reflection builds the window without a handler, with the same defaults as `openNetworkChoice`;
  // `handler` has no setter and can only be read.
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::DynArray>, rt::Ref<rt::DynArray>, double, bool, bool, double,
         double, int32_t, bool>(rt::opt(80.0), rt::opt(true), rt::opt(true), rt::opt(0.5), rt::opt(0.5), rt::opt(1),
                                rt::opt(true))
      .field("scene", &C::scene)
      .field("show", &C::show)
      .field("selectedChoice", &C::selectedChoice)
      .field("options", &C::options)
      .field("blocked", &C::blocked)
      .field("settling", &C::settling)
      .field("actionKey", &C::actionKey)
      .field("__pending", &C::__pending)
      .field("__modal", &C::__modal)
      .property("handler", &C::get_handler, nullptr)
      .staticField("current_choice", &C::current_choice)
      .staticField("created", &C::created)
      .staticMethod("makeChoice", &C::makeChoice)
      .staticMethod("acceptChoice", &C::acceptChoice)
      .staticMethod("getChoice", &C::getChoice)
      .staticMethod("winner", &C::winner)
      .staticMethod("reset", &C::reset)
      .method("onSelect", &C::onSelect)
      .method("close", &C::close)
      .method("makeSelection", &C::makeSelection)
      .method("selectChoice", &C::selectChoice)
      .method("setChoice", &C::setChoice);
}
