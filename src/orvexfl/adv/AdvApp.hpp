#pragma once
// The adventure-application layer: the class between the application frame
// (orvexfl::Application) and the game's own application class, which derives
// from it and is the program's single application object.
//
// Construction (title, font, width, height, keyCenter, smooth = true,
// framebuffer = false, pixelScale = 1). The frame's constructor runs first
// (C++ order; it only builds the frame's own objects), then, in this order:
//  1. the OpenGL check: when the platform application has opened its window
//     and that window has no GL context, the alert OPENGL_MESSAGE is shown
//     (no title) and the process ends with code 0 (see openGLSupported);
//  2. DeveloperConsole.begin with the font read through the language tables'
//     font cache and this object's handleAction as the console's action;
//  3. the renderer's alpha source factor becomes ZERO for every blend mode
//     (BlendModeManager.ALPHA_VALUE; the destination stays
//     ONE_MINUS_SRC_ALPHA);
//  4. openStores(title): "settings" and "saves" opened, the slots mirrored
//     into `saves`;
//  5. the global hooks: ClickableHandler.globalOnSelect / globalOnCancel /
//     globalOnMove = select / cancel / move, Button.globalOnRelease = select,
//     EventHandler.additionalVars = this object's additionalVars and
//     EventHandler.getResource = _getResource;
//  6. `keyCenter` kept; the key-cap sheet: the auto-tile bitmap of
//     KEYS_SHEET cut into (2 keyCenter.x) x (2 keyCenter.y) tiles (rounded,
//     halves up) around keyCenter, set into AbstractKey.key_bitmap (the
//     key bindings' glyph sheet). A missing sheet leaves it null;
//  7. a true "fullscreen" setting switches the stage to interactive full
//     screen;
//  8. "focusIn" / "focusOut" listeners on the stage (gain_focus, lose_focus).
//
// init (joining the stage): the frame's init, then "keyDown" / "keyUp" on the
// stage at priority 100 (key_down, key_up) so they run before the windows'
// and controls' key listeners. destroy: the frame's destroy, then both key
// listeners removed.
//
// Keys: every key event first updates the modifier state (down: Shift (16)
// sets shiftDown through handleShift(true), another key copies the event's
// shift flag; Control (17) sets ctrlDown, another key copies the event's
// control flag; up: only Shift and Control themselves clear their flag).
// Then the shortcuts, from the event's own flags: Alt+Enter (toggleFullscreen
// and a settings flush), Control+Shift+M (reload), Control+Shift+D (the
// developer console slides in or out: DeveloperConsole.toggle, then
// updatePlayer). A shortcut acts on key up; its key down and key up both have
// their immediate propagation stopped.
//
// Focus (the stage's own "focusOut" / "focusIn"; other targets are ignored):
// losing it releases the held actions of controls.Controller.instance (when
// there is one), clears
// shiftDown, ctrlDown and hasFocus, shows the notice (`focus_popup`, a
// LerpSprite with a tooltip box holding the text "warning" / "focus", faded
// in over 10 frames on the layer one above getTransitionLayer) unless it is
// already on the stage, and mutes sound without storing it. Regaining it
// fades the notice out over 10 frames and detaches it, sets hasFocus on the
// next frame (so the press that brought the focus back is not seen) and
// mutes or unmutes according to the stored "muted" setting.
//
// Resource paths (getResource):
//  - dot test on and no "." anywhere in the path: the path unchanged;
//  - "{core}" + rest: "data/core" + rest;
//  - "{mod:" id "}" + rest: the folder of the loaded mod whose normalised id
//    (lower case, blanks as "_") is id (the folder the loader read its
//    description from: its ModInfo path less its last character, which
//    scripts cannot change) + rest; a mod lookup that throws falls back to
//    the plain form with the whole path;
//  - anything else: root + path.
// Every result is normalised ("a/./b" -> "a/b", "a/x/../b" -> "a/b", no
// doubled "/"), and refused with a "Warning: " trace and a null result
// (callers treat null as missing) when
//  - a plain path is absolute (starts with "/");
//  - a prefixed path leaves its prefix's folder: the rest, normalised on its
//    own, must not climb above the folder. A "{core}" rest that does not
//    start with "/" is glued to the folder name as the plain concatenation
//    says ("{core}x.png" -> "data/corex.png"); it is accepted when the
//    normalised result still starts with "data/core" as text, which keeps it
//    among the names beside the core folder inside "data/" and never in a
//    mod's folder. A "{mod:" rest must be empty or start with "/": a glued
//    rest would name a sibling folder, which may be another mod's;
//  - a plain path climbs out of its data root: the folder of the mod the
//    root lies in (a folder directly under "data/mods/", "import/",
//    ".modio/mods/" or a root the loader scans, ModHandler.modRoots), else
//    "data/" for roots inside "data/", else the root itself;
//  - the result leaves that folder once symbolic links are followed: a
//    link inside a mod to a file or folder elsewhere is refused with the
//    same warning as a textual climb. The folder is the mod's for "{mod:"
//    paths and plain paths in a mod, "data/" for "{core}" paths and plain
//    paths in "data/";
//  - a plain path with a root (not the empty one, the working folder) lies
//    outside the game's own folders, also once
//    links are followed: the data folder, the roots the loader scans
//    (ModHandler.modRoots or its defaults, the storage folder's mods among
//    them), the folders of ModHandler.coreFile and uiFile, and the storage
//    folder. The root of an XmlPath a script made or changed ("/", "/etc/",
//    any folder elsewhere) resolves nothing;
//  - the result, once links are followed, is a file directly in a folder of
//    the data directory: the user's stores and the key file that seals
//    their secrets (the folders below, downloaded mods among them, stay);
//  - "{mod:" names no loaded mod, or has no closing "}".
//
// Stores (openStores): "settings" and "saves" in the folder named by the
// title lower-cased with every " " removed ("My Game" -> "mygame"); every
// value of the "saves" record is copied under its key into `saves`.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/SharedObject.hpp"
#include "platform/events/FocusEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl::adv {

