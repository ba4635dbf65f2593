// Installing a platform for a scope: the one current before comes back, and
// a platform's workers end while it is still the current one, so nothing
// ever reaches a freed platform through Current().

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/ScopedPlatform.h"
#include "platform/fake/FakePlatform.h"

namespace zintrel::platform {
namespace {

TEST(ScopedPlatform, ThePreviousPlatformComesBackInNestedScopes) {
  ASSERT_EQ(CurrentIfInstalled(), nullptr);
  {
    Installed<FakePlatform> outer;
    EXPECT_EQ(CurrentIfInstalled(), &outer);
    {
      Installed<FakePlatform> inner;
      EXPECT_EQ(CurrentIfInstalled(), &inner);
    }
    EXPECT_EQ(CurrentIfInstalled(), &outer);
    {
      FakePlatform unowned;
      const ScopedPlatform scope(unowned);
      EXPECT_EQ(&Current(), &unowned);
    }
    EXPECT_EQ(CurrentIfInstalled(), &outer);
  }
  EXPECT_EQ(CurrentIfInstalled(), nullptr);
}

TEST(ScopedPlatform, WorkersAreJoinedWhileTheirPlatformIsStillCurrent) {
  std::atomic<const Platform*> seenAtTheEnd{nullptr};
  std::atomic<bool> returned{false};
  const Platform* address = nullptr;
  {
    Installed<FakePlatform> fake;
    address = &fake;
    fake.SetThreadMode(FakePlatform::ThreadMode::kReal);
    fake.StartThread([&] {
      // Never signalled: returns only when the platform ends its workers.
      const std::atomic<std::uint32_t> never{0};
      Current().WaitForSignal(never, 0);
      seenAtTheEnd.store(CurrentIfInstalled());
      returned.store(true);
    });
  }
  EXPECT_TRUE(returned.load()) << "the worker was not joined before its platform went";
  EXPECT_EQ(seenAtTheEnd.load(), address);
  EXPECT_EQ(CurrentIfInstalled(), nullptr);
}

}  // namespace
}  // namespace zintrel::platform
