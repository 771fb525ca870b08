/*
 * Steps through iterators held as Dynamic values. hasNext and next both have kindOf classify the
 * object, then call the known class directly or fall back to a call by name. The two switches and
 * the casts in kindOf belong together: a further direct kind needs an entry in all three.
 */
#include "mining/Iteration.hpp"

#include <typeinfo>

#include "orvex/common/CompoundIterator.hpp"
#include "orvex/common/DoubleIterator.hpp"
#include "orvex/common/NullIterator.hpp"
#include "orvexfl/ENode.hpp"
#include "runtime/ByName.hpp"
#include "runtime/XmlIterator.hpp"

namespace mining {

namespace {

const rt::Atom kHasNext("hasNext");
const rt::Atom kNext("next");

// Which of the direct kinds an object is. dynamic_cast walks the class
// hierarchy comparing names, and callers walk thousands of values through
// the same iterator: the answer for the last class asked is kept (a class
// always gets the same answer).
enum class Kind { Xml, ENode, Double, Compound, Null, ByName };

Kind kindOf(rt::Object* o) {
  // Each thread has its own pair, so a type from one thread is never matched with a kind from
  // another and no lock is needed.
  thread_local const std::type_info* lastType = nullptr;
  thread_local Kind lastKind = Kind::ByName;
  // Needs a non-null object; hasNext and next both return before this for null. Type records are
  // compared by address, and a miss merely costs another classification.
  const std::type_info* t = &typeid(*o);
  if (t == lastType) return lastKind;
  Kind k = Kind::ByName;
  if (dynamic_cast<rt::XmlIterator*>(o))
    k = Kind::Xml;
  else if (dynamic_cast<orvexfl::ENode*>(o))
    k = Kind::ENode;
  else if (dynamic_cast<orvex::common::DoubleIterator*>(o))
    k = Kind::Double;
  else if (dynamic_cast<orvex::common::CompoundIterator*>(o))
    k = Kind::Compound;
  else if (dynamic_cast<orvex::common::NullIterator*>(o))
    k = Kind::Null;
  lastType = t;
  lastKind = k;
  return k;
}

}  // namespace

bool Iteration::hasNext(const rt::Dynamic& it) {
  rt::Object* o = it.object();
  if (!o) return false;
  switch (kindOf(o)) {
    case Kind::Xml: return static_cast<rt::XmlIterator*>(o)->hasNext();
    // kindOf returns no pointer, so the cast is made again for this object. It succeeds because
    // the same class passed it during classification.
    case Kind::ENode: return dynamic_cast<orvexfl::ENode*>(o)->hasNext();
    case Kind::Double: return dynamic_cast<orvex::common::DoubleIterator*>(o)->hasNext();
    case Kind::Compound: return dynamic_cast<orvex::common::CompoundIterator*>(o)->hasNext();
    case Kind::Null: return false;
    case Kind::ByName: break;
  }
  return rt::ByName::callScript(it, kHasNext).toBool();
}

rt::Dynamic Iteration::next(const rt::Dynamic& it) {
  rt::Object* o = it.object();
  if (!o) return rt::Dynamic();
  switch (kindOf(o)) {
    case Kind::Xml: return rt::Dynamic(static_cast<rt::XmlIterator*>(o)->next());
    case Kind::ENode: return rt::Dynamic(dynamic_cast<orvexfl::ENode*>(o)->next());
    case Kind::Double: return dynamic_cast<orvex::common::DoubleIterator*>(o)->next();
    case Kind::Compound: return dynamic_cast<orvex::common::CompoundIterator*>(o)->next();
    case Kind::Null: return rt::Dynamic();
    case Kind::ByName: break;
  }
  return rt::ByName::callScript(it, kNext);
}

}  // namespace mining
