// The game binary: a window by default, or a headless run (see --help).
#include <string>
#include <vector>

#include "app/App.h"

// Sanitizer builds: libraries that keep process-wide state until exit are not our leaks.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Orvo::app::RunApp(args);
}
