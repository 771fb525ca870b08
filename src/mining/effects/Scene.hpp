#pragma once
// Cutscenes: data-defined picture stories of full-screen layers (images,
// tiles, tile animations, talking portraits, coloured rectangles and texts),
// staged step by step by a show's event script.
//
// A "scene" element (data kind "scene") is kept by id in the static
// registry. Its `Scene` is built the first time the id is looked up: the
// definition's children run once as a small script in which "tilesheet",
// "tile" and "animation" register global entries under the scene's prefix
// ("scene." + id + "."), "layer" builds a layer the scene keeps by id, and
// "show" keeps a named show element; every other child is a base command
// ("set", "choose", ...). The scene then lives until the data are reloaded,
// its layers cached by id and shared by every show that asks for them.
//
// `show` plays a named show (`Show`); `makeLayer`/`getLayer` build the
// layers the shows' "layer" commands ask for and `makeText` their texts (the
// navigation windows build their captions with it too).

#include "lerp/LerpSprite.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::effects {

class Show;

// A registered definition and, once looked up, the scene built from it.
class SceneData : public rt::Object {
 public:
  RT_CLASS(SceneData)

  SceneData() = default;
  explicit SceneData(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {}

  rt::Ref<orvexfl::IXml> xml;
  rt::Ref<class Scene> scene;
};

class Scene : public rt::Object {
 public:
  RT_CLASS(Scene)

  // The type of the state event that shows a scene to every player; its
  // value is the pair (scene, show name).
  static constexpr const char* SHOW = "show_scene";

  // Runs the definition (see the header comment).
  explicit Scene(const rt::Ref<orvexfl::IXml>& xml);
  explicit Scene(rt::EmptyTag) {}

  rt::String id;
  // Show name -> the "show" element viewed with the definition's path.
  rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> map;
  // Layer id -> the layer, shared by every show of this scene.
  rt::Ref<rt::StringMap<rt::Ref<platform::display::DisplayObject>>> layers;
  // "image" text as written -> its picture; null until the first image layer.
  rt::Ref<rt::StringMap<rt::Ref<platform::display::BitmapData>>> images;

  // The scene-local name prefix: "scene." + id + ".".
  rt::String prefix() const;

  // Plays the named show for the player; onComplete gets the show when its
  // script ends (the caller takes it off the stage). A name the scene does
  // not define calls onComplete with null at once (when there is one).
  void show(const rt::String& name, const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onComplete,
            int32_t fade = 0, bool showToAll = false);

  // The layer a "layer" command asks for, cached by its "id" (or by the
  // text its "eval" gives); without either it is built afresh every time.
  rt::Ref<platform::display::DisplayObject> getLayer(const rt::Ref<orvexfl::IXml>& xml, const rt::String& path,
                                                     const rt::Ref<rt::DynStringMap>& vars);
  // Builds one layer, uncached: a picture, a tile (still, animated once,
  // or a talking portrait), or a coloured rectangle; null for none of them
  // or a tile that is not registered ("No Tile found: ").
  rt::Ref<platform::display::DisplayObject> makeLayer(const rt::Ref<orvexfl::IXml>& xml, const rt::String& path,
                                                      const rt::Ref<rt::DynStringMap>& vars);

  // One text of a text element: "text" (a text reference), "align",
  // "width" (wrap width before scaling; no wrap without one), "scale",
  // "reveal" (types itself out), "color", "font" (a registered font or a
  // font file beside the definition), "x", "y" and "height" (a box in which
  // one line is centred). The text is read once.
  static rt::Ref<orvexfl::FormattedTextBase> makeText(const rt::Ref<orvexfl::IXml>& xml, const rt::String& path);
  // "center" 1, "right" 2, anything else 0 (exact, case-sensitive).
  static int32_t parseAlign(const rt::String& align);

  // Definitions by id; null until the first.
  static rt::Ref<rt::StringMap<rt::Ref<SceneData>>> scenes;
  // The scene of that id (built on first use), or null, silently.
  static rt::Ref<Scene> _get(const rt::String& id);
  // The same; a non-empty id without a definition traces "No Scene found: " and the id.
  static rt::Ref<Scene> get(const rt::String& id);
  // The definition element of that id, or null (the base of an "extends").
  static rt::Ref<orvexfl::IXml> getXML(const rt::String& id);
  // Registers a "scene" element (with its data file's folder) under its
  // "id"; a later definition replaces an earlier one ("Overwrite Scene: ").
  // One without an id is logged and skipped.
  static void loadScene(const rt::Ref<rt::Xml>& xml, const rt::String& path);
  // Forgets every definition (the data reload).
  static void reset();

 private:
  // The definition run's handlers.
  void defineTilesheet(const rt::Ref<rt::Xml>& x, const rt::String& path);
  void defineTile(const rt::Ref<rt::Xml>& x, const rt::String& path);
  void defineAnimation(const rt::Ref<rt::Xml>& x, const rt::String& path);
  void defineLayer(const rt::Ref<rt::Xml>& x, const rt::String& path);
  void defineShow(const rt::Ref<rt::Xml>& x, const rt::String& path);
  // An animation name: the scene-local one when that animation exists, else as written.
  rt::String animationName(const rt::String& name) const;
};

}  // namespace mining::effects
