#include "platform/system/MessagePump.h"

#include <utility>

namespace {

std::function<void()>& pump() {
  static std::function<void()> installed;
  return installed;
}

bool terminating = false;

}  // namespace

void setMessagePump(std::function<void()> newPump) { pump() = std::move(newPump); }

void processPendingMessages() {
  // A copy, so that a pump which replaces itself does not destroy the
  // function that is running.
  if (const std::function<void()> current = pump()) current();
}

void setApplicationTerminating(bool value) { terminating = value; }

bool applicationTerminating() { return terminating; }
