// Observable values: when set and update announce and with what, constants,
// derived values subscribing to their sources only while observed (and not
// keeping themselves alive otherwise), and template texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvex/common/mutable/ListMutable.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;
using namespace orvex::common::mutables;
using orvexfl::events::ObjectEvent;

namespace {

// Records every "updated" event it hears: the data and the value that get()
// gives at that moment.
struct Recorder {
  std::vector<Dynamic> data;
  std::vector<std::string> seen;
  // Kept so that a test can pass the same function object to removeEventListener, which must find
  // the one that was added.
  Ref<Function> fn;
  // The function captures this, so a Recorder must stay in place and outlive its subscription. It
  // holds the observed value only weakly: the value holds its listeners, and a strong reference
  // back would form a cycle that keeps both alive.
  explicit Recorder(Ref<Mutable> m) {
    fn = nativeFunction([this, w = WeakRef<Mutable>(m)](Args a) {
      data.push_back(arg(a, 0).as<ObjectEvent>()->data);
      if (auto s = w.lock()) seen.push_back(s->get().toString().std());
      return Dynamic();
    });
  }
};

// Writes the cached field directly and bypasses set(), so a test can start from a given value
// without an event.
Ref<Mutable> value(Dynamic v) {
  auto m = make<Mutable>();
  m->value = v;
  return m;
}

}  // namespace

TEST(MutableTest, SetAnnouncesOnlyRealChangesWithTheOldValue) {
  struct Case {
    const char* name;
    Dynamic before, next;
    bool announces;
  };
  auto obj = make<Mutable>();
  // Equality is that of Dynamic: numbers by value whatever their type, strings by text, objects by
  // identity. Setting 2 over 2.0 is therefore no change, while a second, equally empty object is
  // one.
  const Case cases[] = {
      {"same int", 2, 2, false},
      {"int after float of same value", 2.0, 2, false},
      {"same text", "ok", String(std::string("ok")), false},
      {"same object", obj, obj, false},
      {"null on empty cache", Dynamic(), Dynamic(), false},
      {"value on empty cache", Dynamic(), 5, true},
      {"other number", 1, 1.5, true},
      {"other text", "a", "b", true},
      {"null after value", "a", Dynamic(), true},
      {"other object", obj, make<Mutable>(), true},
  };
  for (const Case& c : cases) {
    auto m = value(c.before);
    Recorder r(m);
    m->addEventListener(Mutable::UPDATED, r.fn);
    m->set(c.next);
    ASSERT_EQ(r.data.size(), c.announces ? 1u : 0u) << c.name;
    if (c.announces) {
      // The event carries the old value, and the new one is already stored when the test reads it
      // back.
      EXPECT_TRUE(r.data[0] == c.before) << c.name;
      EXPECT_TRUE(m->value == c.next) << c.name;
    }
  }
}

TEST(MutableTest, UpdateAlwaysAnnouncesAndStaticNever) {
  auto m = make<Mutable>();
  Recorder r(m);
  m->addEventListener(Mutable::UPDATED, r.fn);
  m->update();  // never computed: still announced, with null
  m->set("x");
  m->update();
  // The three events are the first update, the set from null to "x", and the second update. The
  // last carries "x" as the old value.
  ASSERT_EQ(r.data.size(), 3u);
  EXPECT_TRUE(r.data[0].isNull());
  EXPECT_TRUE(r.data[2] == Dynamic("x"));
  // The plain Mutable computes nothing, so update() replaces a value given by set() with null.
  EXPECT_TRUE(m->value.isNull());
  EXPECT_EQ(m->toString().std(), "null");

  auto s = make<Static>(7);
  Recorder rs(s);
  s->addEventListener(Mutable::UPDATED, rs.fn);
  // A constant has nothing to recompute, so update() is silent and the value 7 stays.
  s->update();
  EXPECT_TRUE(rs.data.empty());
  EXPECT_EQ(s->get(), Dynamic(7));
  s->set(8);  // set still announces
  ASSERT_EQ(rs.data.size(), 1u);
  EXPECT_EQ(rs.data[0], Dynamic(7));
}

