#pragma once
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Ui.h"

namespace ct {

// The app's one popup, on the root object "PopupCanvas" (which stays active so it can be found);
// showing and hiding it switches the child panel `popUpCanvas`. Three layouts: a notice whose
// texts the caller writes right after DisplayPopUp, the quit question, the rating request.
// App-wide singleton kept across loads: a second "PopupCanvas" removes itself at creation.
class Manager_popup final : public Component {
public:
    static void resetStatics() { instance.reset(); }
    static inline ClassStatics s_statics{&resetStatics};

    Weak<SceneObject> popUpCanvas;
    Weak<ui::Text> popUpHeadingText;
    Weak<ui::Text> popUpMessageText;
    Weak<ui::Image> okButton;
    Weak<ui::Image> appQuitYesButton;
    Weak<ui::Image> appQuitNoButton;
    Weak<ui::Image> rateYesButton;
    Weak<ui::Image> rateLaterButton;
    Weak<ui::Image> rateNeverButton;

    // Each sets the buttons of its layout, then (quit and rating) the texts, then shows the panel.
    void DisplayPopUp();
    void displayApplicationQuitPopup();
    void showRatingPopup();

    void OKPressed();          // hides the panel; also quit-no and rate-later
    void quitGame();           // asks the platform to close the app
    void RatingYesPressed();   // hides the panel
    void RatingNeverPressed(); // "NeverRate" = 1, saved at once; hides the panel

    // The store app's page of this game ("market://details?id=" + package identifier), which the
    // rate-yes button opens after RatingYesPressed.
    void openStorePage();

protected:
    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    static inline Weak<Manager_popup> instance;
    struct Layout {
        bool ok, quitYes, quitNo, rateYes, rateLater, rateNever;
    };
    void setButtons(const Layout& layout);
    void setTexts(const char* heading, const char* message);
    void setPanel(bool shown);
    bool m_live = false;
};

} // namespace ct
