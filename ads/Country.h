#pragma once
#include "platform/core/Result.h"

#include <string>
#include <string_view>

namespace ct {

// The geolocation service's reply. Every field is text, filled from the JSON key of the same
// name; a key the reply lacks leaves its field empty and other keys are ignored. A number in the
// reply (some services send "lat" and "lon" as numbers) is kept in its JSON text form.
class Country {
public:
    std::string businessName;
    std::string businessWebsite;
    std::string city;
    std::string continent;
    std::string country;
    std::string countryCode;
    std::string ipName;
    std::string ipType;
    std::string isp;
    std::string lat;
    std::string lon;
    std::string org;
    std::string query;
    std::string region;
    std::string status;

    // An error for bad JSON or a reply that is not one JSON object.
    static Result<Country> fromJson(std::string_view json);
};

} // namespace ct
