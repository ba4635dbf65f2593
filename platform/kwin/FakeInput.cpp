/*
 * Connects to the Wayland display, binds KWin's fake-input global during one registry roundtrip,
 * and wraps the display, registry and fake-input handles in a FakeInput that moves the pointer to
 * absolute coordinates. Connect either hands all three handles to the new object, whose destructor
 * releases them in reverse order, or releases them itself before returning nullptr. MoveTo sends
 * one absolute motion and then waits for a roundtrip under its mutex.
 */
#include "platform/kwin/FakeInput.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace zintrel::platform {
namespace {

// Absolute motion came with version 2 of the protocol.
constexpr unsigned kAbsoluteMotionVersion = 2;

// Filled by OnGlobal during Connect's roundtrip; `version` is the version actually bound, not the
// one advertised.
struct Found {
  wl_registry* registry = nullptr;
  org_kde_kwin_fake_input* fakeInput = nullptr;
  unsigned version = 0;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto* found = static_cast<Found*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
  // Only the first fake-input global is bound; any later one is ignored.
  if (found->fakeInput != nullptr) return;
  // Binds at the lower of the server's version and the one this client was built with, so a newer
  // server still gets a version the generated code knows.
  found->version = std::min<unsigned>(version, org_kde_kwin_fake_input_interface.version);
  found->fakeInput = static_cast<org_kde_kwin_fake_input*>(
      wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, found->version));
}

// A removed global is ignored; the bound object is kept until the destructor.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {&OnGlobal, &OnGlobalRemove};

}  // namespace

std::unique_ptr<FakeInput> FakeInput::Connect(std::string& reason) {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    reason = "the Wayland display could not be reached, so the cursor is not wrapped";
    return nullptr;
  }
  Found found;
  found.registry = wl_display_get_registry(display);
  wl_registry_add_listener(found.registry, &kRegistryListener, &found);
  // The roundtrip returns after the server has announced its globals, so OnGlobal has run for fake
  // input by now if KWin offers it.
  if (wl_display_roundtrip(display) < 0 || found.fakeInput == nullptr ||
      found.version < kAbsoluteMotionVersion) {
    reason =
        "KWin does not let Zintrel move the pointer, so the cursor is not wrapped: Zintrel's "
        ".desktop file with X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input must be installed";
    if (found.fakeInput != nullptr) org_kde_kwin_fake_input_destroy(found.fakeInput);
    wl_registry_destroy(found.registry);
    wl_display_disconnect(display);
    return nullptr;
  }
  // Requests are buffered, so this goes out with the first MoveTo's roundtrip, ahead of its
  // motion.
  org_kde_kwin_fake_input_authenticate(found.fakeInput, "Zintrel",
                                       "wraps the cursor from one screen edge to the other");
  std::unique_ptr<FakeInput> input(new FakeInput);
  input->display_ = display;
  input->registry_ = found.registry;
  input->fakeInput_ = found.fakeInput;
  return input;
}

FakeInput::~FakeInput() {
  if (fakeInput_ != nullptr) org_kde_kwin_fake_input_destroy(fakeInput_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

bool FakeInput::MoveTo(int x, int y) {
  const std::lock_guard lock(mutex_);
  org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput_, wl_fixed_from_int(x),
                                                  wl_fixed_from_int(y));
  // After the roundtrip, KWin has processed the motion; a negative result means the connection
  // failed.
  return wl_display_roundtrip(display_) >= 0;
}

}  // namespace zintrel::platform
