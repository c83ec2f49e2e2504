/*
 * Reads a play script into a list of commands and runs them against a Backend. Loading cuts the
 * text into lines; parseLine finds each line's row in kCommands and parseArgs fills the arguments
 * by the row's shape, so a malformed line is reported before any command runs. Running makes one
 * Runner and calls each row's method in script order. A command that cannot do its work throws
 * Failure, which run() turns into an error carrying the line number.
 */
#include "app/PlayScript.h"

#include "app/Autoplay.h"
#include "app/NumberArg.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ct {

namespace {

// Wider than what split() cuts at: trim() strips all six characters from the ends, but only a
// space or a tab separates words.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// The result is a view into the caller's text, so it lives no longer than that text does.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The first word and the rest of the line.
std::pair<std::string_view, std::string_view> split(std::string_view s) {
    // The input must have no leading blank, or the first word comes out empty. Blanks between the
    // two parts are dropped, those inside the rest are kept: "name  a  b" gives "name" and "a  b".
    auto sp = s.find_first_of(" \t");
    if (sp == std::string_view::npos) return {s, {}};
    return {s.substr(0, sp), trim(s.substr(sp + 1))};
}

// What a command's arguments look like; each shape has one parser below.
enum class Shape {
    None,        // release
    Count,       // frames N
    Seconds,     // wait S
    Point,       // @NAME, or X Y pixels
    Object,      // @NAME
    TwoObjects,  // @FROM @TO
    KeyName,     // escape, p, ...
    Text,        // the rest of the line, not empty
    IntValue,    // KEY VALUE, VALUE a 32-bit integer
    FloatValue,  // KEY VALUE, VALUE a number a float holds
    StringValue, // KEY VALUE, VALUE the rest (may be empty)
    StoreValue,  // KEY VALUE, VALUE read as the key's type when the line runs
    ObjectText,  // @NAME TEXT, TEXT the rest (may be empty)
};

// Carries a command's message from Runner::fail() up to PlayScript::run(), which adds the line
// number.
struct Failure {
    std::string message;
};

// Declared ahead because the row below holds a pointer to a member of Runner, while Runner's
// methods are defined further down.
class Runner;

} // namespace

// Links a command's name to the shape of its arguments and the method that runs it. ScriptCommand
// points at its row instead of copying it, so rows must outlive the commands; those in kCommands
// live as long as the program.
struct ScriptCommandRow {
    std::string_view name;
    Shape shape;
    std::string_view need; // for Text: what the command needs, for its message
    void (Runner::*run)(const ScriptArgs&);
};

namespace {

// Carries out the commands of one run. Its public methods share one signature so that the table
// can point to them. The scene reference is bound once, so the host has to keep the same Scene
// object for the whole run, scene loads included.
class Runner {
public:
    Runner(Backend& host, const ScriptHooks& hooks)
        : m_host(host), m_hooks(hooks), m_scene(host.scene()), m_logStart(host.scene().log().lineCount()) {}

