/*
 * Turns the geolocation reply's text into a Country by way of a parsed record, copying the keys it
 * knows one by one and passing a parse error on unchanged.
 */
#include "ads/Country.h"

#include "platform/web/Json.h"

namespace ct {

Result<Country> Country::fromJson(std::string_view json) {
    Result<JsonRecord> record = parseJsonRecord(json);
    if (!record) return record.error();
    Country c;
    // A missing key is not reported, so a key misspelled below would just leave its field empty.
    auto fill = [&](std::string& field, std::string_view key) {
        if (auto it = record->find(key); it != record->end()) field = it->second;
    };
    fill(c.businessName, "businessName");
    fill(c.businessWebsite, "businessWebsite");
    fill(c.city, "city");
    fill(c.continent, "continent");
    fill(c.country, "country");
    fill(c.countryCode, "countryCode");
    fill(c.ipName, "ipName");
    fill(c.ipType, "ipType");
    fill(c.isp, "isp");
    fill(c.lat, "lat");
    fill(c.lon, "lon");
    fill(c.org, "org");
    fill(c.query, "query");
    fill(c.region, "region");
    fill(c.status, "status");
    return c;
}

} // namespace ct
