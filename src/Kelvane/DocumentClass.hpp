#pragma once
// The thin class through which the game object comes to life when start-up
// has finished (Kelvane::start creates it with rt::create<DocumentClass>()).
// It is the game's application class mining::Main: construct() runs Main's
// start-up, then adds the object to the root sprite Lib.current, which tells
// it "addedToStage" and so runs the init chain (the frame hub among other
// things); it dispatches "addedToStage" to itself only if the addition could
// not tell it (a root sprite that is not on a stage).

#include "mining/Main.hpp"
#include "runtime/ClassBuilder.hpp"

class DocumentClass : public mining::Main {
 public:
  RT_CLASS(DocumentClass)

  DocumentClass();
  void construct();
};
