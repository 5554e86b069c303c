#pragma once
// The picking program: start-up, its windows, the message loop and the end.
// Kept apart from main() so that a test can run the whole program.
#include <functional>
#include <string>
#include <vector>

class TFormVEDirudev;

// Runs the program inside the existing QApplication and returns its exit
// code once the picking window has closed. p_arguments are the command-line
// arguments without the program's name (the first may name a picture to
// open). p_started, when given, is called once the window is shown and the
// picture opened, before the message loop runs.
int ProgramBody(const std::vector<std::string>& p_arguments,
                const std::function<void(TFormVEDirudev&)>& p_started = {});
