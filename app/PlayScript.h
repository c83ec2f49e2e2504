#pragma once
// Play scripts: one command per line, each run to completion before the next (see README).
#include "app/ScriptHooks.h"
#include "platform/backend/Backend.h"

#include <functional>
#include <string>
#include <vector>

namespace ct {

struct ScriptLine {
    int number = 0;
    std::string text;
};

class PlayScript {
public:
    // Reads the file; an error when it cannot be read.
    Result<> loadFile(const std::string& path);
    void loadText(const std::string& text);
    // Runs every line on `host`; the first failure stops it. The error's message starts with the
    // line number and a colon ("12: no active object named ..."), so the file's path, a colon and
    // the message name the place as a compiler does.
    Result<> run(Backend& host, const ScriptHooks& hooks);
    const std::vector<ScriptLine>& lines() const { return m_lines; }

private:
    std::vector<ScriptLine> m_lines;
};

// The screen point (pixels, origin lower-left) where a pointer would touch `obj`: a UI element's
// centre, else the main camera's projection of its position.
Result<Vec2> screenPointOf(Scene& scene, SceneObject& obj, const ScriptHooks& hooks);

} // namespace ct
