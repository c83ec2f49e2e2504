#include "app/StoreNotice.h"

#include "platform/ui/Ui.h"

namespace ct {

namespace {
// Removes the banner after its time, counted in real seconds so a paused level does not keep it.
class NoticeTimer final : public Component {
public:
    explicit NoticeTimer(double seconds) : m_seconds(seconds) {}

protected:
    void onStarted() override { startRoutine(expire()); }

private:
    Routine expire() {
        co_await waitRealSeconds(m_seconds);
        scene().destroy(object());
    }
    double m_seconds;
};
} // namespace

void showStoreNotice(Scene& scene, const std::string& text) {
    scene.destroy(scene.find("StoreNoticeCanvas")); // a newer notice replaces the one shown
    SceneObject& canvas = ui::makeCanvas(scene, "StoreNoticeCanvas", {1280, 720}, 1000);
    canvas.keepAcrossLoads();
    ui::makeImage(canvas, "StoreNoticeBanner", {0.5f, 1.0f}, {0, -60}, {1200, 80}, Color::rgb(0x8d2c2c, 0.92f));
    ui::makeText(canvas, "StoreNoticeText", {0.5f, 1.0f}, {0, -60}, {1160, 70}, text, 18, Color::white());
    canvas.addComponent<NoticeTimer>(12.0);
}

} // namespace ct
