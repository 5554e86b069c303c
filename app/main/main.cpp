#include "app/ProgramBody.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
  // Takes its own options (-platform, ...) out of argc and argv.
  QApplication application(argc, argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return ProgramBody(arguments);
}
