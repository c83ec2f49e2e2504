#include "app/PlayScript.h"

#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace ct {

namespace {

std::string trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// The first word and the rest of the line.
std::pair<std::string, std::string> split(const std::string& s) {
    auto sp = s.find_first_of(" \t");
    if (sp == std::string::npos) return {s, {}};
    return {s.substr(0, sp), trim(s.substr(sp + 1))};
}

bool toDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool toInt(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

struct Failure {
    std::string message;
};

class Runner {
public:
    Runner(Backend& host, const ScriptHooks& hooks)
        : m_host(host), m_hooks(hooks), m_scene(host.scene()), m_logStart(host.scene().log().lines().size()) {}

    void exec(const std::string& line) {
        auto [cmd, rest] = split(line);
        if (cmd == "frames") {
            long n = 0;
            if (!toInt(rest, n) || n < 0) fail("frames needs a whole number >= 0");
            frames(static_cast<int>(n));
        } else if (cmd == "wait") {
            double s = 0;
            if (!toDouble(rest, s) || s < 0) fail("wait needs seconds >= 0");
            double start = m_scene.time().unscaledTime;
            do m_host.frame();
            while (m_scene.time().unscaledTime - start + 1e-6 < s);
        } else if (cmd == "press") {
            m_host.input().press(pointArg(rest));
        } else if (cmd == "move") {
            Vec2 p = pointArg(rest);
            if (!m_host.input().pointerDown()) fail("move needs a pointer that is down (press first)");
            m_host.input().move(p);
        } else if (cmd == "release") {
            m_host.input().release();
        } else if (cmd == "tap") {
            Vec2 p = pointArg(rest);
            m_host.input().press(p);
            frames(1);
            m_host.input().release();
            frames(1);
        } else if (cmd == "drag") {
            auto [from, to] = split(rest);
            Vec2 a = pointOf(from), b = pointOf(to);
            m_host.input().press(a);
            frames(1);
            for (int i = 1; i <= 10; ++i) {
                m_host.input().move(Vec2::lerp(a, b, static_cast<float>(i) / 10.0f));
                frames(1);
            }
            m_host.input().release();
            frames(1);
        } else if (cmd == "key") {
            auto key = keyFromName(rest);
            if (!key) fail("unknown key \"" + rest + "\"");
            m_host.input().keyDown(*key);
            frames(1);
            m_host.input().keyUp(*key);
        } else if (cmd == "click") {
            if (rest.empty()) fail("click needs a UI element name");
            if (!m_hooks.click) fail("click needs the UI service, which this build lacks");
            if (auto r = m_hooks.click(m_host, rest); !r) fail(r.error().message);
        } else if (cmd == "walk") {
            SceneObject& target = object(rest);
            if (!m_hooks.walk) fail("walk needs a navigation mesh and an object tagged \"Player\"");
            if (auto r = m_hooks.walk(m_host, target); !r) fail(r.error().message);
        } else if (cmd == "teleport") {
            auto [a, b] = split(rest);
            SceneObject& obj = object(a);
            SceneObject& target = object(b);
            if (m_hooks.teleport) {
                if (auto r = m_hooks.teleport(m_host, obj, target); !r) fail(r.error().message);
            } else {
                obj.transform().setPosition(target.transform().position());
            }
        } else if (cmd == "set") {
            set(rest);
        } else if (cmd == "load") {
            if (rest.empty()) fail("load needs a scene name");
            if (!SceneList::of(m_scene).load(rest)) fail("scene \"" + rest + "\" is not in the build list");
            for (int i = 0; i < 100 && SceneList::of(m_scene).loadPending(); ++i) m_host.frame();
            if (SceneList::of(m_scene).activeName() != rest) fail("scene \"" + rest + "\" did not become active");
        } else if (cmd == "expect") {
            expect(rest);
        } else {
            fail("unknown command \"" + cmd + "\"");
        }
    }

private:
    [[noreturn]] void fail(std::string msg) { throw Failure{std::move(msg)}; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) m_host.frame();
    }

    SceneObject& object(const std::string& ref) {
        if (ref.size() < 2 || ref[0] != '@') fail("expected @NAME, got \"" + ref + "\"");
        std::string name = ref.substr(1);
        SceneObject* o = nullptr;
        if (name.ends_with('*')) o = m_scene.findPrefix(name.substr(0, name.size() - 1));
        else o = m_scene.find(name);
        if (!o) fail("no active object named \"" + name + "\"");
        return *o;
    }

    Vec2 pointOf(const std::string& ref) {
        SceneObject& o = object(ref);
        auto p = screenPointOf(m_scene, o, m_hooks);
        if (!p) fail(p.error().message);
        return *p;
    }

    Vec2 pointArg(const std::string& rest) {
        if (rest.starts_with('@')) return pointOf(rest);
        auto [xs, ys] = split(rest);
        double x = 0, y = 0;
        if (!toDouble(xs, x) || !toDouble(ys, y)) fail("expected @NAME or X Y pixels, got \"" + rest + "\"");
        // Script pixels count from the top-left corner, as in a screenshot.
        return {static_cast<float>(x), static_cast<float>(m_scene.screen().height) - static_cast<float>(y)};
    }

    void set(const std::string& rest) {
        auto [type, kv] = split(rest);
        auto [key, value] = split(kv);
        if (key.empty()) fail("set needs a type, a key and a value");
        SettingsStore& s = SettingsStore::of(m_scene);
        if (type == "int") {
            long v = 0;
            if (!toInt(value, v) || v < INT32_MIN || v > INT32_MAX) fail("\"" + value + "\" is not a 32-bit integer");
            s.setInt(key, static_cast<int>(v));
        } else if (type == "float") {
            double v = 0;
            if (!toDouble(value, v)) fail("\"" + value + "\" is not a number");
            s.setFloat(key, static_cast<float>(v));
        } else if (type == "string") {
            s.setString(key, value);
        } else {
            fail("set needs int, float or string, not \"" + type + "\"");
        }
    }

    void expect(const std::string& rest) {
        auto [what, arg] = split(rest);
        if (what == "log") {
            if (arg.empty()) fail("expect log needs a text");
            if (!m_scene.log().contains(arg, m_logStart)) fail("no log line contains \"" + arg + "\"");
        } else if (what == "scene") {
            if (SceneList::of(m_scene).activeName() != arg)
                fail("active scene is \"" + SceneList::of(m_scene).activeName() + "\", not \"" + arg + "\"");
        } else if (what == "store") {
            expectStore(arg);
        } else if (what == "text") {
            auto [ref, text] = split(arg);
            SceneObject& o = object(ref);
            auto shown = shownText(o);
            if (!shown) fail("object \"" + o.name() + "\" shows no text");
            if (*shown != text) fail("object \"" + o.name() + "\" shows \"" + *shown + "\", not \"" + text + "\"");
        } else if (what == "shown") {
            object(arg);
        } else if (what == "hidden") {
            if (arg.size() < 2 || arg[0] != '@') fail("expected @NAME, got \"" + arg + "\"");
            std::string name = arg.substr(1);
            SceneObject* o =
                name.ends_with('*') ? m_scene.findPrefix(name.substr(0, name.size() - 1)) : m_scene.find(name);
            if (o) fail("object \"" + o->name() + "\" is shown");
        } else {
            fail("unknown expectation \"" + what + "\"");
        }
    }

    void expectStore(const std::string& arg) {
        auto [key, value] = split(arg);
        if (key.empty()) fail("expect store needs a key and a value");
        SettingsStore& s = SettingsStore::of(m_scene);
        if (!s.hasKey(key)) fail("store has no key \"" + key + "\"");
        SettingsStore::Type type = SettingsStore::Type::String;
        for (auto& [k, t] : s.keys())
            if (k == key) type = t;
        switch (type) {
        case SettingsStore::Type::Int: {
            long v = 0;
            if (!toInt(value, v)) fail("\"" + value + "\" is not an integer, but \"" + key + "\" holds one");
            if (s.getInt(key) != v) fail(fmt::format("store \"{}\" holds {}, not {}", key, s.getInt(key), value));
            break;
        }
        case SettingsStore::Type::Float: {
            double v = 0;
            if (!toDouble(value, v)) fail("\"" + value + "\" is not a number, but \"" + key + "\" holds a float");
            if (std::fabs(s.getFloat(key) - v) > 0.001)
                fail(fmt::format("store \"{}\" holds {}, not {}", key, s.getFloat(key), value));
            break;
        }
        case SettingsStore::Type::String:
            if (s.getString(key) != value)
                fail(fmt::format("store \"{}\" holds \"{}\", not \"{}\"", key, s.getString(key), value));
            break;
        }
    }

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

} // namespace

Result<> PlayScript::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot read play script \"" + path + "\""};
    std::stringstream ss;
    ss << in.rdbuf();
    loadText(ss.str());
    return {};
}

void PlayScript::loadText(const std::string& text) {
    m_lines.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (auto hash = line.find('#'); hash != std::string::npos && trim(line.substr(0, hash)).empty()) continue;
        line = trim(line);
        if (line.empty()) continue;
        m_lines.push_back({n, line});
    }
}

Result<> PlayScript::run(Backend& host, const ScriptHooks& hooks) {
    Runner runner(host, hooks);
    for (const auto& l : m_lines) {
        try {
            runner.exec(l.text);
        } catch (const Failure& f) {
            return Error{std::to_string(l.number) + ": " + f.message};
        }
        if (host.scene().quitRequested()) break;
    }
    return {};
}

Result<Vec2> screenPointOf(Scene& scene, SceneObject& obj, const ScriptHooks& hooks) {
    if (hooks.uiCenter)
        if (auto p = hooks.uiCenter(obj)) return *p;
    Camera* cam = Camera::main(scene);
    if (!cam) return Error{"no main camera to find \"" + obj.name() + "\" on screen"};
    Vec3 p = cam->worldToScreenPoint(obj.transform().position());
    if (p.z <= 0) return Error{"object \"" + obj.name() + "\" is behind the main camera"};
    return Vec2{p.x, p.y};
}

} // namespace ct
