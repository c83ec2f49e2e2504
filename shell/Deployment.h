#pragma once
// Deployment values: the store's web host, the developer number or name and the privacy page of
// each store account, the cross-promotion and geolocation endpoints. One JSON file,
// assets/deployment.json unless the command line names another; the shipped one uses placeholder
// hosts and leaves the promotion off.
#include "platform/core/Result.h"
#include "platform/core/Scene.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

struct StoreAccount {
    std::string storeName;
    std::string developerNumber; // exactly one of these two is set
    std::string developerName;
    std::string privacyPage; // full address; the shared page already filled in
};

struct Deployment {
    // The store accounts' names by their number (the store name of a build).
    static constexpr std::array<std::string_view, 7> kStoreNames = {"Orvando",    "Tullmark",  "Quenby",  "Lorwick",
                                                                    "Hestervale", "Mossgrave", "Wystrand"};

    std::string storeWebHost;           // "https://host", no trailing slash
    std::vector<StoreAccount> accounts; // in kStoreNames order, every one present
    // The promotion runs only when both its server and the lookup address are set; the shipped
    // file leaves them empty.
    bool promotionEnabled = false;
    std::string promotionServer; // the server's base + "/cp/cp_manager.php"
    std::string promotionIcons;  // the server's base + "/cp/icons/"
    std::string geolocation;     // last path segment "json"

    // Sets the promotion server from its base address ("https://host" or "https://host/dir";
    // trailing slashes dropped) and the lookup address. Empty leaves that value as it is. An
    // address that is not http(s), or a lookup whose last path segment is not "json", is an error
    // naming it, and nothing changes.
    Result<> setPromotionEndpoints(std::string_view serverBase, std::string_view lookup);

    // nullptr outside 0..6.
    const StoreAccount* account(int storeName) const;
    // The store's web page of the account's developer: "/store/apps/dev?id=" + number, or
    // "/store/apps/developer?id=" + name (words joined by "+", other special characters
    // percent-encoded). Empty outside the table.
    std::string moreGamesLink(int storeName) const;
    std::string privacyLink(int storeName) const;

    // Every field is checked: a missing account, an account with both or neither developer
    // fields, an address that is not http(s) is an error naming the field.
    static Result<Deployment> parse(std::string_view json);
    static Result<Deployment> load(const std::filesystem::path& file);
};

// The scene's deployment values, read from the shipped file on first use. A file that cannot be
// read or checked is logged and leaves every value empty (links then open nothing); the game goes
// on. Hands the store's web host to the Application service for its market:// rule.
class DeploymentService final : public Service {
public:
    explicit DeploymentService(Scene& scene);
    static const Deployment& of(Scene& scene) { return scene.service<DeploymentService>().values(); }
    const Deployment& values() const { return m_values; }
    // Replaces the values with those of `file` (--deployment); on failure logs, keeps the old ones
    // and returns the error.
    Result<> useFile(const std::filesystem::path& file);
    // The command line's --promo-server and --geo-url; on failure logs and returns the error.
    Result<> usePromotionEndpoints(std::string_view serverBase, std::string_view lookup);

private:
    void apply();
    Scene& m_scene;
    Deployment m_values;
};

} // namespace ct
