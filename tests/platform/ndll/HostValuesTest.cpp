// The handles of the native-extension value interface: what a call back
// into the game takes of the handle stack.
#include <gtest/gtest.h>

#include "platform/ndll/HostValues.hpp"
#include "runtime/Function.hpp"

namespace {

using platform::ndll::HostValues;

using Call0 = ext_value (*)(ext_value);
using Root = ext_root (*)();
using Store = void (*)(ext_root, ext_value);
using Load = ext_value (*)(ext_root);
using Free = void (*)(ext_root);
using Bool = bool (*)(ext_value);

// A loop calling a hook of the game's that answers true or false (a file
// dialog's wait) takes no handle per call, however long it runs in one
// primitive call; other answers still take one each until the call ends.
TEST(HostValuesTest, ABooleanAnswerOfAHookTakesNoHandle) {
  auto call0 = reinterpret_cast<Call0>(HostValues::resolve("val_call0"));
  auto valBool = reinterpret_cast<Bool>(HostValues::resolve("val_bool"));
  auto allocRoot = reinterpret_cast<Root>(HostValues::resolve("alloc_root"));
  auto store = reinterpret_cast<Store>(HostValues::resolve("root_store"));
  auto load = reinterpret_cast<Load>(HostValues::resolve("root_load"));
  auto freeRoot = reinterpret_cast<Free>(HostValues::resolve("free_root"));
  ASSERT_TRUE(call0 && valBool && allocRoot && store && load && freeRoot);
  int calls = 0;
  {
    HostValues::Scope primitive;
    ext_root hook = allocRoot();
    store(hook, HostValues::handle(rt::Dynamic(rt::nativeFunction([&calls](rt::Args) {
      return rt::Dynamic(++calls % 100 != 0);
    }, 0))));
    const size_t before = HostValues::handlesInUse();
    int falses = 0;
    for (int i = 0; i < 10000; ++i)
      if (!valBool(call0(load(hook)))) ++falses;
    EXPECT_EQ(falses, 100);
    EXPECT_EQ(HostValues::handlesInUse(), before);
    auto number = rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(7); }, 0));
    call0(HostValues::handle(number));
    EXPECT_EQ(HostValues::handlesInUse(), before + 2);
    freeRoot(hook);
  }
  EXPECT_EQ(calls, 10000);
  EXPECT_EQ(HostValues::handlesInUse(), 0u);
}

}  // namespace
