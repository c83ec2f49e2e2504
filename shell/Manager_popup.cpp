#include "shell/Manager_popup.h"

#include "platform/app/App.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"

#include <string>

namespace ct {

namespace {
void showButton(const Weak<ui::Image>& button, bool shown) {
    if (ui::Image* image = button.get()) image->object().setActive(shown);
}
} // namespace

void Manager_popup::onCreated() { m_live = claimSingleton(*this, instance); }

void Manager_popup::onStarted() {
    if (m_live) object().keepAcrossLoads();
}

void Manager_popup::onDestroyed() { releaseSingleton(*this, instance); }

void Manager_popup::DisplayPopUp() {
    setButtons({true, false, false, false, false, false});
    setPanel(true);
}

void Manager_popup::displayApplicationQuitPopup() {
    setButtons({false, true, true, false, false, false});
    setTexts("Alert", "Are you sure you want to quit this game?");
    setPanel(true);
}

void Manager_popup::showRatingPopup() {
    setButtons({false, false, false, true, true, true});
    setTexts("RATE THIS GAME", "How do you like this game? Help others by rating it on the AppStore");
    setPanel(true);
}

void Manager_popup::OKPressed() { setPanel(false); }

void Manager_popup::quitGame() { Application::of(scene()).quit(); }

void Manager_popup::RatingYesPressed() { setPanel(false); }

void Manager_popup::RatingNeverPressed() {
    SettingsStore& store = SettingsStore::of(scene());
    store.setInt("NeverRate", 1);
    scene().service<StoreService>().saveNow();
    setPanel(false);
}

void Manager_popup::openStorePage() {
    Application& app = Application::of(scene());
    app.openURL(app.storePage());
}

void Manager_popup::setButtons(const Layout& l) {
    showButton(okButton, l.ok);
    showButton(appQuitYesButton, l.quitYes);
    showButton(appQuitNoButton, l.quitNo);
    showButton(rateYesButton, l.rateYes);
    showButton(rateLaterButton, l.rateLater);
    showButton(rateNeverButton, l.rateNever);
}

void Manager_popup::setTexts(const char* heading, const char* message) {
    if (ui::Text* t = popUpHeadingText.get()) t->text = heading;
    if (ui::Text* t = popUpMessageText.get()) t->text = message;
}

void Manager_popup::setPanel(bool shown) {
    if (SceneObject* panel = popUpCanvas.get()) panel->setActive(shown);
}

} // namespace ct
