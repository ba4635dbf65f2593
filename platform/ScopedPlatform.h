#pragma once

// Installing a platform as the current one for a scope. There is no other
// way to install one: whatever installs a platform puts the previous one
// back when it goes, so no freed platform stays current.

#include <utility>

#include "platform/Platform.h"

namespace zintrel::platform {

// Makes `platform` current for the object's lifetime; at destruction the
// platform that was current before is current again. The platform must
// outlive this object and its workers must have been joined by then
// (Installed below does both).
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& platform);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

// A platform of type P that is current for exactly its own lifetime: made
// current once built; at destruction its workers are joined while it is
// still current, then the previous platform is put back, then it is freed.
//
//   platform::Installed<platform::FakePlatform> fake_;
template <class P>
class Installed : public P {
 public:
  template <class... Args>
  explicit Installed(Args&&... args) : P(std::forward<Args>(args)...), scope_(*this) {}

 private:
  struct JoinThenRestore {
    explicit JoinThenRestore(Platform& p) : platform(p), scope(p) {}
    ~JoinThenRestore() { platform.JoinWorkers(); }
    Platform& platform;
    ScopedPlatform scope;
  };
  JoinThenRestore scope_;
};

}  // namespace zintrel::platform
