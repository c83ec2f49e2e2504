#pragma once
// Runs the countertop binary with arguments and no standard input; collects output and status.
#include <string>
#include <vector>

namespace ct::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::string lastLine() const;
};

RunResult runCountertop(const std::vector<std::string>& args, int timeoutSeconds = 240);

} // namespace ct::test
