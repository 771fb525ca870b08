#include "mining/Iteration.hpp"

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

}  // namespace

bool Iteration::hasNext(const rt::Dynamic& it) {
  rt::Object* o = it.object();
  if (!o) return false;
  if (auto* x = dynamic_cast<rt::XmlIterator*>(o)) return x->hasNext();
  if (auto* e = dynamic_cast<orvexfl::ENode*>(o)) return e->hasNext();
  if (auto* d = dynamic_cast<orvex::common::DoubleIterator*>(o)) return d->hasNext();
  if (auto* c = dynamic_cast<orvex::common::CompoundIterator*>(o)) return c->hasNext();
  if (dynamic_cast<orvex::common::NullIterator*>(o)) return false;
  return rt::ByName::callScript(it, kHasNext).toBool();
}

rt::Dynamic Iteration::next(const rt::Dynamic& it) {
  rt::Object* o = it.object();
  if (!o) return rt::Dynamic();
  if (auto* x = dynamic_cast<rt::XmlIterator*>(o)) return rt::Dynamic(x->next());
  if (auto* e = dynamic_cast<orvexfl::ENode*>(o)) return rt::Dynamic(e->next());
  if (auto* d = dynamic_cast<orvex::common::DoubleIterator*>(o)) return d->next();
  if (auto* c = dynamic_cast<orvex::common::CompoundIterator*>(o)) return c->next();
  if (dynamic_cast<orvex::common::NullIterator*>(o)) return rt::Dynamic();
  return rt::ByName::callScript(it, kNext);
}

}  // namespace mining
