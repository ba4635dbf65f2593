#include "platform/audio/QuietAlsa.h"

// Systems without ALSA have nothing to quieten.

namespace zintrel::platform {

QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;

}  // namespace zintrel::platform