    void frames(const ScriptArgs& a) { runFrames(a.count); }
    void wait(const ScriptArgs& a) {
        // At least one frame runs, even for "wait 0". The small tolerance absorbs rounding in the
        // clock: at a step of 0.02 s, "wait 0.1" should take five frames, and a sum a hair below
        // 0.1 would otherwise cost a sixth.
        double start = m_scene.time().unscaledTime;
        do m_host.frame();
        while (m_scene.time().unscaledTime - start + 1e-6 < a.seconds);
    }
    // The built-in player plays the active level to its end; an hour of real time bounds a level
    // that cannot end.
    void autoplay(const ScriptArgs&) {
        // fail() does not return, so the loop is entered only after a successful start. A level
        // that counts as finished at once runs no frame.
        if (auto started = startAutoplay(m_scene); !started) fail(started.error().message);
        const double start = m_scene.time().unscaledTime;
        while (!autoplayFinished(m_scene)) {
            if (m_scene.time().unscaledTime - start > 3600) fail("the autoplayed level did not end within an hour");
            m_host.frame();
        }
    }
    // press, move and release run no frame themselves; the script spaces them out with frames or
    // wait.
    void press(const ScriptArgs& a) { m_host.input().press(pointOf(a)); }
    void move(const ScriptArgs& a) {
        // The point is worked out first, so a missing object is reported ahead of a pointer that
        // is not down.
        Vec2 p = pointOf(a);
        if (!m_host.input().pointerDown()) fail("move needs a pointer that is down (press first)");
        m_host.input().move(p);
    }
    void release(const ScriptArgs&) { m_host.input().release(); }
    void tap(const ScriptArgs& a) {
        // Press and release get a frame each, so the scene can see the pointer down before it goes
        // up. The point is not looked up again if the object moves in between.
        Vec2 p = pointOf(a);
        m_host.input().press(p);
        runFrames(1);
        m_host.input().release();
        runFrames(1);
    }
    void drag(const ScriptArgs& a) {
        // Both ends are fixed before the press, so a target that moves during the drag is not
        // followed.
        Vec2 from = screenPoint(a.ref), to = screenPoint(a.ref2);
        m_host.input().press(from);
        runFrames(1);
        // Ten equal steps, one per frame, the last one landing on the target: from x = 100 to x =
        // 200 the pointer visits 110, 120 and so on up to 200. With the press and release frames a
        // drag takes twelve frames.
        for (int i = 1; i <= 10; ++i) {
            m_host.input().move(Vec2::lerp(from, to, static_cast<float>(i) / 10.0f));
            runFrames(1);
        }
        m_host.input().release();
        runFrames(1);
    }
    void key(const ScriptArgs& a) {
        m_host.input().keyDown(*a.key);
        runFrames(1);
        // No frame follows, so the key's release is first seen in the frame that a later command
        // runs.
        m_host.input().keyUp(*a.key);
    }
    void click(const ScriptArgs& a) {
        // Hooks are optional; an empty one has to be caught here, since calling an empty
        // std::function would throw something run() does not catch.
        if (!m_hooks.click) fail("click needs the UI service, which this build lacks");
        if (auto r = m_hooks.click(m_host, a.text); !r) fail(r.error().message);
    }
    void walk(const ScriptArgs& a) {
        SceneObject& target = object(a.ref);
        if (!m_hooks.walk) fail("walk needs a navigation mesh and an object tagged \"Player\"");
        if (auto r = m_hooks.walk(m_host, target); !r) fail(r.error().message);
    }
    void teleport(const ScriptArgs& a) {
        SceneObject& obj = object(a.ref);
        SceneObject& target = object(a.ref2);
        if (m_hooks.teleport) {
            if (auto r = m_hooks.teleport(m_host, obj, target); !r) fail(r.error().message);
        } else {
            // Without a hook only the position is copied; rotation and scale stay as they were.
            obj.transform().setPosition(target.transform().position());
        }
    }
    void setInt(const ScriptArgs& a) { SettingsStore::of(m_scene).setInt(a.storeKey, a.intValue); }
    void setFloat(const ScriptArgs& a) { SettingsStore::of(m_scene).setFloat(a.storeKey, a.floatValue); }
    void setString(const ScriptArgs& a) { SettingsStore::of(m_scene).setString(a.storeKey, a.text); }
    void load(const ScriptArgs& a) {
        SceneList& list = SceneList::of(m_scene);
        if (!list.load(a.text)) fail("scene \"" + a.text + "\" is not in the build list");
        // Loading finishes over later frames, so they are run here, at most 100 of them. The check
        // of the active name below then decides whether the command succeeded.
        for (int i = 0; i < 100 && list.loadPending(); ++i) m_host.frame();
        if (list.activeName() != a.text) fail("scene \"" + a.text + "\" did not become active");
    }
    void expectLog(const ScriptArgs& a) {
        // The search starts at the line count taken when the run began, so older log lines do not
        // satisfy it.
        if (!m_scene.log().contains(a.text, m_logStart)) fail("no log line contains \"" + a.text + "\"");
    }
    void expectScene(const ScriptArgs& a) {
        const std::string& active = SceneList::of(m_scene).activeName();
        if (active != a.text) fail("active scene is \"" + active + "\", not \"" + a.text + "\"");
    }
    void expectStore(const ScriptArgs& a);
    void expectText(const ScriptArgs& a) {
        SceneObject& o = object(a.ref);
        auto shown = shownText(o);
        // An object without text fails here, while one that shows an empty text goes on to the
        // comparison and can match an empty expectation.
        if (!shown) fail("object \"" + o.name() + "\" shows no text");
        if (*shown != a.text) fail("object \"" + o.name() + "\" shows \"" + *shown + "\", not \"" + a.text + "\"");
    }
    void expectMaterial(const ScriptArgs& a) {
        SceneObject& o = object(a.ref);
        auto* r = o.getComponent<MeshRenderer>();
        if (!r) fail("object \"" + o.name() + "\" has no renderer");
        if (r->material.name != a.text)
            fail("object \"" + o.name() + "\" wears \"" + r->material.name + "\", not \"" + a.text + "\"");
    }
    // A pulse (the career map's next level) shows as a change of scale; a second is more than one
    // beat, so a still object fails.
    void expectPulsing(const ScriptArgs& a) {
        // Frames run in the loop below and may destroy the object, so it is held weakly and its
        // name is copied for the messages.
        Weak<SceneObject> o = &object(a.ref);
        const std::string name = o.get()->name();
        const Vec3 rest = o.get()->transform().localScale;
        const double start = m_scene.time().unscaledTime;
        while (m_scene.time().unscaledTime - start < 1) {
            m_host.frame();
            SceneObject* now = o.get();
            if (!now) fail("object \"" + name + "\" went away");
            const Vec3 s = now->transform().localScale;
            // One frame whose x or y scale is more than 0.001 away from the starting scale is
            // enough to pass; z is not looked at.
            if (std::fabs(s.x - rest.x) > 1e-3f || std::fabs(s.y - rest.y) > 1e-3f) return;
        }
        fail("object \"" + name + "\" does not pulse");
    }
    // The lookup is the whole test: object() fails when nothing is found.
    void expectShown(const ScriptArgs& a) { object(a.ref); }
    void expectHidden(const ScriptArgs& a) {
        // Passes whenever the lookup finds nothing, so a misspelled name passes too.
        if (SceneObject* o = find(a.ref)) fail("object \"" + o->name() + "\" is shown");
    }

private:
    // Being noreturn, it lets callers use a pointer or optional right after the check that guards
    // it.
    [[noreturn]] void fail(std::string msg) { throw Failure{std::move(msg)}; }

