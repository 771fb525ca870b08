/*
 * Turns a syntax tree or a type into compact prefix text by walking it recursively. One Writer
 * serves one call: its methods append to a single string and never take text back, so the order of
 * the statements is the order of the output. The expression walk calls the type walk where a node
 * carries a type, and both hand down the same depth count, which bounds the recursion. A null
 * expression or type prints as the word null.
 */
#include "ember/Printer.hpp"

#include <string>

#include "ember/Limits.hpp"
#include "runtime/Anon.hpp"

namespace ember {

namespace {

using EK = Expr::Kind;

// Holds the text built so far. Nothing resets it, so each result needs a fresh Writer.
class Writer {
 public:
  std::string out;

  // Appends e as text. The switch has no default branch, so a kind without a case would add
  // nothing at all; a new Expr kind needs its own case here.
  void expr(const Expr* e, int depth) {
    if (!e) {
      out += "null";
      return;
    }
    // A node at depth parseDepth still prints; its children, one deeper, become "..." and are not
    // entered, which caps the native stack used on very deep trees.
    if (depth > Limits::parseDepth) {
      out += "...";
      return;
    }
    int d = depth + 1;
    switch (e->kind) {
      case EK::EConst:
        constant(*e->constant);
        break;
      case EK::EIdent:
        out += e->text.view();
        break;
      case EK::EVar:
        out += "(var ";
        out += e->text.view();
        if (e->type) {
          out += ':';
          type(e->type.get(), d);
        }
        if (e->e1) {
          out += ' ';
          expr(e->e1.get(), d);
        }
        out += ')';
        break;
      case EK::EParent:
        open("paren");
        expr(e->e1.get(), d);
        out += ')';
        break;
      case EK::EBlock:
        out += '{';
        list(e->list, d);
        out += '}';
        break;
      case EK::EField:
        open(".");
        expr(e->e1.get(), d);
        out += ' ';
        out += e->text.view();
        out += ')';
        break;
      case EK::EBinop:
        out += '(';
        out += e->text.view();
        out += ' ';
        expr(e->e1.get(), d);
        out += ' ';
        expr(e->e2.get(), d);
        out += ')';
        break;
      case EK::EUnop:
        out += '(';
        out += e->text.view();
        out += e->prefix ? "pre " : "post ";
        expr(e->e1.get(), d);
        out += ')';
        break;
      case EK::ECall:
        open("call");
        expr(e->e1.get(), d);
        for (const auto& a : e->list) {
          out += ' ';
          expr(a.get(), d);
        }
        out += ')';
        break;
      case EK::EIf:
      case EK::ETernary:
        open(e->kind == EK::EIf ? "if" : "?");
        expr(e->e1.get(), d);
        out += ' ';
        expr(e->e2.get(), d);
        if (e->e3) {
          out += ' ';
          expr(e->e3.get(), d);
        }
        out += ')';
        break;
      case EK::EWhile:
      case EK::EDoWhile:
        open(e->kind == EK::EWhile ? "while" : "dowhile");
        expr(e->e1.get(), d);
        out += ' ';
        expr(e->e2.get(), d);
        out += ')';
        break;
      case EK::EFor:
        open("for");
        out += e->text.view();
        out += ' ';
        expr(e->e1.get(), d);
        out += ' ';
        expr(e->e2.get(), d);
        out += ')';
        break;
      case EK::EBreak:
        out += "break";
        break;
      case EK::EContinue:
        out += "continue";
        break;
      case EK::EFunction:
        open("function");
        // A function without a name skips this part, so function(a) return a prints (function (a)
        // (return a)).
        if (!e->text.isNull()) {
          out += e->text.view();
          out += ' ';
        }
        out += '(';
        for (size_t i = 0; i < e->funArgs.size(); ++i) {
          const Expr::Arg& a = e->funArgs[i];
          if (i) out += ' ';
          // An argument is put together in the order mark, name, type, default, so an optional b
          // of type Int with default 1 prints ?b:Int=1.
          if (a.opt) out += '?';
          out += a.text.view();
          if (a.type) {
            out += ':';
            type(a.type.get(), d);
          }
          if (a.value) {
            out += '=';
            expr(a.value.get(), d);
          }
        }
        out += ')';
        if (e->type) {
          out += ':';
          type(e->type.get(), d);
        }
        out += ' ';
        expr(e->e1.get(), d);
        out += ')';
        break;
      case EK::EReturn:
        // open() ends with a space, which a return without a value must not have, so that form is
        // written whole.
        if (!e->e1) {
          out += "(return)";
          break;
        }
        open("return");
        expr(e->e1.get(), d);
        out += ')';
        break;
      case EK::EArray:
        open("idx");
        expr(e->e1.get(), d);
        out += ' ';
        expr(e->e2.get(), d);
        out += ')';
        break;
      case EK::EArrayDecl:
        out += '[';
        list(e->list, d);
        out += ']';
        break;
      case EK::ENew:
        open("new");
        out += e->text.view();
        for (const auto& a : e->list) {
          out += ' ';
          expr(a.get(), d);
        }
        out += ')';
        break;
      case EK::EThrow:
        open("throw");
        expr(e->e1.get(), d);
        out += ')';
        break;
      case EK::ETry:
        open("try");
        expr(e->e1.get(), d);
        out += ' ';
        out += e->text.view();
        if (e->type) {
          out += ':';
          type(e->type.get(), d);
        }
        out += ' ';
        expr(e->e2.get(), d);
        out += ')';
        break;
      case EK::EObject:
        // Each field writes its own leading space, so open() is not used and an empty object
        // prints (obj).
        out += "(obj";
        for (const auto& f : e->fields) {
          out += ' ';
          out += f.text.view();
          out += ':';
          expr(f.e.get(), d);
        }
        out += ')';
        break;
      case EK::ESwitch:
        open("switch");
        expr(e->e1.get(), d);
        // The values of one case share an inner pair of parentheses, which keeps them apart from
        // the body.
        for (const auto& c : e->cases) {
          out += " (case (";
          list(c.values, d);
          out += ") ";
          expr(c.expr.get(), d);
          out += ')';
        }
        if (e->e2) {
          out += " (default ";
          expr(e->e2.get(), d);
          out += ')';
        }
        out += ')';
        break;
      case EK::EMeta:
        out += "(@";
        out += e->text.view();
        // hasArgs tells empty brackets from none: with it set and an empty list, metadata m on x
        // prints (@m [] x); without it, (@m x).
        if (e->hasArgs) {
          out += " [";
          list(e->list, d);
          out += ']';
        }
        out += ' ';
        expr(e->e1.get(), d);
        out += ')';
        break;
      case EK::ECheckType:
        open("check");
        expr(e->e1.get(), d);
        out += ' ';
        type(e->type.get(), d);
        out += ')';
        break;
    }
  }

