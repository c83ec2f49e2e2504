#pragma once
// Play-script commands that need services beyond the core (UI clicks, navigation walks) reach
// them through these hooks, filled in by app wiring; an empty hook makes the command fail clearly.
#include "platform/core/Math.h"

#include <functional>
#include <optional>
#include <string>

namespace ct {

class FrameHost;
class SceneObject;

struct ScriptHooks {
    std::function<bool(FrameHost&, const std::string& uiName, std::string& error)> click;
    std::function<bool(FrameHost&, SceneObject& target, std::string& error)> walk;
    std::function<bool(FrameHost&, SceneObject& obj, SceneObject& target, std::string& error)> teleport;
    std::function<std::optional<std::string>(SceneObject&)> uiText;
    std::function<std::optional<Vec2>(SceneObject&)> uiCenter;
};

ScriptHooks& scriptHooks();

} // namespace ct