class AdvApp : public orvexfl::Application {
 public:
  RT_CLASS(AdvApp)

  static constexpr const char* OPENGL_MESSAGE =
      "Your graphics card does not support OpenGL 2.0+ (the minimum requirement to run the game)! Updating your "
      "graphics card driver may fix this problem.";
  static constexpr const char* KEYS_SHEET = "data/ui/keys.png";
  static constexpr const char* CORE_FOLDER = "data/core";
  static constexpr const char* DATA_FOLDER = "data";
  static constexpr int32_t KEY_PRIORITY = 100;
  static constexpr int32_t FADE_FRAMES = 10;

  AdvApp(const rt::String& title, const rt::String& font, int32_t width, int32_t height,
         const rt::Ref<platform::geom::Point>& keyCenter, bool smooth = true, bool framebuffer = false,
         int32_t pixelScale = 1);

  // The notice shown while the window has lost the focus; made on the first loss.
  rt::Ref<lerps::LerpSprite> focus_popup;

  // --- statics -------------------------------------------------------------------------
  static rt::Ref<platform::SharedObject> settings;
  static rt::Ref<platform::SharedObject> _saves;
  // The save slots by key, copied out of the "saves" store by openStores.
  static rt::Ref<rt::DynStringMap> saves;
  static bool shiftDown;
  static bool ctrlDown;
  static bool hasFocus;
  static rt::Ref<platform::geom::Point> keyCenter;
  // The key-cap sheet, kept here until the key bindings' class takes it.
  // The mod lookup of "{mod:" paths: a function of the normalised id giving
  // the mod's description (an object with a field "path") or null. Null
  // (the default) means ModHandler.getModInfo.
  static rt::Ref<rt::Function> modLookup;

  // --- resource paths and stores ---------------------------------------------------------
  static rt::String getResource(const rt::String& root, const rt::String& path, bool dotTest = true);
  static rt::String _getResource(const rt::String& root, const rt::String& path);
  // Whether `path` still lies inside `folder` once the symbolic links of
  // both are resolved (relative paths against the working folder); a path
  // that cannot be resolved counts as outside.
  static bool staysInside(const rt::String& path, const rt::String& folder);
  // Opens "settings" and "saves" for a program title and mirrors the slots into `saves`.
  static void openStores(const rt::String& title);
  // The folder name of the stores for a title: lower case, spaces removed.
  static rt::String storeFolder(const rt::String& title);
  // A setting holds the Bool true (a missing store or key counts as false).
  static bool settingTrue(const rt::String& key);

  // --- display layers ------------------------------------------------------------------
  static void closeWindows(const rt::Ref<rt::Function>& onComplete);
  static void dualFunc(const rt::Ref<rt::Function>& a, const rt::Ref<rt::Function>& b);
  static void showUI(bool visible);
  static void layersBelowVisible(int32_t layer, bool visible);
  static bool toggleFullscreen();

  // --- navigation sounds -----------------------------------------------------------------
  static void select();
  static void cancel();
  static void move();
  static void playNavigation(const rt::String& id);

  // --- the OpenGL check ------------------------------------------------------------------
  // Whether the platform can draw for the game: true while no platform
  // application has opened a window (tools, tests that build the layer
  // alone), else whether the window has a GL context (the platform makes
  // only OpenGL ES 2.0 or desktop OpenGL 2.1 contexts, so any context meets
  // the 2.0 minimum; headless runs need one too: Mesa gives it).
  static bool openGLSupported();
  // Ends the process after the failed check; replaceable by tests.
  static void (*terminate)(int code);

  // --- hooks -------------------------------------------------------------------------------
  virtual bool __isPaused();
  virtual int32_t getUILayer();
  virtual int32_t getTransitionLayer();
  virtual rt::Ref<rt::DynStringMap> updatePlayerVars(const rt::Ref<rt::DynStringMap>& vars);
  virtual rt::String getForcedTrack();
  virtual rt::Ref<platform::geom::Point> getPlayerPos();
  virtual rt::Dynamic handleAction(const rt::String& command, const rt::Ref<rt::DynStringMap>& vars,
                                   const rt::Dynamic& item);
  virtual void updatePlayer();
  virtual void handleShift(bool down);
  virtual void reload();
  virtual void additionalVars(const rt::Ref<rt::DynStringMap>& vars);

  // --- listeners -----------------------------------------------------------------------
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void key_down(const rt::Ref<platform::events::KeyboardEvent>& e);
  void key_up(const rt::Ref<platform::events::KeyboardEvent>& e);
  void gain_focus(const rt::Ref<platform::events::FocusEvent>& e);
  void lose_focus(const rt::Ref<platform::events::FocusEvent>& e);
  // Calls `listener` (no arguments, answers Bool) every frame from the
  // stage's "enterFrame" until it answers false or null.
  void addFrameListener(const rt::Ref<rt::Function>& listener);

 private:
  void drawFocusNotice();
  rt::Subscription keyDown_, keyUp_, focusIn_, focusOut_;
};

}  // namespace orvexfl::adv
