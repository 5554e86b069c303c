#pragma once
// Letting the user interface breathe during long waits. Library code that
// waits (process runs, block copies) calls processPendingMessages(); the
// program installs its toolkit's event processing as the pump, and until it
// does the call does nothing, so tests and tools without windows need no
// setup. Everything here belongs to the user-interface thread.
//
// A pump runs window events in the middle of the caller's work: callers must
// expect re-entry.

#include <functional>

// Installs the pump; an empty function goes back to doing nothing.
void setMessagePump(std::function<void()> pump);

// Runs the installed pump once.
void processPendingMessages();

// Set by the program when it is closing down; waits that pump messages stop
// waiting once it is set.
void setApplicationTerminating(bool terminating);
bool applicationTerminating();
