#include "ads/CPManagerSetup.h"

#include "ads/CPManager.h"
#include "platform/app/App.h"
#include "platform/core/Scene.h"
#include "platform/ui/Ui.h"
#include "shell/Deployment.h"

namespace ct {

CPManager* addCPManager(Scene& scene) {
    // Built whole before any hook runs: a second copy then removes the finished tree at once.
    scene.beginBatch();
    SceneObject& root = ui::makeCanvas(scene, "CPManager", {1280, 720}, 400);
    CPManager& cp = root.addComponent<CPManager>();
    const Deployment& d = DeploymentService::of(scene);
    if (d.promotionEnabled) {
        cp.cp_url = d.promotionServer;
        cp.PreIcon_url = d.promotionIcons;
        cp.lookupUrl = d.geolocation;
    }
    cp.Platform = Application::of(scene).platformName() == "iOS" ? platform::iOS : platform::Android;

    ui::Image& panel = ui::makeImage(root, "PromoPanel", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0.72f));
    panel.object().getComponent<ui::Element>()->stretch(); // the dimming takes every press behind it
    ui::Image& icon = ui::makeImage(panel.object(), "PromoIcon", {0.5f, 0.5f}, {0, -30}, {300, 300}, Color::white());
    icon.cornerRadius = 36;
    icon.shadow = Color(0, 0, 0, 0.4f);
    icon.preserveAspect = true;
    ui::Button& tap = icon.object().addComponent<ui::Button>();
    ui::Button& close =
        ui::makeButton(panel.object(), "PromoClose", {0.5f, 0.5f}, {150, 120}, {64, 64}, "X", Color::rgb(0xd1495b));
    ui::Text& caption = ui::makeText(panel.object(), "PromoCaption", {0.5f, 0.5f}, {0, 190}, {600, 56},
                                     "Try our other game!", 40, Color::white());
    caption.bold = true;
    caption.shadow = Color(0, 0, 0, 0.5f);

    CPManager* self = &cp; // the buttons live and die with the manager's object
    tap.onClick.add(cp, [self] { self->OnCPIconClick(); });
    close.onClick.add(cp, [self] { self->HideCp(); });
    panel.object().setActive(false);
    scene.endBatch();
    return CPManager::instance.get() == &cp ? &cp : nullptr; // a removed copy is freed at the frame's end
}

} // namespace ct
