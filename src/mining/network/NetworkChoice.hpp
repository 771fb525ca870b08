#pragma once
// The choice list a shown-to-all scene opens in a multiplayer game, made
// from the same arguments as an event script's choice list, and the rule that
// makes every game's window of one question end with the same answer.
//
// A window is named by its `scene` and `show` (its pair key is scene + ";" +
// show, unescaped); a choice by its option id, "<null>" standing for none (the
// window closed without a pick). `selectedChoice` is null while the window
// waits, then the choice being settled, "<complete>" once applied.
//
//   makeSelection(choice)  the local player chose (null: none): a joined game
//                          sends a NetworkChoiceEvent to the host and waits;
//                          otherwise the choice is applied at once as this
//                          player's own action, and a host settles the pair
//                          with it and forwards the event to every joined game.
//   makeChoice(s, sh, c)   (static) a choice arrived from another game. On the
//                          host it is refused (false) while the pair is settled;
//                          accepted, it settles the pair (and its time is kept
//                          in `lastChoice`, NetworkClock). The open window of
//                          the pair selects it; without one it is queued for
//                          the pair's next window (oldest first, one per
//                          opening). A joined game's window already showing
//                          another player's choice takes no second one.
//   acceptChoice(c)        (static) the host accepted this game's own choice:
//                          the open window applies it as this player's action.
//   selectChoice(c)        shows another player's choice, then applies it 60
//                          frames later (not as this player's action).
//   setChoice(c, own)      applies a settled choice: runs the option's function
//                          (none for null) and closes the window.
//
// The host keeps one settled choice per pair, from the first choice it takes
// (its own player's or one accepted from a joined game) until the host opens
// its next window of that pair with nothing queued; a choice refused for a
// settled pair is answered with the pair's winner (`winner`). A refusal
// always has a winner to answer with, so no chooser waits for an answer that
// never comes; two questions in different scenes never block each other, and
// a choice that comes late cannot undo the one every other game already
// follows.
//
// The window: a pick of a row that has an action, or a close without one
// (Escape, the close button: no option), goes to makeSelection; from then
// on the window takes no pick and no close until its choice is applied
// (`blocked`, and the input blocker `__modal` over it takes the controller's
// input meanwhile). A shown choice is highlighted on its row for the 60 frames
// before it is applied. Applied, the option runs after the window has
// closed, with the interpreter's and the touch adapter's local-action flag
// set only on the game whose player's choice won (`actionKey`).
//
// Made for an interpreter (the scene's), the window takes `scene` and
// `show` from the interpreter's show: the scene id and the show id.
//
// A session that ends while this game waits for the host's answer settles
// the waiting window with its own pick at once (`reset`), as the plain
// choice window would: no window stays blocked. Every window made is
// appended to `created` while a test has set it.

#include "mining/ui/Choice.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::npc {
class NPCEventHandler;
}

namespace mining::network {

class NetworkChoice : public ui::Choice {
 public:
  RT_CLASS(NetworkChoice)

  static constexpr const char* NO_CHOICE = "<null>";
  static constexpr const char* COMPLETE = "<complete>";
  // Frames a shown choice stays highlighted before it is applied.
  static constexpr int32_t SHOW_FRAMES = 60;

  NetworkChoice(const rt::Ref<rt::Object>& container, const rt::String& section, const rt::Ref<rt::DynArray>& ids,
                const rt::Ref<rt::DynArray>& functions, double width = 80, bool dark = true, bool closeable = true,
                double xAlign = 0.5, double yAlign = 0.5, int32_t columns = 1, bool autoSelect = true);
  // The same for the interpreter `handler` (a scene's): `scene` and `show`
  // come from its show, and an applied option runs under its flag.
  NetworkChoice(const rt::Ref<rt::Object>& container, const rt::Ref<npc::NPCEventHandler>& handler,
                const rt::String& section, const rt::Ref<rt::DynArray>& ids, const rt::Ref<rt::DynArray>& functions,
                double width = 80, bool dark = true, bool closeable = true, double xAlign = 0.5, double yAlign = 0.5,
                int32_t columns = 1, bool autoSelect = true);

  // The interpreter that asked, or null (held weakly: it holds the show).
  rt::Ref<npc::NPCEventHandler> get_handler() const;

  rt::String scene;
  rt::String show;
  rt::String selectedChoice;
  // The option ids, in row order, as strings.
  rt::Ref<rt::Array<rt::String>> options;
  // While a choice is being settled the window takes no pick and no close.
  bool blocked = false;
  // Another player's choice is being shown (or a choice was applied): no
  // second one is taken.
  bool settling = false;
  // The local-action value the applied option runs under.
  bool actionKey = false;
  // Over the window while a choice is being settled: the controller's input
  // goes to it, so the window takes none (no pick, no move, no close).
  rt::Ref<orvexfl::transition::Modal> __modal;
  // The wait of a shown choice before it is applied, or null.
  rt::Ref<orvexfl::InvokeLater> __pending;

  // The open shared choice window, or null.
  static rt::Ref<NetworkChoice> current_choice;
  // Host: the clock time of the last choice accepted per pair key (kept for
  // the record; only a settled pair refuses).
  static rt::Ref<rt::StringMap<double>> lastChoice;
  // Host: the winning choice of each settled pair.
  static rt::Ref<rt::StringMap<rt::String>> settled;
  // Choices waiting for their pair's window, oldest first; null until used.
  static rt::Ref<rt::StringMap<rt::Ref<rt::Array<rt::String>>>> choices;
  // The windows made, oldest first, while set (null: not recorded).
  static rt::Ref<rt::Array<rt::Ref<NetworkChoice>>> created;

  static rt::String pairKey(const rt::String& scene, const rt::String& show);
  static bool makeChoice(const rt::String& scene, const rt::String& show, const rt::String& choice);
  static void acceptChoice(const rt::String& choice);
  // Takes the oldest waiting choice of the pair, or null.
  static rt::String getChoice(const rt::String& scene, const rt::String& show);
  // Host: the choice the pair is settled with, or null.
  static rt::String winner(const rt::String& scene, const rt::String& show);
  // Forgets queued choices, settled pairs and their times (a session starts
  // or ends); a window still waiting for the host's answer applies its own
  // pick at once.
  static void reset();

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void onSelect(const rt::Dynamic& id) override;
  void close() override;
  void makeSelection(const rt::String& choice);
  void selectChoice(const rt::String& choice);
  void setChoice(const rt::String& choice, bool own);

 private:
  static void settle(const rt::String& key, const rt::String& choice, double now);
  bool showing(const rt::String& scene, const rt::String& show) const {
    return this->scene == scene && this->show == show;
  }
  // Sent to the host and not answered yet.
  bool waiting() const;
  void block();
  void unblock();
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::network
