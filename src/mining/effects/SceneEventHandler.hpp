#pragma once
// The script of one show: the game's event-script interpreter with the
// commands that build the show's picture ("layer", "container", "text",
// "removeLayer", "removeAll", "animate"), "show"/"hide" of a named layer
// at once, and four changes so that windows work on top of a full-screen
// scene: windows go to layer 3, dialogue boxes never darken the scene, a
// shown-to-all scene's choices are shared in a multiplayer game, and
// "play" always waits for its animation.
//
// The script's commands act for this machine's own player (the local
// player), whichever player the show was started for. `this` is the show;
// layers, containers and texts are kept in the variables under their names.
// When the show has left the stage the next command ends the script without
// its completion.

#include "mining/effects/Show.hpp"
#include "mining/npc/NPCEventHandler.hpp"

namespace mining::effects {

class SceneEventHandler : public npc::NPCEventHandler {
 public:
  RT_CLASS(SceneEventHandler)

  SceneEventHandler(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Object>& player, const rt::Ref<Show>& show,
                    bool showToAll, const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars);
  explicit SceneEventHandler(rt::EmptyTag t) : NPCEventHandler(t) {}

  rt::Ref<Show> show;
  bool showToAll = false;

  rt::Ref<rt::Object> showDialogue(const rt::Xml& x, bool modal = true) override;
  rt::Ref<rt::Object> createChoice(const rt::Ref<rt::Object>& container, const rt::String& section,
                                   const rt::Ref<rt::DynArray>& labels, const rt::Ref<rt::DynArray>& callbacks,
                                   double width = 80, bool darken = true, bool closeable = true, double xalign = 0.5,
                                   double yalign = 0.5, int32_t cols = 1, bool autoselect = true) override;
  int32_t getWindowLayer() override { return 3; }
  // A "paused" event runs at once with the scene's commands (for the local
  // player, while the show is on the stage); the calling script goes on.
  void invoke(const rt::Ref<orvexfl::IXml>& section, const rt::Ref<rt::Object>& player,
              const rt::Ref<rt::DynStringMap>& vars) override;
  bool _handleNode(const rt::Xml& x) override;

 private:
  // The dispatch of _handleNode (whose failures are reported there).
  bool sceneCommand(const rt::Xml& x);
  bool layerCommand(const rt::Xml& x);
  bool containerCommand(const rt::Xml& x);
  bool textCommand(const rt::Xml& x);
  bool removeLayerCommand(const rt::Xml& x);
  bool removeAllCommand(const rt::Xml& x);
  bool showHideCommand(const rt::Xml& x, bool shown);
  bool animateCommand(const rt::Xml& x);
  bool teleportCommand(const rt::Xml& x);
};

}  // namespace mining::effects
