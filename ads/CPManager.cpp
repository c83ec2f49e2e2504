/*
 * Runs the cross-promotion as a chain of web routines: location lookup, promotion request, icon
 * download. Each step leaves its result in the manager's fields for the next and ends the chain on
 * failure. CPAvailable is set only at the very end, and both showCp and the menu button's follower
 * depend on it. The manager survives scene loads, while the follower is rebuilt with each menu and
 * finds the manager through the static instance.
 */
#include "ads/CPManager.h"

#include "ads/Country.h"
#include "platform/app/App.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Ui.h"
#include "platform/web/Web.h"

#include <fmt/format.h>

namespace ct {

namespace {

// The path's last segment, for the lookup's log lines: "https://host/json?x" gives "json".
std::string lastPathSegment(std::string_view uri) {
    uri = uri.substr(0, uri.find_first_of("?#"));
    auto slash = uri.rfind('/');
    return std::string(slash == std::string_view::npos ? uri : uri.substr(slash + 1));
}

// A hostile reply goes to the log only as a short, printable preview.
std::string preview(std::string_view text) {
    constexpr size_t kShown = 60;
    std::string out;
    // The limit counts input bytes, not output characters: a line feed becomes the four characters
    // \x0a, so the preview can be longer than 60.
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
        else out += fmt::format("\\x{:02x}", c);
    }
    if (text.size() > kShown) out += fmt::format("... ({} bytes)", text.size());
    return out;
}

} // namespace

bool CPManager::isPackageIdentifier(std::string_view text) {
    if (text.empty() || text.size() > kMaxIdentifierLength) return false;
    // Tracks whether the current segment has a character yet. ".a" fails at its first dot, "a..b"
    // at its second, and "a." at the final return, while a single segment such as "game" passes.
    bool segmentEmpty = true;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '.') {
            if (segmentEmpty) return false;
            segmentEmpty = true;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    return !segmentEmpty;
}

std::string CPManager::storePageLink(std::string_view storeWebHost, std::string_view identifier) {
    return fmt::format("{}/store/apps/details?id={}", storeWebHost, percentEncode(identifier));
}

void CPManager::onCreated() { claimSingleton(*this, instance); }

void CPManager::onStarted() {
    // The manager has to outlive the first scene, since menus built later look it up for the
    // promotion.
    object().keepAcrossLoads();
    LoadPromotion();
}

void CPManager::onDestroyed() { releaseSingleton(*this, instance); }

bool CPManager::online() const {
    return Application::of(scene()).internetReachability() != NetworkReachability::NotReachable;
}

SceneObject* CPManager::panel() const {
    // The panel is found by position, so it must remain the first child; without children the
    // result is null and callers skip their work.
    Transform& t = object().transform();
    return t.childCount() > 0 ? &t.child(0)->object() : nullptr;
}

void CPManager::LoadPromotion() {
    if (cp_url.empty() || PreIcon_url.empty() || lookupUrl.empty()) {
        log().info("Cross-promotion is not configured (no promotion server or lookup address): no promotion this run");
        return;
    }
    // Offline, the run ends here without a log line, and a connection gained later does not start
    // the chain.
    if (!online()) return;
    startRoutine(GetLocation(lookupUrl));
}

Routine CPManager::GetLocation(std::string uri) {
    WebRequestPtr request = WebService::of(scene()).get(uri);
    co_await waitFor(request);
    const std::string segment = lastPathSegment(uri);
    // Tested before the general failure check so that an HTTP error gets its own wording in the
    // log.
    if (request->result() == WebResult::ProtocolError) {
        log().error(segment + ": HTTP Error: " + request->error());
        co_return;
    }
    if (!request->succeeded()) {
        log().error(segment + ": Error: " + request->error());
        co_return;
    }
    Result<Country> country = Country::fromJson(request->text());
    request.reset(); // released before the next step starts
    if (!country) {
        log().error(segment + ": Error: " + country.error().message);
        co_return;
    }
    // All five fields are filled before the next routine starts, because UploadCPRequest reads
    // them from the manager.
    user_continent = country->continent;
    user_country = country->country;
    user_city = country->city;
    user_lon = country->lon;
    user_lat = country->lat;
    startRoutine(UploadCPRequest());
}

