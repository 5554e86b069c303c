#pragma once
// The program always has dialogs installed; a reader that tells the user
// something (a message about a curve it cannot compute) must not end a fuzz
// run. Every prompt is cancelled, as Escape would.
#include "platform/system/Dialogs.h"

class SilentDialogs : public QuietDialogs {
 public:
  SilentDialogs() { setDialogs(this); }
  ~SilentDialogs() override { setDialogs(nullptr); }
  SilentDialogs(const SilentDialogs&) = delete;
  SilentDialogs& operator=(const SilentDialogs&) = delete;
};