    void runFrames(long long n) {
        for (long long i = 0; i < n; ++i) m_host.frame();
    }

    SceneObject* find(const std::string& ref) {
        // Drops the "@" that objectRef() has made sure is there. A trailing star asks for a prefix
        // match: "@Cup*" looks for a name starting with "Cup".
        std::string name = ref.substr(1);
        if (name.ends_with('*')) return m_scene.findPrefix(name.substr(0, name.size() - 1));
        return m_scene.find(name);
    }

    // The reference is meant for use before the next frame; a command that runs frames and still
    // needs the object has to hold it weakly, as expectPulsing() does.
    SceneObject& object(const std::string& ref) {
        SceneObject* o = find(ref);
        if (!o) fail("no active object named \"" + ref.substr(1) + "\"");
        return *o;
    }

    Vec2 screenPoint(const std::string& ref) {
        auto p = screenPointOf(m_scene, object(ref), m_hooks);
        if (!p) fail(p.error().message);
        return *p;
    }

    Vec2 pointOf(const ScriptArgs& a) {
        // Pixels are set only when the script gave numbers; otherwise parseArgs has filled the
        // reference.
        if (!a.pixels) return screenPoint(a.ref);
        // Script pixels count from the top-left corner, as in a screenshot.
        return {a.pixels->x, static_cast<float>(m_scene.screen().height) - a.pixels->y};
    }

    // A TextMesh wins over the UI hook. An empty optional means that the object has no text at
    // all, which differs from an empty string.
    std::optional<std::string> shownText(SceneObject& o) {
        if (auto* t = o.getComponent<TextMesh>()) return t->text;
        if (m_hooks.uiText) return m_hooks.uiText(o);
        return std::nullopt;
    }

