#pragma once
// The thin class through which the game object comes to life when start-up
// has finished (Kelvane::start creates it with rt::create<DocumentClass>()).
// It adds no fields or operations of its own.
//
// The game's Main is its base; until the game shell exists, the application
// layer AdvApp stands in, constructed with the game's title, default font
// "data/fonts/font.fnt", logical size 256 x 144, the key centre (16, 16), no
// text smoothing and the picture drawn through a framebuffer. It answers the
// layer hooks the game's class will answer: windows on UI_LAYER, transitions
// on TRANSITION_LAYER (the world's displays below both).
//
// construct() first does the start-up duties the game's class will own, in
// its order: the achievements store on the settings store (scripts of the
// data see it), the GOG Galaxy service (GoGAPI.init with the build's
// credentials and this object's frame-listener adder; when it starts, the
// platform application's "exit" shuts it down again; a failure only logs and
// the game runs without it), the logical controller (controls.Controller on
// the settings store, default hold list; it also makes controls.Gamepad's
// instance), then the whole data load (ModHandler.loadData:
// the core data, "data/ui/ui.xml" and every enabled mod).
//
// It then adds the object to the root sprite Lib.current, which tells it
// "addedToStage" and so runs the init chain of the application classes
// (hooking the frame hub among other things). The hooks were registered by
// the constructors already, so that addition is what starts it; the object
// dispatches "addedToStage" to itself only if the addition could not tell it
// (a root sprite that is not on a stage).

#include "mining/Main.hpp"
#include "runtime/ClassBuilder.hpp"

class DocumentClass : public mining::Main {
 public:
  RT_CLASS(DocumentClass)

  DocumentClass();
  void construct();
};
