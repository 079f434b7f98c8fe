// The game binary: a window by default, or a headless run (see --help).
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Orvo::app::RunApp(args);
}