    Backend& m_host;
    const ScriptHooks& m_hooks;
    Scene& m_scene;
    size_t m_logStart;
};

// The key's stored type decides how the expected text is read, which is why the text is kept
// unparsed until now.
void Runner::expectStore(const ScriptArgs& a) {
    const std::string& key = a.storeKey;
    const std::string& value = a.text;
    SettingsStore& s = SettingsStore::of(m_scene);
    // Checked first because the String default below would otherwise stand for a key that does not
    // exist.
    if (!s.hasKey(key)) fail("store has no key \"" + key + "\"");
    SettingsStore::Type type = SettingsStore::Type::String;
    for (auto& [k, t] : s.keys())
        if (k == key) type = t;
    switch (type) {
    case SettingsStore::Type::Int: {
        // The bounds span the whole of long long, so the range check rejects nothing here and the
        // comparison below decides.
        auto v = parseWhole(value, INT64_MIN, INT64_MAX);
        if (!v) fail("\"" + value + "\" is not an integer, but \"" + key + "\" holds one");
        if (s.getInt(key) != *v) fail(fmt::format("store \"{}\" holds {}, not {}", key, s.getInt(key), value));
        break;
    }
    case SettingsStore::Type::Float: {
        auto v = parseReal(value, -HUGE_VAL, HUGE_VAL);
        if (!v) fail("\"" + value + "\" is not a number, but \"" + key + "\" holds a float");
        // The tolerance covers the step from float to double: 0.1 stored as a float is not equal
        // to the double 0.1. Written as a negated "within", the test also fails when the store
        // holds NaN.
        if (!(std::fabs(s.getFloat(key) - *v) <= 0.001))
            fail(fmt::format("store \"{}\" holds {}, not {}", key, s.getFloat(key), value));
        break;
    }
    case SettingsStore::Type::String:
        if (s.getString(key) != value)
            fail(fmt::format("store \"{}\" holds \"{}\", not \"{}\"", key, s.getString(key), value));
        break;
    }
}

// The commands. A new command is one row here and, if no shape fits, one parser below.
const ScriptCommandRow kCommands[] = {
    {"frames", Shape::Count, "", &Runner::frames},
    {"wait", Shape::Seconds, "", &Runner::wait},
    {"autoplay", Shape::None, "", &Runner::autoplay},
    {"press", Shape::Point, "", &Runner::press},
    {"move", Shape::Point, "", &Runner::move},
    {"release", Shape::None, "", &Runner::release},
    {"tap", Shape::Point, "", &Runner::tap},
    {"drag", Shape::TwoObjects, "", &Runner::drag},
    {"key", Shape::KeyName, "", &Runner::key},
    {"click", Shape::Text, "a UI element name", &Runner::click},
    {"walk", Shape::Object, "", &Runner::walk},
    {"teleport", Shape::TwoObjects, "", &Runner::teleport},
    {"set int", Shape::IntValue, "", &Runner::setInt},
    {"set float", Shape::FloatValue, "", &Runner::setFloat},
    {"set string", Shape::StringValue, "", &Runner::setString},
    {"load", Shape::Text, "a scene name", &Runner::load},
    {"expect log", Shape::Text, "a text", &Runner::expectLog},
    {"expect store", Shape::StoreValue, "", &Runner::expectStore},
    {"expect scene", Shape::Text, "a scene name", &Runner::expectScene},
    {"expect text", Shape::ObjectText, "", &Runner::expectText},
    {"expect material", Shape::ObjectText, "", &Runner::expectMaterial},
    {"expect pulsing", Shape::Object, "", &Runner::expectPulsing},
    {"expect shown", Shape::Object, "", &Runner::expectShown},
    {"expect hidden", Shape::Object, "", &Runner::expectHidden},
};

// Refuses a lone "@" and keeps the sign on the result, since Runner::find() strips it. Blanks
// inside a name are not refused here.
Result<std::string> objectRef(std::string_view ref) {
    if (ref.size() < 2 || ref[0] != '@') return Error{fmt::format("expected @NAME, got \"{}\"", ref)};
    return std::string(ref);
}

// Fills `args` for the row's shape from the rest of the line (trimmed).
Result<> parseArgs(const ScriptCommandRow& row, std::string_view rest, ScriptArgs& args) {
    switch (row.shape) {
    case Shape::None:
        if (!rest.empty()) return Error{fmt::format("{} takes no argument, got \"{}\"", row.name, rest)};
        return {};
    case Shape::Count: {
        auto n = parseWhole(rest, 0, kMaxFrames);
        if (!n)
            return Error{fmt::format("{} needs a whole number from 0 to {}, not \"{}\"", row.name, kMaxFrames, rest)};
        args.count = *n;
        return {};
    }
    case Shape::Seconds: {
        auto s = parseReal(rest, 0, kMaxSeconds);
        if (!s) return Error{fmt::format("{} needs seconds from 0 to {}, not \"{}\"", row.name, kMaxSeconds, rest)};
        args.seconds = *s;
        return {};
    }
    case Shape::Point: {
        if (rest.starts_with('@')) {
            auto ref = objectRef(rest);
            if (!ref) return ref.error();
            args.ref = *ref;
            return {};
        }
        // A missing second number leaves ys empty, and a third one stays inside it ("200 300");
        // parseReal refuses both.
        auto [xs, ys] = split(rest);
        auto x = parseReal(xs, -kMaxPixels, kMaxPixels);
        auto y = parseReal(ys, -kMaxPixels, kMaxPixels);
        if (!x || !y)
            return Error{
                fmt::format("expected @NAME or X Y pixels (each within {} of 0), got \"{}\"", kMaxPixels, rest)};
        args.pixels = Vec2{static_cast<float>(*x), static_cast<float>(*y)};
        return {};
    }
    case Shape::Object: {
        // The whole rest of the line is the name, so it may contain blanks.
        auto ref = objectRef(rest);
        if (!ref) return ref.error();
        args.ref = *ref;
        return {};
    }
    case Shape::TwoObjects: {
        // The cut is at the first blank, so only the second name may contain blanks; "@A B @C"
        // fails because "B @C" does not start with "@".
        auto [from, to] = split(rest);
        auto a = objectRef(from);
        if (!a) return a.error();
        auto b = objectRef(to);
        if (!b) return b.error();
        args.ref = *a;
        args.ref2 = *b;
        return {};
    }
    case Shape::KeyName:
        args.key = keyFromName(rest);
        if (!args.key) return Error{fmt::format("unknown key \"{}\"", rest)};
        return {};
    case Shape::Text:
        if (rest.empty()) return Error{fmt::format("{} needs {}", row.name, row.need)};
        args.text = rest;
        return {};
    case Shape::IntValue:
    case Shape::FloatValue:
    case Shape::StringValue: {
        // The key ends at the first blank and the value keeps its inner ones: "name two words"
        // stores "two words" under "name". A missing value is an empty string, which suits the
        // string type and is refused for the two numeric ones.
        auto [key, value] = split(rest);
        if (key.empty()) return Error{"set needs a type, a key and a value"};
        args.storeKey = key;
        args.text = value;
        if (row.shape == Shape::IntValue) {
            // These bounds are what make the cast to int below exact.
            auto v = parseWhole(value, INT32_MIN, INT32_MAX);
            if (!v) return Error{fmt::format("\"{}\" is not a 32-bit integer", value)};
            args.intValue = static_cast<int>(*v);
        } else if (row.shape == Shape::FloatValue) {
            auto v = parseReal(value, -HUGE_VAL, HUGE_VAL);
            if (!v) return Error{fmt::format("\"{}\" is not a number", value)};
            // The infinite bounds above let every finite double through, but 1e39 is finite as a
            // double and too large for a float, whose limit is about 3.4e38. It has to be refused
            // before the cast.
            if (std::fabs(*v) > FLT_MAX) return Error{fmt::format("\"{}\" is beyond a float's range", value)};
            args.floatValue = static_cast<float>(*v);
        }
        return {};
    }
    case Shape::StoreValue: {
        auto [key, value] = split(rest);
        if (key.empty()) return Error{"expect store needs a key and a value"};
        // The value is not checked yet: the key may not exist until an earlier command of the same
        // script has run.
        args.storeKey = key;
        args.text = value;
        return {};
    }
    case Shape::ObjectText: {
        auto [refText, text] = split(rest);
        auto ref = objectRef(refText);
        if (!ref) return ref.error();
        args.ref = *ref;
        args.text = text;
        return {};
    }
    }
    // Every case above returns, so this is reached only by a shape that has no case, such as one
    // newly added to the enum.
    return Error{"unhandled argument shape"};
}

// Finds the row for a line: a one-word command, or a group word ("set", "expect") and the next.
Result<ScriptCommand> parseLine(std::string_view line) {
    // The line must be trimmed and not empty, as loadText() ensures. The first loop compares a
    // single word, so two-word names cannot match there and are left to the second.
    auto [word, rest] = split(line);
    for (const ScriptCommandRow& row : kCommands)
        if (row.name == word) {
            ScriptCommand c;
            c.row = &row;
            if (auto parsed = parseArgs(row, rest, c.args); !parsed) return parsed.error();
            return c;
        }
    // Remembers whether the word opens any two-word command, so that "set bool" gets a message
    // about set and not "unknown command".
    bool group = false;
    auto [second, after] = split(rest);
    for (const ScriptCommandRow& row : kCommands) {
        std::string_view name = row.name;
        // For the word "set" and the row "set int", the character after the word is a blank and
        // the remainder "int" is compared with the second word. The length test comes first to
        // keep the index inside the name; "se" is no group because a "t" follows it.
        if (name.size() <= word.size() || !name.starts_with(word) || name[word.size()] != ' ') continue;
        group = true;
        if (name.substr(word.size() + 1) != second) continue;
        ScriptCommand c;
        c.row = &row;
        if (auto parsed = parseArgs(row, after, c.args); !parsed) return parsed.error();
        return c;
    }
    if (!group) return Error{fmt::format("unknown command \"{}\"", word)};
    if (word == "set") {
        if (second.empty()) return Error{"set needs a type, a key and a value"};
        return Error{fmt::format("set needs int, float or string, not \"{}\"", second)};
    }
    if (word == "expect") return Error{fmt::format("unknown expectation \"{}\"", second)};
    // Serves a group word other than set and expect, should the table gain one.
    return Error{fmt::format("unknown {} command \"{}\"", word, second)};
}

} // namespace

