/*
 * Turns JSON text into a flat map of the top-level object's text and number members. The parser
 * sends events to a handler that tracks nesting depth and keeps a value only when it sits directly
 * in that object. An event answered with false ends the parse, and the handler's fields then
 * decide between the record and one error.
 */
#include "platform/web/Json.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace ct {

namespace {

// Reads the document as a stream of events: no tree is built, so a deep or large document costs
// only its depth counter, and parsing stops at the first level past the cap.
class RecordReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonRecord record;
    std::string problem;
    bool topIsObject = false;

    bool null() override { return value(std::nullopt); }
    bool boolean(bool) override { return value(std::nullopt); }
    bool number_integer(number_integer_t v) override { return value(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(std::to_string(v)); }
    bool number_float(number_float_t, const string_t& text) override { return value(text); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t&) override { return value(std::nullopt); }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
        // Deeper keys are ignored.
        if (m_depth == 1) m_key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (problem.empty()) problem = fmt::format("bad JSON at byte {}", position);
        return false;
    }

private:
    bool open(bool object) {
        if (m_depth == 0) topIsObject = object;
        // The depth is raised before the test, so 16 nested containers pass and the 17th stops the
        // parse.
        if (++m_depth > kMaxJsonDepth) {
            problem = fmt::format("JSON nested deeper than {} levels", kMaxJsonDepth);
            return false;
        }
        return true;
    }
    bool close() {
        --m_depth;
        return true;
    }
    bool value(std::optional<std::string> v) {
        // Members of a nested container arrive at depth 2 or more and are dropped. true, false and
        // null come as nullopt and leave no entry; a repeated name takes the later text or number.
        if (m_depth == 1 && topIsObject && v) record[m_key] = std::move(*v);
        return true;
    }
    int m_depth = 0;
    std::string m_key;
};

} // namespace

Result<JsonRecord> parseJsonRecord(std::string_view text) {
    RecordReader reader;
    // The last two arguments make text after the document an error and refuse comments.
    bool ok =
        nlohmann::json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true, false);
    if (!ok || !reader.problem.empty()) return Error{reader.problem.empty() ? "bad JSON" : reader.problem};
    if (!reader.topIsObject) return Error{"JSON is not an object"};
    return std::move(reader.record);
}

} // namespace ct