TEST(MutableTest, DerivedTexts) {
  auto a = make<Static>("left");
  auto b = make<Static>(3);
  // Its value is null, and in joined texts it appears as the word "null".
  auto none = make<Mutable>();
  auto list = [](std::vector<Ref<Mutable>> v) { return make<Array<Ref<Mutable>>>(std::move(v)); };
  struct Case {
    const char* name;
    Ref<Mutable> m;
    const char* text;
  };
  // A null delimiter joins the parts with nothing between them, whereas a null String as the
  // second part of Concat is written out as "null".
  const Case cases[] = {
      {"concat", make<Concat>(a, "!"), "left!"},
      {"concat null parts", make<Concat>(none, String()), "nullnull"},
      {"list", make<ListMutable>(list({a, b, none}), ", "), "left, 3, null"},
      {"list of one", make<ListMutable>(list({a}), "-"), "left"},
      {"empty list", make<ListMutable>(list({}), "-"), ""},
      {"list null delimiter", make<ListMutable>(list({a, b}), String()), "left3"},
      {"concat2", make<Concat2>(a, b), "left3"},
      {"concat2 delimiter", make<Concat2>(a, b, " / "), "left / 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.m->get().toString().std(), c.text) << c.name;
}

// The first "updated" listener makes a derived value subscribe to its sources and recompute;
// removing the last one ends the subscription. In between, the listener count on a source stays at
// 1 however many listeners the derived value has.
TEST(MutableTest, DerivedValueFollowsSourcesOnlyWhileObserved) {
  auto src = make<Mutable>();
  src->set("a");
  auto other = make<Mutable>();
  other->set("b");
  struct Case {
    const char* name;
    Ref<Mutable> derived;
    std::vector<Ref<Mutable>> sources;
  };
  auto params = make<StringMap<Ref<Mutable>>>();
  // The derived values share src, so a change to it has to show in the text of each one, and the
  // same steps fit all the cases.
  const Case cases[] = {
      {"Concat", make<Concat>(src, "!"), {src}},
      {"ListMutable", make<ListMutable>(make<Array<Ref<Mutable>>>(std::vector<Ref<Mutable>>{src, other})),
       {src, other}},
      {"Concat2", make<Concat2>(src, other), {src, other}},
      {"MutableTemplate", make<MutableTemplate>(src, params), {src}},
      {"MutableTemplateStatic", make<MutableTemplateStatic>(src, make<StringMap<Dynamic>>()), {src}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<Mutable> d = c.derived;
    String before = d->get().toString();  // cached while unobserved
    Recorder first(d), second(d);

    d->addEventListener(Mutable::UPDATED, first.fn, true, 99, true);  // options are not passed on
    ASSERT_EQ(first.data.size(), 1u);  // called once, from inside addEventListener
    // The event raised on subscribing carries the value cached before, which is why get() had to
    // run first.
    EXPECT_TRUE(first.data[0] == Dynamic(before));
    for (const auto& s : c.sources) EXPECT_EQ(s->listenerCount(Mutable::UPDATED), 1);
    d->addEventListener(Mutable::UPDATED, second.fn);
    EXPECT_TRUE(second.data.empty());  // the second listener is not called at its addition
    // A listener for another event type does not count as observing, so it must neither add a
    // subscription nor, further down, keep one alive.
    d->addEventListener("other", first.fn);
    for (const auto& s : c.sources) EXPECT_EQ(s->listenerCount(Mutable::UPDATED), 1);

    // The change from "a" to "c" gives each listener one more event: two for first, which also had
    // the one at its addition, and one for second.
    src->set("c");  // the source announces: the derived value passes it on, source first
    EXPECT_EQ(first.data.size(), 2u);
    EXPECT_EQ(second.data.size(), 1u);
    EXPECT_NE(first.seen.back().find('c'), std::string::npos) << first.seen.back();

    d->removeEventListener(Mutable::UPDATED, first.fn, true);  // removal ignores the phase too
    for (const auto& s : c.sources) EXPECT_EQ(s->listenerCount(Mutable::UPDATED), 1);
    d->removeEventListener(Mutable::UPDATED, second.fn);
    // The last "updated" listener is gone, so the sources are released even though the "other"
    // listener is still attached.
    for (const auto& s : c.sources) EXPECT_EQ(s->listenerCount(Mutable::UPDATED), 0);

    String stale = d->get().toString();
    src->set("d");  // unobserved: neither recomputed nor announced
    EXPECT_EQ(d->get().toString(), stale);
    EXPECT_EQ(first.data.size(), 2u);
    // An update by hand recomputes from the sources even with no subscription.
    d->update();
    EXPECT_NE(d->get().toString().std().find('d'), std::string::npos);
    d->removeEventListener("other", first.fn);
    // Puts the shared source back to "a", so that setting "c" is a real change again in the next
    // case.
    src->set("a");
  }
}

TEST(MutableTest, UnobservedDerivedValueIsNotKeptAliveBySources) {
  auto src = make<Static>("s");
  // Counted after src is made, so only the objects from the inner block can raise it.
  int64_t before = Object::liveCount();
  {
    auto c = make<Concat>(src, "x");
    auto listener = nativeFunction([](Args) { return Dynamic(); });
    c->addEventListener(Mutable::UPDATED, listener);
    EXPECT_EQ(src->listenerCount(Mutable::UPDATED), 1);  // subscribed: the source holds it
    c->removeEventListener(Mutable::UPDATED, listener);
  }
  // The derived value and its listener are gone once the block ends. A subscription left on src
  // would still hold them and keep the count up.
  EXPECT_EQ(Object::liveCount(), before);
  EXPECT_EQ(src->listenerCount(Mutable::UPDATED), 0);
}

TEST(MutableTest, ChainsPassChangesOnSynchronously) {
  auto src = make<Mutable>();
  src->set("a");
  auto inner = make<Concat>(src, "1");
  auto outer = make<Concat>(inner, "2");
  Recorder r(outer);
  outer->addEventListener(Mutable::UPDATED, r.fn);
  // Subscribing to `inner` makes it subscribe and update too, which outer
  // passes on before its own update: two calls at the addition.
  EXPECT_EQ(r.seen.size(), 2u);
  // One change at the source gives one call at the far end, before set() returns, with both links
  // recomputed: "b" to "b1" to "b12".
  src->set("b");
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_EQ(r.seen.back(), "b12");
  // Dropping the last listener of outer makes it leave inner, which then has no listener of its
  // own and leaves src.
  outer->removeEventListener(Mutable::UPDATED, r.fn);
  EXPECT_EQ(inner->listenerCount(Mutable::UPDATED), 0);
  EXPECT_EQ(src->listenerCount(Mutable::UPDATED), 0);
}

TEST(MutableTest, Templates) {
  auto text = make<Mutable>();
  text->set("Take {item} or {item}, not {other}.");
  auto item = make<Mutable>();
  item->set("the {item} sword");  // inserted text is not searched again
  auto params = make<StringMap<Ref<Mutable>>>();
  // The key includes the braces, since it is searched for as it stands. A placeholder without a
  // key, such as {other}, stays in the text.
  params->set("{item}", item);
  auto t = make<MutableTemplate>(text, params);
  EXPECT_EQ(t->get().toString().std(), "Take the {item} sword or the {item} sword, not {other}.");

  // A parameter's change alone does nothing until the template updates.
  Recorder r(t);
  t->addEventListener(Mutable::UPDATED, r.fn);
  // Taken after the listener is added, because the addition itself already raises an event.
  size_t heard = r.data.size();
  item->set("axe");
  EXPECT_EQ(r.data.size(), heard);
  // Only the text is subscribed to; the parameters are read when the template computes.
  EXPECT_EQ(item->listenerCount(Mutable::UPDATED), 0);
  EXPECT_NE(t->get().toString().std().find("sword"), std::string::npos);
  t->update();
  EXPECT_EQ(t->get().toString().std(), "Take axe or axe, not {other}.");
  t->removeEventListener(Mutable::UPDATED, r.fn);

  auto fixed = make<StringMap<Dynamic>>();
  fixed->set("{n}", 3);
  fixed->set("{who}", "Ann");
  auto ts = make<MutableTemplateStatic>(make<Static>("{who} has {n} of {n}"), fixed);
  EXPECT_EQ(ts->get().toString().std(), "Ann has 3 of 3");
  EXPECT_EQ(ts->toString().std(), "Ann has 3 of 3");
  // A non-null __string takes the place of the computed text in toString().
  ts->__string = "ui.has{who:Ann}";
  EXPECT_EQ(ts->toString().std(), "ui.has{who:Ann}");
  EXPECT_EQ(make<MutableTemplateStatic>(make<Static>("plain"), fixed)->get().toString().std(), "plain");
}

// The constructors accept null sources; the failure comes only when get() first has to read them.
TEST(MutableTest, MissingSourcesFailWithNullReference) {
  auto missingParam = make<StringMap<Ref<Mutable>>>();
  // The key is present but maps to null, which is a different case from the null map in the row
  // before it.
  missingParam->set("{x}", nullptr);
  std::vector<Ref<Mutable>> cases = {
      make<Concat>(nullptr, "x"),
      make<ListMutable>(nullptr),
      make<ListMutable>(make<Array<Ref<Mutable>>>(std::vector<Ref<Mutable>>{nullptr})),
      make<MutableTemplate>(make<Static>("{x}"), nullptr),
      make<MutableTemplate>(make<Static>("{x}"), missingParam),
      make<MutableTemplateStatic>(nullptr, make<StringMap<Dynamic>>()),
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    try {
      cases[i]->get();
      // Records the failure and goes on, so that one case does not hide the ones after it.
      ADD_FAILURE() << "case " << i << " did not fail";
    } catch (const Throw& t) {
      EXPECT_EQ(t.value().toString().std(), kNullObjectReference) << i;
    }
  }
}

TEST(MutableTest, ReachableByName) {
  const ClassInfo* ci = ClassInfo::byName("com.tamsinvoll.orvex.common.mutable.Concat");
  ASSERT_NE(ci, nullptr);
  Dynamic src = make<Static>("a");
  Dynamic c = ci->create(std::vector<Dynamic>{src, "b"});
  EXPECT_EQ(Reflect::callField(c, "get", {}), Dynamic("ab"));
  EXPECT_EQ(Reflect::field(c, "second"), Dynamic("b"));
  Dynamic updated = Reflect::field(ClassInfo::byName("com.tamsinvoll.orvex.common.mutable.Mutable")->value(), "UPDATED");
  EXPECT_EQ(updated, Dynamic("updated"));

  // The list arrives as an array of Dynamic and has to be accepted where C++ code passes an array
  // of Mutable references.
  Dynamic list = ClassInfo::byName("com.tamsinvoll.orvex.common.mutable.ListMutable")
                     ->create(std::vector<Dynamic>{make<Array<Dynamic>>(std::vector<Dynamic>{src, src})});
  EXPECT_EQ(Reflect::callField(list, "get", {}), Dynamic("aa"));  // no delimiter given
  Dynamic tpl = ClassInfo::byName("com.tamsinvoll.orvex.common.mutable.MutableTemplateStatic")
                    ->create(std::vector<Dynamic>{src, make<StringMap<Dynamic>>()});
  // The field keeps its script name "mutable", a reserved word in C++, and must hold the very
  // object that was passed in.
  EXPECT_EQ(Reflect::field(tpl, "mutable").object(), src.object());
}