// A command without a row has an empty name.
std::string_view ScriptCommand::name() const { return row ? row->name : std::string_view(); }

// Lists the names in table order, group commands with both words. The views point at string
// literals and stay valid.
std::vector<std::string_view> PlayScript::commandNames() {
    std::vector<std::string_view> names;
    for (const ScriptCommandRow& row : kCommands) names.push_back(row.name);
    return names;
}

Result<> PlayScript::loadFile(const std::string& path) {
    std::error_code ec;
    // On some platforms a folder opens like a file and fails only when read, so it is named as the
    // cause here. With the error code overload a path that does not exist gives false instead of
    // throwing, and the open below reports it.
    if (std::filesystem::is_directory(path, ec))
        return Error{"cannot read play script \"" + path + "\": it is a folder; give a script file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot read play script \"" + path + "\""};
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return Error{"cannot read play script \"" + path + "\""};
    // loadText() begins its message with the line number, so the result reads like "demo.txt:3:
    // unknown command ...".
    if (auto parsed = loadText(ss.str()); !parsed) return Error{path + ":" + parsed.error().message};
    return {};
}

Result<> PlayScript::loadText(std::string_view text) {
    // Cleared up front and refilled only after the last line has parsed, so a failed load leaves
    // an empty script and not the old one or half of the new one.
    m_commands.clear();
    std::vector<ScriptCommand> commands;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // "\r\n", "\n" and "\r" each end one line. In "a\r\nb" the end is at 1 and the next line
        // starts at 3; stepping by one there would count an extra empty line and shift the
        // reported numbers.
        pos = end == std::string_view::npos ? text.size() : end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        // Counted before blank and comment lines are skipped, so the numbers match those in an
        // editor.
        ++number;
        line = trim(line);
        // A "#" opens a comment only as the first character of the trimmed line; further on it
        // belongs to the arguments.
        if (line.empty() || line.front() == '#') continue;
        auto command = parseLine(line);
        if (!command) return Error{std::to_string(number) + ": " + command.error().message};
        command->line = number;
        commands.push_back(std::move(*command));
    }
    m_commands = std::move(commands);
    return {};
}

