#pragma once
// Cutscene definitions ("scene" elements) by id, and the playing of one: a
// scene is shown for a player with an optional show text, a dissolve length
// in frames and whether every player of a shared game sees it; when it ends
// it hands its sprite to the completion callback once.
//
// Interim: no portraits, dialogue or choices are played: a shown scene is
// kept in `playing` with what it was shown with until `finish` ends it
// (tests and, later, the scene player call it). The data loader registers
// "scene" elements through `loadScene` (a definition's "extends" reads its
// base through `getXML`).

#include "orvexfl/FormattedTextBase.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::effects {

class Scene : public rt::Object {
 public:
  RT_CLASS(Scene)

  // The type of the state event that shows a scene to every player.
  static constexpr const char* SHOW = "show_scene";

  Scene(const rt::String& id, const rt::Ref<orvexfl::IXml>& xml) : id(id), xml(xml) {}
  explicit Scene(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;

  // What the scene was last shown with.
  rt::String showText;
  rt::Ref<rt::Object> player;
  int32_t dissolveFrames = 0;
  bool showToAll = false;
  rt::Ref<rt::Function> onComplete;
  // The scene's sprite, made when it is shown.
  rt::Ref<platform::display::Sprite> sprite;

  // Plays the scene; `onComplete` gets the scene's sprite when it ends.
  void show(const rt::String& show, const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onComplete,
            int32_t dissolveFrames, bool showToAll);
  // Ends the scene: leaves `playing`, runs onComplete once with the sprite.
  void finish();

  // Definitions by id; null until the first.
  static rt::Ref<rt::StringMap<rt::Ref<Scene>>> scenes;
  // The scene of that id, or null, silently.
  static rt::Ref<Scene> _get(const rt::String& id);
  // The same; a non-empty id without a definition traces "No Scene found: " and the id.
  static rt::Ref<Scene> get(const rt::String& id);
  static void add(const rt::Ref<Scene>& scene);
  // Registers the definition of a "scene" element under its "id".
  static void loadScene(const rt::Ref<orvexfl::IXml>& xml);
  // The element view of the scene of that id, or null.
  static rt::Ref<orvexfl::IXml> getXML(const rt::String& id);
  static void reset();

  // One text of a text element: "text" (a text reference), "align",
  // "width" (wrap width before scaling; no wrap without one), "scale",
  // "reveal" (types itself out), "color", "font" (a registered font or a
  // font file beside the definition), "x", "y" and "height" (a box in which
  // one line is centred). The text is read once.
  static rt::Ref<orvexfl::FormattedTextBase> makeText(const rt::Ref<orvexfl::IXml>& xml, const rt::String& path);
  // "center" 1, "right" 2, anything else 0 (exact, case-sensitive).
  static int32_t parseAlign(const rt::String& align);
  // The scenes being shown, oldest first; null until the first.
  static rt::Ref<rt::Array<rt::Ref<Scene>>> playing;
};

}  // namespace mining::effects
