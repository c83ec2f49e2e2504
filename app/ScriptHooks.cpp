/*
 * Binds script commands to the UI layer and the navigation walk; the teleport hook is left empty
 * here.
 */
#include "app/ScriptHooks.h"

#include "app/WalkCommand.h"
#include "platform/backend/Backend.h"
#include "platform/ui/Ui.h"

namespace ct {

ScriptHooks gameScriptHooks() {
    ScriptHooks h;
    h.uiCenter = [](SceneObject& o) { return ui::screenCenterOf(o); };
    h.uiText = [](SceneObject& o) { return ui::textOf(o); };
    h.walk = walkPlayerTo;
    h.click = [](Backend& host, const std::string& name) -> Result<> {
        auto p = ui::clickPoint(host.scene(), name);
        if (!p) return p.error();
        host.input().press(*p);
        // One frame runs with the pointer down, so press and release never share a frame.
        host.frame();
        host.input().release();
        host.frame();
        return {};
    };
    return h;
}

} // namespace ct
