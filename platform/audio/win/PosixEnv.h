#pragma once

// setenv for the tone service where the C runtime has only _putenv_s
// (Windows). Forced into the audio library's sources by its build file.

#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}
