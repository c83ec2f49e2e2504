#pragma once
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <string>
#include <string_view>

namespace ct {

namespace ui {
class Button;
}

// The platform name sent to the cross-promotion server.
enum class platform { Android = 0, iOS = 1 };

// Shows the icon of another game that the cross-promotion server picks for this player and opens
// its store page when the icon is tapped. Before its first frame, once per run: location lookup
// (GET geolocation), promotion request (POST cp_url), icon download (GET PreIcon_url + id +
// ".png"); each step is a timed routine that waits for its one request and starts the next on
// success. Nothing is retried; a failure leaves CPAvailable false, so showCp shows nothing.
// App-wide singleton in the first scene; its first child is the panel, whose first child carries
// the icon image.
// The promoted identifier is the server's reply body taken whole. It is used only when it is a
// package identifier (isPackageIdentifier) and is percent-encoded in every address built from it;
// anything else is logged and no request is made from it. So "no" is promoted like any
// identifier, while "No " (with its space) is dropped.
class CPManager final : public Component {
public:
    static inline Weak<CPManager> instance;
    static void resetStatics() { instance.reset(); }
    static inline ClassStatics s_statics{&resetStatics};
    static constexpr size_t kMaxIdentifierLength = 255;

    std::string user_continent;
    std::string user_country;
    std::string user_city;
    std::string user_lon;
    std::string user_lat;
    std::string cp_url;      // "<server>/cp/cp_manager.php"; empty: not configured
    std::string PreIcon_url; // "<server>/cp/icons/"
    std::string SelectedIdentifier;
    ct::platform Platform = ct::platform::Android;
    bool CPAvailable = false;
    // Our own deployment value: the geolocation lookup address (last path segment "json"); empty:
    // not configured. The store web host comes from the Application service.
    std::string lookupUrl;

    // Runs once, before the first frame. Without a network connection, or without endpoints
    // (one log line says so), the run has no promotion.
    void LoadPromotion();
    // Opens the promoted game's store page; then, when the device has a connection, reports the
    // click. Does nothing before an identifier was accepted.
    void OnCPIconClick();
    void showCp();
    void HideCp();

    Routine GetLocation(std::string uri);
    Routine UploadCPRequest();
    Routine GetIcon();
    Routine UpdateClick();

    // Letters, digits and "_" in one or more non-empty dot-separated segments, at most
    // kMaxIdentifierLength characters in all.
    static bool isPackageIdentifier(std::string_view text);
    // "<storeWebHost>/store/apps/details?id=<encoded identifier>".
    static std::string storePageLink(std::string_view storeWebHost, std::string_view identifier);

protected:
    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    SceneObject* panel() const;
    bool online() const;
};

// Binds a button (the main menu's "PromoButton") to showCp of the manager that is live when it is
// pressed: the menu is rebuilt on every load, the manager is kept across them. The button is shown
// only while a promoted game is ready (its icon has arrived).
void bindShowCp(ui::Button& button);

} // namespace ct