  // Appends t as text, with the same null and depth rules as expr(). Parts are read from the
  // type's arguments by position, and what a position holds depends on the kind.
  void type(const CType* t, int depth) {
    if (!t) {
      out += "null";
      return;
    }
    if (depth > Limits::parseDepth) {
      out += "...";
      return;
    }
    int d = depth + 1;
    switch (t->kind) {
      case CType::Kind::CTPath: {
        // The first argument holds the names of the path and the second its type parameters. A
        // null parameter list leaves out the angle brackets; an empty one prints <>.
        rt::Ref<rt::DynArray> path = t->listArg(0);
        for (size_t i = 0; path && i < path->size(); ++i) {
          if (i) out += '.';
          out += (*path)[i].toString().view();
        }
        if (rt::Ref<rt::DynArray> params = t->listArg(1)) {
          out += '<';
          types(*params, d);
          out += '>';
        }
        break;
      }
      case CType::Kind::CTFun: {
        out += '(';
        if (rt::Ref<rt::DynArray> args = t->listArg(0)) types(*args, d);
        out += ")->";
        type(t->typeArg(1).get(), d);
        break;
      }
      case CType::Kind::CTAnon: {
        out += '{';
        rt::Ref<rt::DynArray> fields = t->listArg(0);
        for (size_t i = 0; fields && i < fields->size(); ++i) {
          // Fields are plain runtime objects with name, t and optional meta entries, so each is
          // checked by a cast; an element of another type is skipped.
          auto* f = dynamic_cast<rt::Anon*>((*fields)[i].object());
          if (!f) continue;
          if (i) out += ',';
          // Of each metadata entry only the name is written, ahead of the field: metadata m on
          // x:Int gives @m x:Int.
          if (auto* meta = dynamic_cast<rt::DynArray*>(f->get("meta").object()))
            for (const rt::Dynamic& m : meta->items())
              if (auto* rec = dynamic_cast<rt::Anon*>(m.object())) {
                out += '@';
                out += rec->get("name").toString().view();
                out += ' ';
              }
          out += f->get("name").toString().view();
          out += ':';
          // The cast yields null when t is not a CType, and type() then prints null in its place.
          type(dynamic_cast<CType*>(f->get("t").object()), d);
        }
        out += '}';
        break;
      }
      case CType::Kind::CTParent:
        out += '(';
        type(t->typeArg(0).get(), d);
        out += ')';
        break;
      case CType::Kind::CTOpt:
        out += '?';
        type(t->typeArg(0).get(), d);
        break;
      case CType::Kind::CTNamed:
        out += t->arg(0).toString().view();
        out += ':';
        type(t->typeArg(1).get(), d);
        break;
    }
  }

 private:
  // Starts a parenthesised form, trailing space included; the caller writes the closing
  // parenthesis.
  void open(const char* head) {
    out += '(';
    out += head;
    out += ' ';
  }

  // Passes d on unchanged, since the caller has already added one for its children.
  void list(const Expr::List& items, int d) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out += ' ';
      expr(items[i].get(), d);
    }
  }

  void types(const rt::DynArray& items, int d) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out += ',';
      type(dynamic_cast<CType*>(items[i].object()), d);
    }
  }

  void constant(const Const& c) {
    switch (c.kind) {
      case Const::Kind::CInt:
        out += std::to_string(c.value.rawInt());
        break;
      case Const::Kind::CFloat:
        out += rt::String::fromFloat(c.value.rawFloat()).view();
        out += 'f';
        break;
      case Const::Kind::CString:
        out += '"';
        // The walk goes byte by byte. Bytes outside these five cases, including those of
        // multi-byte characters, are copied as they are.
        for (char ch : c.value.rawString().view()) {
          switch (ch) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: out += ch;
          }
        }
        out += '"';
        break;
    }
  }
};

}  // namespace

// Starts at depth 0 with an empty Writer, so separate calls share nothing.
rt::String Printer::print(const Expr* e) {
  Writer w;
  w.expr(e, 0);
  return rt::String(w.out);
}

rt::String Printer::printType(const CType* t) {
  Writer w;
  w.type(t, 0);
  return rt::String(w.out);
}

}  // namespace ember
