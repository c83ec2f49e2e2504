#pragma once
// Play scripts: one command per line, each run to completion before the next (see README).
#include "platform/backend/headless/HeadlessDriver.h"

#include <functional>
#include <string>
#include <vector>

namespace ct {

struct ScriptLine {
    int number = 0;
    std::string text;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Runs frames for the script: the headless driver, or the window loop around it.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    virtual void frame() = 0;
    virtual HeadlessDriver& driver() = 0;
    Scene& scene() { return driver().scene(); }
};

class PlayScript {
public:
    // Parses the file; false and `error` when it cannot be read.
    bool loadFile(const std::string& path, std::string& error);
    void loadText(const std::string& text);
    // Runs every line; the first failure stops it and is returned.
    std::optional<ScriptError> run(FrameHost& host);
    const std::vector<ScriptLine>& lines() const { return m_lines; }

private:
    std::vector<ScriptLine> m_lines;
};

// The screen point (pixels, origin lower-left) where a pointer would touch `obj`: a UI element's
// centre, else the main camera's projection of its position.
std::optional<Vec2> screenPointOf(Scene& scene, SceneObject& obj, std::string* error);

} // namespace ct
