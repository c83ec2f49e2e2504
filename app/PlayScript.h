#pragma once
// Play scripts: one command per line, each run to completion before the next (see README). A
// script is parsed whole before it runs: an unknown command, a wrong argument or a number out of
// range is reported with its line and no frame runs. What needs the running game (an object that
// must exist, a stored value of the key's type, a scene that must become active) fails when its
// line runs. Lines end at LF, CRLF or a lone CR; `#` at the start of a line (after blanks) makes
// it a comment.
//
// Every command is one row of a table (name, argument shape, handler) in PlayScript.cpp: the
// shape's parser checks the arguments, the handler runs them against a Backend.
#include "app/ScriptHooks.h"
#include "platform/backend/Backend.h"
#include "platform/input/Input.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

// A command's arguments, as its row's shape fills them in.
struct ScriptArgs {
    long long count = 0;        // frames
    double seconds = 0;         // wait
    std::string ref;            // "@NAME" or "@PREFIX*": the object (or the first of two)
    std::string ref2;           // the second object of drag and teleport
    std::optional<Vec2> pixels; // a point given as X Y, from the top-left corner
    std::optional<Key> key;     // key
    std::string storeKey;       // the settings key of set and expect store
    std::string text;           // a name, a text, or a value as written
    int intValue = 0;           // set int
    float floatValue = 0;       // set float
};

struct ScriptCommandRow;

struct ScriptCommand {
    int line = 0;
    const ScriptCommandRow* row = nullptr;
    ScriptArgs args;
    std::string_view name() const;
};

class PlayScript {
public:
    // Reads and parses the file. A parse error reads "PATH:LINE: message".
    Result<> loadFile(const std::string& path);
    // Parses `text`, replacing what was loaded. An error reads "LINE: message"; it leaves the
    // script empty.
    Result<> loadText(std::string_view text);
    // Runs every command on `host`; the first failure stops it. The error reads "LINE: message",
    // so the file's path, a colon and the message name the place as a compiler does.
    Result<> run(Backend& host, const ScriptHooks& hooks) const;
    const std::vector<ScriptCommand>& commands() const { return m_commands; }

    // Every command name the table knows ("frames", "expect log", ...), in table order.
    static std::vector<std::string_view> commandNames();

private:
    std::vector<ScriptCommand> m_commands;
};

// The screen point (pixels, origin lower-left) where a pointer would touch `obj`: a UI element's
// centre, else the main camera's projection of its position.
Result<Vec2> screenPointOf(Scene& scene, SceneObject& obj, const ScriptHooks& hooks);

} // namespace ct
