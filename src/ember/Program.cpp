/*
 * Resolves a tree on first use and stores the Program on the tree, where later calls find it.
 */
#include "ember/Program.hpp"

#include "ember/Expr.hpp"
#include "ember/Resolver.hpp"

namespace ember {

rt::Ref<Program> Program::of(const Expr* tree) {
  if (rt::Object* p = tree->program.get()) return rt::Ref<Program>(static_cast<Program*>(p));
  rt::Ref<Program> p = Resolver::resolve(tree);
  tree->program = rt::Ref<rt::Object>(p.get());
  return p;
}

}  // namespace ember
