// libFuzzer target for the play-script and command-line parsers (built with clang only; see
// tests/CMakeLists.txt). The first byte picks the parser; for the command line the rest is split
// at NUL bytes into arguments. A crash, a sanitizer report or a broken invariant is a finding.
#include "tests/app/ParserInvariants.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string violation;
    if (data[0] % 2 == 0) {
        ct::PlayScript script;
        if (script.loadText(input)) violation = ct::test::scriptViolation(script);
    } else {
        std::vector<std::string> args;
        size_t start = 0;
        for (size_t i = 0; i <= input.size(); ++i) {
            if (i == input.size() || input[i] == '\0') {
                args.emplace_back(input.substr(start, i - start));
                start = i + 1;
            }
        }
        if (auto parsed = ct::parseOptions(args)) violation = ct::test::optionsViolation(*parsed);
    }
    if (!violation.empty()) {
        std::fprintf(stderr, "parser invariant broken: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
