#pragma once
// A parsed tree after the resolve step: its nodes (ember::Node), the code
// of its top level and of every function in it (ember::Code) and the
// bytecode each compiles to (ember::Bytecode). Built once per
// tree, on the first `Interp.execute` of that tree, and kept with the tree,
// so a script parsed once and run many times is resolved once. A Program
// belongs to no interpreter: any number of interpreters may run it.
//
// A Program points into its tree without holding it (the tree holds the
// Program); script functions made from it hold both their declaration node
// and the Program.

#include <deque>

#include "ember/Bytecode.hpp"
#include "ember/Code.hpp"
#include "ember/Node.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"

namespace ember {

class Expr;

class Program : public rt::Object {
 public:
  // The Program of a tree, resolved on first use.
  static rt::Ref<Program> of(const Expr* tree);

  const Code& top() const noexcept { return *top_; }

  Node& newNode() { return nodes_.emplace_back(); }
  Code& newCode() { return codes_.emplace_back(); }
  Bytecode& newBytecode() { return bytecodes_.emplace_back(); }

 private:
  friend class Resolver;
  std::deque<Node> nodes_;
  std::deque<Code> codes_;
  std::deque<Bytecode> bytecodes_;
  const Code* top_ = nullptr;
};

}  // namespace ember
