/*
 * Runs a show's script one element at a time. `_handleNode` first checks that the show is still on
 * the stage, then `sceneCommand` picks the command by element name and leaves names it does not
 * know to the base interpreter. Layers, containers and texts become children of the show, and the
 * script variables keep them by name, which is how later commands find them again. A command
 * returns true when the run must not go straight on to the next element, and false when it may.
 */
#include "mining/effects/SceneEventHandler.hpp"

#include "lerp/LerpSprite.hpp"
#include "mining/Main.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/effects/Show.hpp"
#include "mining/effects/TalkLayer.hpp"
#include "mining/seam/Session.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/renderer/Color.hpp"
#include "orvexfl/ENode.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"

namespace mining::effects {

namespace {

const rt::String kName("name"), kId("id"), kIndex("index"), kPaused("paused"), kSceneEventHandlerIdle("idle"),
    kTalk("talk");

// The child elements of a view as the list a run walks, each with the view's path.
rt::Dynamic childrenOf(const rt::Ref<orvexfl::IXml>& xml) {
  // The constructor calls this for its base-class argument, so a null definition throws before any
  // part of the handler is set up.
  if (!xml) rt::throwNullReference();
  // A view with a path has its elements wrapped together with that path, because commands build
  // `XmlPath` views for layers and texts from it. Other views give their plain elements.
  if (auto p = rt::as<orvexfl::XmlPath>(xml))
    if (p->xml) return rt::Dynamic(rt::make<orvexfl::ENode>(rt::Dynamic(p->xml->elements()), p->path));
  return xml->elements();
}

// An absent attribute gives a null string, not an empty one, so callers can test `isNull()` to
// tell a missing id from a written one.
rt::String attr(const rt::Xml& x, const rt::String& name) { return x.exists(name) ? x.get(name) : rt::String(); }

}  // namespace

// The base is built with the player passed in, and the body then swaps in the local player. When
// there is no local player, the one passed in stays.
SceneEventHandler::SceneEventHandler(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Object>& player,
                                     const rt::Ref<Show>& show, bool showToAll,
                                     const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars)
    : NPCEventHandler(childrenOf(xml), player, rt::Dynamic(show), onComplete, vars, rt::Dynamic()),
      show(show),
      showToAll(showToAll) {
  // Every machine runs the show's commands for its own player.
  if (rt::Ref<rt::Object> local = Main::getLocalPlayer()) this->player = local;
}

bool SceneEventHandler::_handleNode(const rt::Xml& x) {
  // A show taken off the stage ends its script here, without its completion.
  if (!show || !show->get_stage()) return true;
  // Keeps the handler alive through the command, which may drop the last outside reference to it,
  // for instance by ending the show.
  rt::Ref<SceneEventHandler> hold(this);
  try {
    return sceneCommand(x);
  } catch (const rt::LimitExceeded&) {
    // A run out of budget ends the run, not the element.
    throw;
  } catch (...) {
    // As the game's commands do: a failing element is reported and the script goes on.
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    // False lets the run go on to the next element after the failed one.
    return false;
  }
}

// The show's own names are tested before the base class gets the element, so "show", "hide",
// "play" and "teleport" here take precedence over the base versions, which they call in turn where
// needed.
bool SceneEventHandler::sceneCommand(const rt::Xml& x) {
  const std::string_view name = x.node().name();
  if (name == "stop") {
    // "stop" ends the script early but still counts as an end: the completion fires, unlike for a
    // show that was taken off the stage.
    fireComplete();
    fireStop();
    return true;
  }
  if (name == "layer") return layerCommand(x);
  if (name == "container") return containerCommand(x);
  if (name == "text") return textCommand(x);
  if (name == "removeLayer") return removeLayerCommand(x);
  if (name == "removeAll") return removeAllCommand(x);
  if (name == "show") return showHideCommand(x, true);
  if (name == "hide") return showHideCommand(x, false);
  if (name == "animate") return animateCommand(x);
  // A show's animations always hold the script; the element keeps its own "modal".
  if (name == "play") return playCommand(x, true);
  if (name == "teleport") return teleportCommand(x);
  return NPCEventHandler::_handleNode(x);
}

bool SceneEventHandler::layerCommand(const rt::Xml& x) {
  const rt::String path = nodePath();
  rt::Ref<platform::display::DisplayObject> l =
      show->scene ? show->scene->getLayer(rt::make<orvexfl::XmlPath>(x, path), path, vars) : nullptr;
  // No scene, or a layer that could not be built, skips the element and the script goes on.
  if (!l) return false;
  // "name" wins over "id": with id="sky" and name="bg" the layer is stored only as "bg". With
  // neither, it is shown but later commands cannot find it.
  if (x.exists(kName))
    vars->set(x.get(kName), rt::Dynamic(l));
  else if (x.exists(kId))
    vars->set(x.get(kId), rt::Dynamic(l));
  // The scene caches layers by id, so this one may still have alpha 0 from an earlier hide.
  l->set_alpha(1);
  if (x.exists(kIndex)) {
    // The index counts the children without this layer, as it is removed before the limits are
    // applied. Moving A in A, B, C to index 2 leaves B, C and gives B, C, A; index 5 is cut to 2
    // and gives the same.
    int32_t at = evalInt(x.get(kIndex), vars);
    // A layer already on the show moves; the place is kept within the show's children.
    if (l->get_parent().get() == show.get()) show->removeChild(l);
    if (at < 0) at = 0;
    if (at > show->get_numChildren()) at = show->get_numChildren();
    show->addChildAt(l, at);
  } else {
    show->addChild(l);
  }
  return false;
}

bool SceneEventHandler::containerCommand(const rt::Xml& x) {
  // A keyframe sprite, so that it can be animated like the show itself. It starts empty, and
  // without a "name" no variable refers to it.
  auto c = rt::make<lerps::LerpSprite>();
  if (x.exists(kName)) vars->set(x.get(kName), rt::Dynamic(c));
  show->addChild(c);
  return false;
}

bool SceneEventHandler::textCommand(const rt::Xml& x) {
  const rt::String path = nodePath();
  // Texts are not cached. Running the same element twice puts two texts on the show, and the
  // variable then refers to the newer one.
  rt::Ref<orvexfl::FormattedTextBase> t = Scene::makeText(rt::make<orvexfl::XmlPath>(x, path), path);
  if (x.exists(kId)) vars->set(x.get(kId), rt::Dynamic(t));
  t->set_alpha(1);
  show->addChild(t);
  return false;
}

bool SceneEventHandler::removeLayerCommand(const rt::Xml& x) {
  const rt::String id = attr(x, kId);
  if (id.isNull()) return false;
  // Only the display changes: the variable keeps its object, and a cached layer stays with the
  // scene. A variable that is unset or holds something else is ignored.
  if (auto d = vars->get(id).as<platform::display::DisplayObject>()) orvexfl::OrvexFL::remove(d);
  return false;
}

bool SceneEventHandler::removeAllCommand(const rt::Xml&) {
  orvexfl::OrvexFL::removeAllChildren(show);
  return false;
}

bool SceneEventHandler::showHideCommand(const rt::Xml& x, bool shown) {
  const rt::String id = attr(x, kId);
  // Only a change over zero frames on a display object held in the variables is done here, by
  // setting alpha. A timed fade, a missing id or an id that names no display object goes to the
  // base command.
  if (!id.isNull() && parseFrames(rt::Dynamic(x.wrap(x.node()))) == 0)
    if (auto d = vars->get(id).as<platform::display::DisplayObject>()) {
      d->set_alpha(shown ? 1 : 0);
      return false;
    }
  return shown ? _cmdShow(x) : _cmdHide(x);
}

bool SceneEventHandler::animateCommand(const rt::Xml& x) {
  const rt::String id = attr(x, kId);
  if (id.isNull()) return false;
  // Only a talking portrait reacts. Both animation names are replaced together, so leaving out
  // "talk" clears the earlier one, and `showIdle` then applies the new idle state.
  if (auto portrait = vars->get(id).as<TalkLayer>()) {
    portrait->_idle = attr(x, kSceneEventHandlerIdle);
    portrait->_talk = attr(x, kTalk);
    portrait->showIdle();
  }
  return false;
}

bool SceneEventHandler::teleportCommand(const rt::Xml& x) {
  // The result is kept until the end because the stacking below must be put right at once, even
  // when the teleport makes the script wait.
  const bool waits = _cmdTeleport(x);
  // The new area is built beneath the show: the show stays on top, the world hidden.
  if (auto box = Main::getContainer()) box->addDisplay(show, 3);
  Main::setAmbient(nullptr, orvex::renderer::Color::WHITE);
  Main::layersBelowVisible(3, false);
  return waits;
}

rt::Ref<rt::Object> SceneEventHandler::showDialogue(const rt::Xml& x, bool) {
  // A show's dialogue boxes never darken the scene behind them.
  return NPCEventHandler::showDialogue(x, false);
}

rt::Ref<rt::Object> SceneEventHandler::createChoice(const rt::Ref<rt::Object>& container, const rt::String& section,
                                                    const rt::Ref<rt::DynArray>& labels,
                                                    const rt::Ref<rt::DynArray>& callbacks, double width, bool darken,
                                                    bool closeable, double xalign, double yalign, int32_t cols,
                                                    bool autoselect) {
  // Both conditions are needed: a show for everyone in a game without a running session uses the
  // ordinary choice box. The handler itself is passed along with the arguments.
  if (showToAll && seam::Session::live().running())
    return seam::WindowOpener::open(
        "networkChoice",
        {rt::Dynamic(container), rt::Dynamic(rt::Ref<npc::NPCEventHandler>(this)), rt::Dynamic(section),
         rt::Dynamic(labels), rt::Dynamic(callbacks), rt::Dynamic(width), rt::Dynamic(darken), rt::Dynamic(closeable),
         rt::Dynamic(xalign), rt::Dynamic(yalign), rt::Dynamic(cols), rt::Dynamic(autoselect)});
  return NPCEventHandler::createChoice(container, section, labels, callbacks, width, darken, closeable, xalign, yalign,
                                       cols, autoselect);
}

void SceneEventHandler::invoke(const rt::Ref<orvexfl::IXml>& section, const rt::Ref<rt::Object>& who,
                               const rt::Ref<rt::DynStringMap>& shared) {
  // The value must be exactly "true". Any other value, no attribute or a null section takes the
  // base route.
  if (!section || section->get(kPaused) != rt::String("true")) {
    NPCEventHandler::invoke(section, who, shared);
    return;
  }
  // A paused section meant for another player is dropped on this machine, as is one that arrives
  // after the show has left the stage.
  if (!who || who.get() != Main::getLocalPlayer().get() || !show || !show->get_stage()) return;
  // Made without a completion, so reaching the end of this section does not end the show. That
  // belongs to the handler the show made for its own script.
  auto h = rt::make<SceneEventHandler>(section, who, show, showToAll, nullptr, shared);
  runAll(h);
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::SceneEventHandler, "com.tamsinvoll.mining.effects.SceneEventHandler",
            mining::npc::NPCEventHandler)
void mining::effects::SceneEventHandler::__reflect(rt::ClassBuilder<SceneEventHandler>& b) {
  using H = SceneEventHandler;
  // The types must stay in the order of the constructor's parameters.
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<rt::Object>, rt::Ref<Show>, bool, rt::Ref<rt::Function>,
         rt::Ref<rt::DynStringMap>>()
      .field("show", &H::show)
      .field("showToAll", &H::showToAll);
}
