#pragma once
// Conditional directives of the script language: #if, #elseif, #else and
// #end, read as tokens between the tokenizer and the grammar.
//
// A condition is a name (defined when `preprocesorValues` gives a non-null
// value for it), "!" and a condition, or a parenthesised expression read by
// the expression parser in which names, "!", "&&", "||" and parentheses may
// be evaluated (anything else fails with EInvalidPreprocessor "Can't eval "
// and the kind of the expression). Chains nest.
//
// Each open chain keeps two flags: whether its current branch belongs to the
// script, and whether one of its branches has been taken. Once a branch is
// taken, every later #elseif and #else branch of the chain is dropped, though
// the conditions of those #elseif directives are still read and evaluated
// (their errors occur). Dropped branches are still tokenized: directives in
// them are processed (nested chains opened, conditions evaluated, closed),
// and strings and comments must be well formed. The script ending inside a
// dropped branch fails with EInvalidPreprocessor "Unclosed"; a kept branch
// may run to the end without #end. #else, #elseif or #end with no open
// chain, and any other directive name, reach the grammar as TPrepro.

#include <cstdint>
#include <vector>

#include "ember/Expr.hpp"
#include "ember/Tokenizer.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/StringMap.hpp"

namespace ember {

class Preprocessor : public Tokenizer {
 public:
  Preprocessor();

  // Names known to the conditions; a parse never empties it.
  rt::Ref<rt::DynStringMap> preprocesorValues;

  // The value of `name` in preprocesorValues, or null.
  rt::Dynamic preprocValue(const rt::String& name) const;
  // True or false for a condition expression; throws EInvalidPreprocessor
  // for a kind that cannot be evaluated.
  bool evalPreproCond(const Expr& e) const;

 protected:
  // Empties the open chains (each parse starts with none).
  void startPreprocessor();
  bool directive(const rt::String& name, Token& out) override;
  // Reads one condition.
  rt::Ref<Expr> parsePreproCond();
  // The grammar's expression rule, used for parenthesised conditions.
  virtual rt::Ref<Expr> parseExpr() = 0;

  struct Chain {
    bool r;      // the branch being read belongs to the script
    bool taken;  // one branch of the chain has been read
  };
  std::vector<Chain> preprocStack;

 private:
  void openChain();
  void popChain();
};

}  // namespace ember
