#pragma once
// Play-script commands that need services beyond the core (UI clicks, navigation walks) reach
// them through these hooks, handed to PlayScript::run by the app; an empty hook makes the command
// fail clearly.
#include "platform/core/Math.h"
#include "platform/core/Result.h"

#include <functional>
#include <optional>
#include <string>

namespace ct {

class Backend;
class SceneObject;

struct ScriptHooks {
    std::function<Result<>(Backend&, const std::string& uiName)> click;
    std::function<Result<>(Backend&, SceneObject& target)> walk;
    std::function<Result<>(Backend&, SceneObject& obj, SceneObject& target)> teleport;
    std::function<std::optional<std::string>(SceneObject&)> uiText;
    std::function<std::optional<Vec2>(SceneObject&)> uiCenter;
};

// The game's hooks: clicks and texts through the UI layer, walks along the navigation mesh.
ScriptHooks gameScriptHooks();

} // namespace ct
