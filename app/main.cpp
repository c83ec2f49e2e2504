/*
 * Turns the command line into options and runs the app; bad options put the error and usage on
 * stderr and exit with 2.
 */
#include "app/App.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ct::parseOptions(args);
    if (!parsed) {
        std::fprintf(stderr, "countertop: %s\n%s", parsed.error().message.c_str(), ct::usageText());
        return 2;
    }
    if (parsed->help) {
        std::printf("%s%s", ct::usageText(), ct::helpText());
        return 0;
    }
    return ct::runApp(*parsed);
}