Routine CPManager::UploadCPRequest() {
    const std::string name = Platform == ct::platform::iOS ? "iOS" : "Android";
    FormFields form = {
        {"request", "NewRequest"},  {"identifier", std::string(Application::of(scene()).identifier())},
        {"city", user_city},        {"country", user_country},
        {"region", user_continent}, // the continent; the lookup's own "region" is never sent
        {"platform", name},         {"Lon", user_lon},
        {"Lat", user_lat},
    };
    WebRequestPtr request = WebService::of(scene()).postForm(cp_url, form);
    co_await waitFor(request);
    if (!request->succeeded()) {
        log().info(request->error());
        co_return;
    }
    std::string reply = request->text();
    request.reset();
    // The exact reply "No" means there is no promotion, so the chain ends without a log line.
    if (reply == "No") co_return;
    if (!isPackageIdentifier(reply)) {
        log().info("Cross-promotion: the server's reply is not a package identifier, no icon fetched: \"" +
                   preview(reply) + "\"");
        co_return;
    }
    // Stored only after the check, because OnCPIconClick takes a non-empty identifier as accepted.
    // It stays set even if the icon download then fails.
    SelectedIdentifier = std::move(reply);
    startRoutine(GetIcon());
}

Routine CPManager::GetIcon() {
    WebRequestPtr request =
        WebService::of(scene()).getTexture(PreIcon_url + percentEncode(SelectedIdentifier) + ".png");
    co_await waitFor(request);
    if (!request->succeeded()) {
        log().info(request->error());
        co_return;
    }
    // Looked up after the wait, so the hierarchy is read as it stands when the texture arrives.
    SceneObject* p = panel();
    ui::Image* icon =
        p && p->transform().childCount() > 0 ? p->transform().child(0)->object().getComponent<ui::Image>() : nullptr;
    if (!icon) {
        log().error("Cross-promotion: the panel has no icon image");
        co_return;
    }
    icon->sprite = request->texture();
    // Set last, once the sprite is in place, so neither the button nor the panel appears without
    // its icon.
    CPAvailable = true;
}

void CPManager::OnCPIconClick() {
    if (SelectedIdentifier.empty()) return;
    Application& app = Application::of(scene());
    (void)app.openURL(storePageLink(app.storeWebHost, SelectedIdentifier));
    // The store page has already been requested at this point, so the report neither delays nor
    // prevents it.
    if (online()) startRoutine(UpdateClick());
}

Routine CPManager::UpdateClick() {
    FormFields form = {{"request", "ClickUpdate"}, {"identifier", std::string(Application::of(scene()).identifier())}};
    WebRequestPtr request = WebService::of(scene()).postForm(cp_url, form);
    co_await waitFor(request);
    // The outcome is only logged; a failed report is not sent again.
    if (request->succeeded()) log().info("Done");
    else log().info(request->error());
}

void CPManager::showCp() {
    if (!CPAvailable) return;
    if (SceneObject* p = panel()) p->setActive(true);
}

void CPManager::HideCp() {
    if (SceneObject* p = panel()) p->setActive(false);
}

namespace {
// Sits beside the menu's promotion button (on its parent, so it keeps running while the button is
// hidden) and shows the button only while there is a promoted game to show: offline, unconfigured
// or refused, the menu has no button that does nothing.
class PromoButtonFollower final : public Component {
public:
    Weak<SceneObject> button;

protected:
    void onUpdate() override {
        SceneObject* b = button.get();
        // The weak handle turns null once the button is destroyed, and the follower then does
        // nothing.
        if (!b) return;
        CPManager* cp = CPManager::instance.get();
        bool ready = cp && cp->CPAvailable;
        // Calls setActive only on a change, not on every frame.
        if (b->activeSelf() != ready) b->setActive(ready);
    }
};
} // namespace

void bindShowCp(ui::Button& button) {
    button.onClick.add([] {
        if (CPManager* cp = CPManager::instance.get()) cp->showCp();
    });
    SceneObject& b = button.object();
    Transform* parent = b.transform().parent();
    // A button without a parent keeps its click binding but gets no follower, and its visibility
    // is left as it was.
    if (!parent) return;
    CPManager* cp = CPManager::instance.get();
    // Sets the state right away, so the button does not show until the follower's first update.
    b.setActive(cp && cp->CPAvailable);
    parent->object().addComponent<PromoButtonFollower>().button = &b;
}

} // namespace ct
