/*
 * Turns deployment.json into checked values and builds the store and privacy links from them.
 * Deployment::parse stops at the first error and returns either a complete value or that error;
 * load adds the file's name to it. DeploymentService loads the file on construction, replaces its
 * values only after a successful load, and passes the store host on to the Application.
 */
#include "shell/Deployment.h"

#include "platform/app/App.h"
#include "platform/core/AssetFiles.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <sstream>

namespace ct {

namespace {

using nlohmann::json;

// The scheme is compared exactly, so one in capitals is refused, and the rest must still pass
// isOpenableLink.
bool isWebAddress(const std::string& s) {
    return (s.starts_with("https://") || s.starts_with("http://")) && isOpenableLink(s);
}

// A text field; empty when absent and not required.
Result<std::string> text(const json& obj, const char* key, const std::string& where, bool required, bool web) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) return Error{fmt::format("deployment: {}{} is missing", where, key)};
        return std::string();
    }
    if (!it->is_string()) return Error{fmt::format("deployment: {}{} is not text", where, key)};
    std::string v = it->get<std::string>();
    // A required field only has to be present: an empty string passes when `web` is false, but
    // fails here when it is true, for lack of a scheme.
    if (web && !isWebAddress(v)) return Error{fmt::format("deployment: {}{} is not a web address: {}", where, key, v)};
    return v;
}

// Encodes for a query value byte by byte, so "A&B c" becomes "A%26B+c" and a multi-byte UTF-8
// letter becomes several escapes. The unsigned char matters: isalnum is undefined for negative
// values.
std::string encodeName(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        if (c == ' ') out += '+';
        else if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

} // namespace

// The number is an index in kStoreNames order, the order in which parse adds the accounts. The
// pointer leads into the vector, so don't keep it across a reload.
const StoreAccount* Deployment::account(int storeName) const {
    if (storeName < 0 || static_cast<size_t>(storeName) >= accounts.size()) return nullptr;
    return &accounts[static_cast<size_t>(storeName)];
}

// Empty for an unknown store or when no host was loaded. A developer number takes the "dev" page,
// a name the "developer" page, and only the name needs encoding.
std::string Deployment::moreGamesLink(int storeName) const {
    const StoreAccount* a = account(storeName);
    if (!a || storeWebHost.empty()) return {};
    if (!a->developerNumber.empty()) return storeWebHost + "/store/apps/dev?id=" + a->developerNumber;
    return storeWebHost + "/store/apps/developer?id=" + encodeName(a->developerName);
}

std::string Deployment::privacyLink(int storeName) const {
    const StoreAccount* a = account(storeName);
    return a ? a->privacyPage : std::string();
}