Result<> PlayScript::run(Backend& host, const ScriptHooks& hooks) const {
    // Made anew for each run, so the log position is taken afresh and the same script can run
    // again.
    Runner runner(host, hooks);
    for (const ScriptCommand& c : m_commands) {
        try {
            (runner.*(c.row->run))(c.args);
        } catch (const Failure& f) {
            // The first failure ends the run; later commands are not tried.
            return Error{std::to_string(c.line) + ": " + f.message};
        }
        // Checked between commands, so the one that was running when quit was requested still
        // completes. The commands after it are skipped, expectations included, and the run counts
        // as a success.
        if (host.scene().quitRequested()) break;
    }
    return {};
}

Result<Vec2> screenPointOf(Scene& scene, SceneObject& obj, const ScriptHooks& hooks) {
    // UI elements are asked for first; when the hook has no answer, the object is placed through
    // the main camera.
    if (hooks.uiCenter)
        if (auto p = hooks.uiCenter(obj)) return *p;
    Camera* cam = Camera::main(scene);
    if (!cam) return Error{"no main camera to find \"" + obj.name() + "\" on screen"};
    Vec3 p = cam->worldToScreenPoint(obj.transform().position());
    // A point on or behind the camera's plane has no usable place on screen, so its x and y must
    // not be used.
    if (p.z <= 0) return Error{"object \"" + obj.name() + "\" is behind the main camera"};
    // This is where the object's own position falls, not the middle of its visible shape, in
    // pixels counted from the bottom left.
    return Vec2{p.x, p.y};
}

} // namespace ct
