#pragma once
// The resolve step between parsing and running: turns an Expr tree into a
// Program (ember::Program) in which every identifier is bound to where it
// lives and every node carries the function that runs it.
//
// Name binding. Each function body (and the top level of the script) gets a
// frame with one slot per name declared in it ("var", loop variables, catch
// variables, arguments, named inner functions). An identifier becomes:
// - a frame slot of the running function when the name is declared in it;
//   the slot is `definite` where a declaration of the name has certainly run
//   (an argument, a loop or catch variable in its body, a "var" or named
//   function earlier among the statements of an enclosing block); elsewhere
//   the slot is used only while its declaration is in force, exactly as a
//   local map would have it, else the next place;
// - a captured cell: a name a function uses without declaring it is
//   captured from where the function is made (the cell the name had there,
//   or none: then it is a variable);
// - a dynamic name at top level: the run's starting locals, then the
//   variables.
// Only slots some closure captures hold cells; the others hold their value.
// A closure captures exactly the names it (or a closure inside it) uses.
//
// Scopes. A declaration of a name declared only once in its function just
// sets the slot, and the scope clears it on exit; a name declared more than
// once saves the slot's previous content on the interpreter's undo stack,
// which each scope rolls back on exit. Either way the names in force at
// every point are those the local map of the reflective evaluation would
// hold.
//
// Nesting past what the native stack allows throws "Stack overflow".

#include "ember/Program.hpp"

namespace ember {

class Resolver {
 public:
  static rt::Ref<Program> resolve(const Expr* tree);
};

}  // namespace ember