Result<Deployment> Deployment::parse(std::string_view source) {
    // With exceptions turned off for the parse, malformed text comes back as a discarded value,
    // checked on the next line.
    json doc = json::parse(source, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Error{"deployment: not a JSON object"};
    Deployment d;
    auto host = text(doc, "storeWebHost", "", true, true);
    if (!host) return host.error();
    d.storeWebHost = *host;
    while (d.storeWebHost.ends_with('/')) d.storeWebHost.pop_back();
    auto shared = text(doc, "sharedPrivacyPage", "", true, true);
    if (!shared) return shared.error();

    auto accounts = doc.find("accounts");
    if (accounts == doc.end() || !accounts->is_array()) return Error{"deployment: accounts is missing"};
    // Walks the known store names and not the file's rows, so the file may list accounts in any
    // order and rows with other names are ignored. If a name occurs twice, the last row is used.
    for (std::string_view name : kStoreNames) {
        const json* row = nullptr;
        for (const json& r : *accounts)
            if (r.is_object() && r.value("storeName", "") == name) row = &r;
        if (!row) return Error{fmt::format("deployment: no account {}", name)};
        const std::string where = fmt::format("account {}: ", name);
        StoreAccount a;
        a.storeName = name;
        auto number = text(*row, "developerNumber", where, false, false);
        auto devName = text(*row, "developerName", where, false, false);
        if (!number) return number.error();
        if (!devName) return devName.error();
        a.developerNumber = *number;
        a.developerName = *devName;
        // The two tests are equal when both fields are empty or both are filled, so either case is
        // an error.
        if (a.developerNumber.empty() == a.developerName.empty())
            return Error{where + "needs exactly one of developerNumber and developerName"};
        if (!a.developerNumber.empty() && a.developerNumber.find_first_not_of("0123456789") != std::string::npos)
            return Error{where + "developerNumber is not a number: " + a.developerNumber};
        // The shared page wins even if the row also has its own; without the flag, an own page is
        // required.
        if (row->value("sharedPrivacyPage", false)) {
            a.privacyPage = *shared;
        } else {
            auto own = text(*row, "privacyPage", where, true, true);
            if (!own) return own.error();
            a.privacyPage = *own;
        }
        d.accounts.push_back(std::move(a));
    }

    auto promo = doc.find("promotion");
    if (promo == doc.end() || !promo->is_object()) return Error{"deployment: promotion is missing"};
    // Both keys must exist but may be empty, which leaves promotion switched off.
    auto server = text(*promo, "server", "promotion.", true, false);
    auto geo = text(*promo, "geolocation", "promotion.", true, false);
    if (!server) return server.error();
    if (!geo) return geo.error();
    if (auto set = d.setPromotionEndpoints(*server, *geo); !set) return set.error();
    return d;
}

// All checks come before the first assignment, so a failed call changes nothing. An empty argument
// keeps the value already set, and promotion is enabled once both endpoints are known.
Result<> Deployment::setPromotionEndpoints(std::string_view serverBase, std::string_view lookup) {
    std::string base(serverBase);
    while (base.ends_with('/')) base.pop_back();
    if (!base.empty() && !isWebAddress(base))
        return Error{fmt::format("deployment: promotion.server is not a web address: {}", serverBase)};
    std::string geo(lookup);
    if (!geo.empty() && !isWebAddress(geo))
        return Error{fmt::format("deployment: promotion.geolocation is not a web address: {}", lookup)};
    // Any query or fragment is cut off before the test: an address ending in "/json?a=1" passes,
    // one ending in "/json/" does not.
    if (!geo.empty() && !geo.substr(0, geo.find_first_of("?#")).ends_with("/json"))
        return Error{"deployment: promotion.geolocation must end in /json"};
    if (!base.empty()) {
        promotionServer = base + "/cp/cp_manager.php";
        promotionIcons = base + "/cp/icons/";
    }
    if (!geo.empty()) geolocation = geo;
    promotionEnabled = !promotionServer.empty() && !geolocation.empty();
    return {};
}

Result<Deployment> Deployment::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"deployment: cannot read " + file.string()};
    std::ostringstream buf;
    buf << in.rdbuf();
    auto d = parse(buf.str());
    if (!d) return Error{d.error().message + " (" + file.string() + ")"};
    return d;
}

// Without a usable file the service keeps its default values: there are no accounts, so the link
// functions return empty strings.
DeploymentService::DeploymentService(Scene& scene) : m_scene(scene) {
    std::filesystem::path file = findAssetFile("deployment.json");
    if (file.empty()) {
        m_scene.log().error("deployment: no deployment.json in the asset folders; links open nothing");
        return;
    }
    if (Result<> r = useFile(file); !r) return;
}

// On failure the earlier values stay in force and the error is both logged and returned, so
// callers need not log it again.
Result<> DeploymentService::useFile(const std::filesystem::path& file) {
    Result<Deployment> d = Deployment::load(file);
    if (!d) {
        m_scene.log().error(d.error().message);
        return d.error();
    }
    m_values = std::move(*d);
    apply();
    return {};
}

// No apply() is needed, since the endpoints do not touch the store host, the one value copied to
// the Application.
Result<> DeploymentService::usePromotionEndpoints(std::string_view serverBase, std::string_view lookup) {
    Result<> r = m_values.setPromotionEndpoints(serverBase, lookup);
    if (!r) m_scene.log().error(r.error().message);
    return r;
}

void DeploymentService::apply() { Application::of(m_scene).storeWebHost = m_values.storeWebHost; }

} // namespace ct
