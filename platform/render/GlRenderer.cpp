#include "platform/render/GlRenderer.h"

#include "platform/render/Camera.h"
#include "platform/render/Damage.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/Meshes.h"
#include "platform/render/Render.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

namespace ct {

namespace {

const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// One object per instance: its transform, normal matrix and material.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMat;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmissionUnlit;
layout(location = 12) in vec4 aUvST;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec4 vEmissionUnlit;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = aNormalMat * aNormal;
    vUv = aUv * aUvST.xy + aUvST.zw;
    vColor = aColor;
    vEmissionUnlit = aEmissionUnlit;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec4 vEmissionUnlit;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
out vec4 frag;
void main() {
    vec4 base = vColor;
    if (uHasTex == 1) base *= texture(uTex, vUv);
    vec3 c = base.rgb;
    if (vEmissionUnlit.w < 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = dot(n, -uLightDir);
        // Wrapped diffuse: the terminator is soft and the shadow side never goes flat.
        float diff = clamp((ndl + 0.35) / 1.35, 0.0, 1.0);
        vec3 amb = mix(uGround, uSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCamPos - vWorld);
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.10;
        vec3 h = normalize(v - uLightDir);
        float highlight = pow(max(dot(n, h), 0.0), 40.0) * 0.10;
        c = c * (amb + uLightColor * diff) + (rim + highlight) * uLightColor;
    }
    c += vEmissionUnlit.rgb;
    frag = vec4(min(c, vec3(1.0)), base.a);
}
)";

const char* kQuadVs = R"(
layout(location = 0) in vec2 aCorner;
// One quad per instance.
layout(location = 1) in vec4 aRect;
layout(location = 2) in vec4 aUvRect;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape; // radius, softness, has a texture
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;
flat out vec4 vShape;
flat out vec2 vHalf;
void main() {
    vec2 p = aRect.xy + aCorner * aRect.zw;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUvRect.xy + aCorner * aUvRect.zw;
    vLocal = (aCorner - 0.5) * aRect.zw;
    vColor = aColor;
    vShape = aShape;
    vHalf = aRect.zw * 0.5;
}
)";

const char* kQuadFs = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vShape;
flat in vec2 vHalf;
uniform sampler2D uTex;
out vec4 frag;
void main() {
    vec4 c = vColor;
    float radius = vShape.x;
    float soft = vShape.y;
    if (vShape.z > 0.5) c *= texture(uTex, vUv);
    if (radius > 0.0 || soft > 0.0) {
        vec2 q = abs(vLocal) - vHalf + vec2(radius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        float cover = soft > 0.0 ? 1.0 - smoothstep(-soft, 0.0, d) : clamp(0.5 - d, 0.0, 1.0);
        c.a *= cover;
    }
    if (c.a <= 0.0) discard;
    frag = c;
}
)";

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locs;
    GLint loc(const char* name) {
        auto it = locs.find(name);
        if (it != locs.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locs.emplace(name, l);
        return l;
    }
};

Result<> compile(Program& p, const char* vs, const char* fs, bool gles) {
    const char* header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    std::string error;
    auto stage = [&](GLenum kind, const char* src) -> GLuint {
        GLuint s = glCreateShader(kind);
        const char* parts[2] = {header, src};
        glShaderSource(s, 2, parts, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader did not compile: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint v = stage(GL_VERTEX_SHADER, vs);
    if (!v) return Error{error};
    GLuint f = stage(GL_FRAGMENT_SHADER, fs);
    if (!f) {
        glDeleteShader(v);
        return Error{error};
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        return Error{std::string("shader did not link: ") + log};
    }
    return {};
}

// A built-in shape, indexed (each distinct vertex once), in its own vertex array whose instance
// attributes read the shared instance buffer.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    GLsizei triangles = 0;
};

// What one object of a mesh batch carries: its placement and its material.
struct MeshInstance {
    float model[16];
    float normal[9];
    float color[4];
    float emissionUnlit[4];
    float uvST[4];
};

// What one screen quad carries.
struct QuadInstance {
    float rect[4];
    float uv[4];
    float color[4];
    float shape[4]; // radius, softness, has a texture, unused
};

struct GpuTexture {
    std::weak_ptr<Texture> source;
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0; // of the copy on the GPU
    PixelFormat format = PixelFormat::Rgba8;
    bool repeat = true;
    bool smooth = true;
    bool mipmapped = false;
    uint64_t lastFrame = 0;
};

// A mesh of the scene or a world quad of the draw list (then `mesh` is null).
struct DrawItem {
    const MeshRenderer* mesh = nullptr;
    const WorldQuad* quad = nullptr;
    Mat4 model;
    Vec3 sortPoint;
    float depth = 0;
    int order = 0;
    int layer = 0;
};

// Normal matrix: transpose of the inverse of the upper 3 x 3, column by column.
void normalMatrix(const Mat4& model, float (&n)[9]) {
    Mat4 inv = model.inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) n[c * 3 + r] = inv.at(c, r);
}

void setVec4(float (&out)[4], float a, float b, float c, float d) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

// Points attributes first.. of the bound vertex array at the bound buffer, one step per instance.
void instanceAttribs(GLuint first, const std::initializer_list<int>& widths, GLsizei stride, size_t offset) {
    GLuint loc = first;
    for (int w : widths) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, w, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        glVertexAttribDivisor(loc, 1);
        offset += static_cast<size_t>(w) * sizeof(float);
        ++loc;
    }
}

// Transparent items by sorting order, then the farthest first; ties keep their list order.
void sortBackToFront(std::vector<DrawItem>& items, const Camera& cam) {
    Vec3 camPos = cam.transform().position();
    Vec3 forward = cam.transform().forward();
    for (DrawItem& d : items) d.depth = Vec3::dot(d.sortPoint - camPos, forward);
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });
}

float det3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

} // namespace

struct GlRenderer::Impl {
    bool ready = false;
    bool gles = false;
    int samples = 0;
    Program mesh, quad;
    std::array<GpuMesh, 7> meshes{};
    GLuint quadVao = 0, quadVbo = 0;
    GLuint meshInstances = 0, quadInstances = 0; // streamed once per camera / per frame
    std::vector<MeshInstance> meshData;
    std::vector<QuadInstance> quadData;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int fbW = 0, fbH = 0;
    int lastW = 0, lastH = 0;
    bool haveFrame = false;
    bool invalid = true;
    uint64_t lastSignature = 0;
    uint64_t frame = 0;
    std::unordered_map<const Texture*, GpuTexture> textures;
    RenderStats stats;
    TexturePtr white = Texture::solid(Color::white(), "white");

    ~Impl() {
        if (!ready) return;
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        for (auto& m : meshes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
            glDeleteVertexArrays(1, &m.vao);
        }
        glDeleteBuffers(1, &meshInstances);
        glDeleteBuffers(1, &quadInstances);
        freeStill();
        glDeleteBuffers(1, &quadVbo);
        glDeleteVertexArrays(1, &quadVao);
        freeTargets();
        glDeleteProgram(mesh.id);
        glDeleteProgram(quad.id);
    }

    void freeTargets() {
        glDeleteFramebuffers(1, &msFbo);
        GLuint rbs[2] = {msColor, msDepth};
        glDeleteRenderbuffers(2, rbs);
        msFbo = msColor = msDepth = 0;
    }

    // The multisampled buffer, when asked for; without one frames go straight to the window.
    void targets(int w, int h) {
        if (samples <= 1 || (w == fbW && h == fbH && msFbo)) return;
        freeTargets();
        fbW = w;
        fbH = h;
        auto rb = [&](GLenum format) {
            GLuint id = 0;
            glGenRenderbuffers(1, &id);
            glBindRenderbuffer(GL_RENDERBUFFER, id);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
            return id;
        };
        glGenFramebuffers(1, &msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        msColor = rb(GL_RGBA8);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        msDepth = rb(GL_DEPTH24_STENCIL8);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            freeTargets();
            samples = 0; // no multisampling after all
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Binds the texture, uploading it first when it is new or changed. Mipmaps only where
    // `mipmaps` (textures on world meshes, which are seen small); screen textures are drawn near
    // their own size and go without.
    GLuint texture(const TexturePtr& t, bool mipmaps) {
        const Texture* key = t.get();
        GpuTexture& g = textures[key];
        if (g.id && g.source.lock() != t) { // the address was reused by another texture
            glDeleteTextures(1, &g.id);
            g = {};
        }
        if (!g.id) {
            glGenTextures(1, &g.id);
            g.source = t;
            g.version = 0;
        }
        glBindTexture(GL_TEXTURE_2D, g.id);
        if (g.version != t->version()) {
            upload(g, *t);
            g.version = t->version();
            g.repeat = !t->repeat;
            g.smooth = !t->smooth;
            g.mipmapped = false;
        }
        if (mipmaps && !g.mipmapped) {
            glGenerateMipmap(GL_TEXTURE_2D);
            g.mipmapped = true;
            g.smooth = !t->smooth;
        }
        if (g.repeat != t->repeat) {
            GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            g.repeat = t->repeat;
        }
        if (g.smooth != t->smooth) {
            GLint minify = !t->smooth ? GL_NEAREST : g.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
            g.smooth = t->smooth;
        }
        g.lastFrame = frame;
        return g.id;
    }

    // Brings the GPU copy up to the texture's pixels: only the changed rows of the changed
    // columns when the copy has the same size and format and the texture remembers every change
    // since (an atlas page gaining a glyph), else the whole image. Coverage images are one
    // channel on the GPU too, read as white with that alpha.
    static void upload(GpuTexture& g, const Texture& t) {
        const GLenum format = t.format() == PixelFormat::Rgba8 ? GL_RGBA : GL_RED;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        std::optional<PixelRect> changed;
        if (g.version != 0 && g.width == t.width() && g.height == t.height() && g.format == t.format())
            changed = t.changedSince(g.version);
        if (changed) {
            if (changed->empty()) return;
            const size_t at = (static_cast<size_t>(changed->y) * static_cast<size_t>(t.width()) +
                               static_cast<size_t>(changed->x)) * static_cast<size_t>(t.bytesPerPixel());
            glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
            glTexSubImage2D(GL_TEXTURE_2D, 0, changed->x, changed->y, changed->width, changed->height, format,
                            GL_UNSIGNED_BYTE, t.pixels().data() + at);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            return;
        }
        // Coverage stays one byte a texel on the GPU. (A software GL builds shader variants of its
        // own for that format; four bytes a texel would spare them but cost a waiter level about
        // 6 MB at its peak.)
        const GLint internal = t.format() == PixelFormat::Rgba8 ? GL_RGBA8 : GL_R8;
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width(), t.height(), 0, format, GL_UNSIGNED_BYTE, t.pixels().data());
        if (t.format() == PixelFormat::Coverage8) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        g.width = t.width();
        g.height = t.height();
        g.format = t.format();
    }

    void dropDeadTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        stats.textures = static_cast<int>(textures.size());
    }

    struct Frame {
        std::vector<Camera*> cams;
        struct {
            Color color = Light{}.color;
            float intensity = Light{}.intensity;
            Color skyAmbient = Light{}.skyAmbient;
            Color groundAmbient = Light{}.groundAmbient;
        } light;
        Vec3 lightDir = Light::defaultDirection();
        std::vector<DrawItem> opaque, transparent;
        DrawList list; // world quads are pointed at by `transparent`
    };
    // Fills `f` afresh; its vectors keep their room from frame to frame.
    void collect(Scene& scene, Frame& f);
    Frame current; // the frame render() works on
    uint64_t signature(const Frame& f, int w, int h) const;
    // What changes the whole picture of one camera at once: the size, the camera and the light.
    static uint64_t viewKey(const Camera& cam, const Frame& f, int w, int h);
    void draw(Scene& scene, const Frame& f, int w, int h);
    // Draws what the camera sees of `opaque` and `transparent`; `clear` false leaves the target's
    // colour and depth as they are (the still layer was copied in).
    void drawCamera(Camera& cam, const Frame& f, const std::vector<DrawItem>& opaque,
                    std::vector<DrawItem> transparent, bool clear);
    bool drawWithStillLayer(const Frame& f, int w, int h);
    void trackStill(const Frame& f, int w, int h);
    void freeStill();
    // A colour and depth buffer of w x h; false (and the layer off) when the driver refuses it.
    bool makeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h);

    // The still layer: opaque meshes that have not changed for a while, drawn once into a buffer
    // of their own (colour and depth) while the camera, the light and the size stay; each frame
    // copies it in and draws only the rest over it. Only with one camera and no multisampling (a
    // software GL, where every shaded pixel costs): the picture is the same as drawing it all.
    struct Still {
        uint64_t sig = 0;
        int unchangedFrames = 0;
        bool inLayer = false;
        uint64_t seen = 0;
    };
    std::unordered_map<const MeshRenderer*, Still> still;
    uint64_t stillKey = 0;        // camera, light and size the layer was drawn for
    bool stillValid = false;
    uint64_t stillBuiltAt = 0;    // frame
    GLuint stillFbo = 0, stillColor = 0, stillDepth = 0;
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    int stillW = 0, stillH = 0;
    bool stillOff = false;        // the driver refused the buffers
    int direct = -1;              // the layer copies straight into the window: -1 untried, 0 no, 1 yes
    // Screen quads in list order; with `bound`, only the pixels inside it are touched.
    void drawQuads(const std::vector<DrawQuad>& quads, int w, int h, const PixelRect* bound = nullptr);
    void present(int w, int h);

    // Repainting only what changed, for a window that keeps its back buffer's pixels from one
    // frame to the next (it is shown by copying, not by swapping): see Damage.h.
    bool keepsBackBuffer = false;
    DamageTracker damageTracker;
    std::vector<PixelRect> damage; // what the last drawn frame changed in the window
    std::array<std::pair<Vec3, Vec3>, 7> meshBounds{}; // each built-in shape's local box
    bool drawDamaged(const Frame& f, int w, int h);
    PixelRect windowRect(const DrawItem& d, const Mat4& viewProj, int w, int h) const;
};

GlRenderer::GlRenderer() : m(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

const RenderStats& GlRenderer::stats() const { return m->stats; }

std::string GlRenderer::driverDescription() const {
    auto s = [](GLenum e) {
        const auto* v = glGetString(e);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return s(GL_VENDOR) + " / " + s(GL_RENDERER) + " / " + s(GL_VERSION);
}

bool GlRenderer::isSoftware() const {
    std::string r = driverDescription();
    for (const char* s : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "swrast"})
        if (r.find(s) != std::string::npos) return true;
    return false;
}

int GlRenderer::samples() const { return m->samples; }

Result<> GlRenderer::init(int samples) {
    m->gles = !epoxy_is_desktop_gl();
    if (epoxy_gl_version() < (m->gles ? 30 : 33))
        return Error{"OpenGL 3.3 (or GLES 3.0) is needed; the driver offers " + std::to_string(epoxy_gl_version())};
    if (auto r = compile(m->mesh, kMeshVs, kMeshFs, m->gles); !r) return r;
    if (auto r = compile(m->quad, kQuadVs, kQuadFs, m->gles); !r) return r;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (samples < 0) samples = isSoftware() ? 0 : 4;
    m->samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;

    glGenBuffers(1, &m->meshInstances);
    glGenBuffers(1, &m->quadInstances);
    for (size_t k = 0; k < m->meshes.size(); ++k) {
        const MeshData& d = builtinMesh(static_cast<MeshKind>(k));
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const MeshVertex& v : d.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        }
        m->meshBounds[k] = {lo, hi};
        // Each distinct vertex once; the triangles keep their order and winding.
        std::vector<MeshVertex> unique;
        std::vector<GLuint> indices;
        std::map<std::array<float, 8>, GLuint> seen;
        for (const MeshVertex& v : d.vertices) {
            std::array<float, 8> key{v.position.x, v.position.y, v.position.z, v.normal.x,
                                     v.normal.y,   v.normal.z,   v.uv.x,       v.uv.y};
            auto [it, fresh] = seen.emplace(key, static_cast<GLuint>(unique.size()));
            if (fresh) unique.push_back(v);
            indices.push_back(it->second);
        }
        GpuMesh& g = m->meshes[k];
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unique.size() * sizeof(MeshVertex)), unique.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &g.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(indices.size());
        g.triangles = static_cast<GLsizei>(d.triangleCount());
        glBindBuffer(GL_ARRAY_BUFFER, m->meshInstances);
        instanceAttribs(3, {4, 4, 4, 4, 3, 3, 3, 4, 4, 4}, sizeof(MeshInstance), 0);
    }
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &m->quadVao);
    glBindVertexArray(m->quadVao);
    glGenBuffers(1, &m->quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m->quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, m->quadInstances);
    instanceAttribs(1, {4, 4, 4, 4}, sizeof(QuadInstance), 0);
    glBindVertexArray(0);
    m->ready = true;
    return {};
}

void GlRenderer::Impl::drawCamera(Camera& cam, const Frame& f, const std::vector<DrawItem>& opaque,
                                  std::vector<DrawItem> transparent, bool clear) {
    if (!clear) {
    } else if (cam.clearColor) {
        Color c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    Mat4 view = cam.view();
    Mat4 viewProj = cam.projection() * view;
    Vec3 camPos = cam.transform().position();

    Vec3 lightDir = f.lightDir;
    const auto* light = &f.light;

    glUseProgram(mesh.id);
    glUniformMatrix4fv(mesh.loc("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform3f(mesh.loc("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(mesh.loc("uLightColor"), light->color.r * light->intensity, light->color.g * light->intensity,
                light->color.b * light->intensity);
    glUniform3f(mesh.loc("uSky"), light->skyAmbient.r, light->skyAmbient.g, light->skyAmbient.b);
    glUniform3f(mesh.loc("uGround"), light->groundAmbient.r, light->groundAmbient.g, light->groundAmbient.b);
    glUniform3f(mesh.loc("uCamPos"), camPos.x, camPos.y, camPos.z);
    glUniform1i(mesh.loc("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);

    sortBackToFront(transparent, cam);

    // Every visible item becomes one instance; a run of neighbours that share the mesh, the
    // texture, the winding and the culling is one draw. The order of the items is the order the
    // picture needs (opaque grouped by mesh, transparent back to front), so runs never reorder.
    struct Batch {
        MeshKind kind;
        const Texture* texture;
        TexturePtr keep;
        bool mirrored;
        bool twoSided;
        bool blended;
        size_t first, count;
    };
    std::vector<Batch> batches;
    meshData.clear();
    auto visible = [&](const DrawItem& d) { return (cam.cullingMask >> (d.layer & 31)) & 1u; };
    auto add = [&](const DrawItem& d, bool blended) {
        MeshInstance in{};
        std::copy_n(d.model.m, 16, in.model);
        normalMatrix(d.model, in.normal);
        MeshKind kind = MeshKind::Quad;
        const TexturePtr* tex = nullptr;
        if (d.mesh) {
            const Material& mat = d.mesh->material;
            kind = d.mesh->mesh;
            setVec4(in.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            setVec4(in.emissionUnlit, mat.emission.r, mat.emission.g, mat.emission.b, mat.unlit ? 1.0f : 0.0f);
            setVec4(in.uvST, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x,
                    mat.mainTextureOffset.y);
            if (mat.mainTexture) tex = &mat.mainTexture;
        } else {
            const WorldQuad& q = *d.quad;
            setVec4(in.color, q.color.r, q.color.g, q.color.b, q.color.a);
            setVec4(in.emissionUnlit, 0, 0, 0, 1);
            setVec4(in.uvST, q.uv.width, q.uv.height, q.uv.x, q.uv.y);
            if (q.texture) tex = &q.texture;
        }
        // A mirrored transform turns the winding round; world quads show both sides.
        bool mirrored = det3(d.model) < 0;
        bool twoSided = !d.mesh;
        const Texture* t = tex ? tex->get() : nullptr;
        Batch* last = batches.empty() ? nullptr : &batches.back();
        if (last && last->kind == kind && last->texture == t && last->mirrored == mirrored &&
            last->twoSided == twoSided && last->blended == blended) {
            ++last->count;
        } else {
            batches.push_back({kind, t, tex ? *tex : TexturePtr(), mirrored, twoSided, blended, meshData.size(), 1});
        }
        meshData.push_back(in);
    };
    for (const DrawItem& d : opaque)
        if (visible(d)) add(d, false);
    for (const DrawItem& d : transparent)
        if (visible(d)) add(d, true);
    if (batches.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, meshInstances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshData.size() * sizeof(MeshInstance)), meshData.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    bool blending = false, culling = true;
    GLenum front = GL_CW;
    glFrontFace(front);
    GLint hasTex = -1;
    const Texture* bound = nullptr;
    for (const Batch& b : batches) {
        if (b.blended && !blending) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (culling == b.twoSided) {
            culling = !b.twoSided;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        GLenum wantFront = b.mirrored ? GL_CCW : GL_CW;
        if (wantFront != front) glFrontFace(front = wantFront);
        GLint wantTex = b.texture ? 1 : 0;
        if (wantTex != hasTex) glUniform1i(mesh.loc("uHasTex"), hasTex = wantTex);
        if (b.texture && b.texture != bound) {
            texture(b.keep, true);
            bound = b.texture;
        } else if (!b.texture && bound != white.get()) {
            // The program samples nothing here, but a software GL builds its shader for the
            // textures bound: always the same one keeps the number of shaders it builds down.
            texture(white, true);
            bound = white.get();
        }
        const GpuMesh& g = meshes[static_cast<size_t>(b.kind)];
        glBindVertexArray(g.vao);
        instanceAttribs(3, {4, 4, 4, 4, 3, 3, 3, 4, 4, 4}, sizeof(MeshInstance), b.first * sizeof(MeshInstance));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        stats.drawCalls++;
        stats.triangles += g.triangles * static_cast<int>(b.count);
    }
    if (!culling) glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
}

void GlRenderer::Impl::drawQuads(const std::vector<DrawQuad>& quads, int w, int h, const PixelRect* bound) {
    if (quads.empty()) return;
    // One instance per quad; a run that shares the texture (plain quads go with any) and the clip
    // is one draw, in list order.
    struct Batch {
        const DrawQuad* textured; // the run's texture, from its first textured quad
        const DrawQuad* clipOf;   // the run's clip
        size_t first, count;
    };
    std::vector<Batch> batches;
    quadData.clear();
    auto sameClip = [](const DrawQuad* a, const DrawQuad& b) {
        if (a->clip.has_value() != b.clip.has_value()) return false;
        return !b.clip || (a->clip->x == b.clip->x && a->clip->y == b.clip->y && a->clip->width == b.clip->width &&
                           a->clip->height == b.clip->height);
    };
    for (const DrawQuad& q : quads) {
        QuadInstance in{};
        setVec4(in.rect, q.rect.x, q.rect.y, q.rect.width, q.rect.height);
        setVec4(in.uv, q.uv.x, q.uv.y, q.uv.width, q.uv.height);
        setVec4(in.color, q.color.r, q.color.g, q.color.b, q.color.a);
        setVec4(in.shape, q.radius, q.softness, q.texture ? 1.0f : 0.0f, 0);
        Batch* last = batches.empty() ? nullptr : &batches.back();
        bool fits = last && sameClip(last->clipOf, q) &&
                    (!q.texture || !last->textured || last->textured->texture == q.texture);
        if (fits) {
            ++last->count;
            if (q.texture && !last->textured) last->textured = &q;
        } else {
            batches.push_back({q.texture ? &q : nullptr, &q, quadData.size(), 1});
        }
        quadData.push_back(in);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quad.id);
    glUniform2f(quad.loc("uScreen"), static_cast<float>(w), static_cast<float>(h));
    glUniform1i(quad.loc("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadInstances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadData.size() * sizeof(QuadInstance)), quadData.data(),
                 GL_STREAM_DRAW);
    bool scissor = bound != nullptr;
    if (bound) glEnable(GL_SCISSOR_TEST);
    const Texture* boundTexture = nullptr;
    for (const Batch& b : batches) {
        const DrawQuad& c = *b.clipOf;
        if (c.clip) {
            PixelRect r{static_cast<int>(std::floor(c.clip->x)), static_cast<int>(std::floor(c.clip->y)),
                        static_cast<int>(std::ceil(c.clip->width)), static_cast<int>(std::ceil(c.clip->height))};
            if (bound) {
                r = r.intersection(*bound);
                if (r.empty()) continue;
            }
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            glScissor(r.x, r.y, r.width, r.height);
        } else if (bound) {
            glScissor(bound->x, bound->y, bound->width, bound->height);
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        if (b.textured && b.textured->texture.get() != boundTexture) {
            texture(b.textured->texture, false);
            boundTexture = b.textured->texture.get();
        } else if (!b.textured && boundTexture != white.get()) {
            texture(white, false); // as for meshes: one texture bound for every plain run
            boundTexture = white.get();
        }
        instanceAttribs(1, {4, 4, 4, 4}, sizeof(QuadInstance), b.first * sizeof(QuadInstance));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(b.count));
        stats.drawCalls++;
        stats.uiQuads += static_cast<int>(b.count);
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Impl::present(int w, int h) {
    if (msFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    lastW = w;
    lastH = h;
    haveFrame = true;
}

void GlRenderer::Impl::collect(Scene& scene, Frame& f) {
    f.cams.clear();
    f.light = {};
    f.lightDir = Light::defaultDirection();
    f.opaque.clear();
    f.transparent.clear();
    for (Camera* c : scene.findObjectsOfType<Camera>())
        if (c->enabled()) f.cams.push_back(c);
    std::stable_sort(f.cams.begin(), f.cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Light* l : scene.findObjectsOfType<Light>())
        if (l->enabled()) {
            f.light = {l->color, l->intensity, l->skyAmbient, l->groundAmbient};
            f.lightDir = l->transform().forward().normalized();
            break;
        }
    DrawSources::of(scene).fill(f.list);
    if (!f.cams.empty()) {
        for (MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
            if (!r->enabled()) continue;
            Mat4 model = r->transform().localToWorld();
            DrawItem d{
                r, nullptr, model, {model.m[12], model.m[13], model.m[14]}, 0, r->sortingOrder, r->object().layer};
            (r->material.isTransparent() ? f.transparent : f.opaque).push_back(d);
        }
        for (const WorldQuad& q : f.list.world)
            f.transparent.push_back({nullptr, &q, q.model, q.sortPoint, 0, q.order, q.layer});
        // Opaque objects grouped by mesh so the state changes less; creation order within a mesh.
        std::stable_sort(f.opaque.begin(), f.opaque.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.mesh->mesh < b.mesh->mesh; });
    }
}

namespace {

// A 64-bit hash over everything that decides the picture.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    // Eight bytes a step: the frame's signature reads a few thousand words every frame.
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            word(w);
        }
        if (n) {
            uint64_t w = 0;
            std::memcpy(&w, b, n);
            word(w ^ (static_cast<uint64_t>(n) << 56));
        }
    }
    void word(uint64_t w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    template <class T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(const TexturePtr& t) {
        add(t.get());
        if (t) {
            add(t->version());
            add(t->repeat);
            add(t->smooth);
        }
    }
    void add(const DrawQuad& q) {
        add(q.rect);
        add(q.color);
        add(q.texture);
        add(q.uv);
        add(q.radius);
        add(q.softness);
        add(q.clip.has_value());
        if (q.clip) add(*q.clip);
    }
};

// Everything that decides how one mesh of the scene, or one world quad, is drawn.
void addItem(Hasher& x, const DrawItem& d) {
    x.add(d.model);
    x.add(d.order);
    x.add(d.layer);
    if (d.mesh) {
        const Material& m = d.mesh->material;
        x.add(d.mesh->mesh);
        x.add(m.color);
        x.add(m.mainTexture);
        x.add(m.mainTextureOffset);
        x.add(m.mainTextureScale);
        x.add(m.emission);
        x.add(m.unlit);
        x.add(m.transparent);
    } else {
        x.add(d.sortPoint);
        x.add(d.quad->color);
        x.add(d.quad->texture);
        x.add(d.quad->uv);
    }
}

} // namespace

uint64_t GlRenderer::Impl::viewKey(const Camera& cam, const Frame& f, int w, int h) {
    Hasher key;
    key.add(w);
    key.add(h);
    key.add(cam.view());
    key.add(cam.projection());
    key.add(cam.backgroundColor);
    key.add(cam.cullingMask);
    key.add(f.lightDir);
    key.add(f.light.color);
    key.add(f.light.intensity);
    key.add(f.light.skyAmbient);
    key.add(f.light.groundAmbient);
    return key.h;
}

uint64_t GlRenderer::Impl::signature(const Frame& f, int w, int h) const {
    Hasher x;
    x.add(w);
    x.add(h);
    for (Camera* c : f.cams) {
        x.add(viewKey(*c, f, w, h));
        x.add(c->clearColor);
    }
    for (const auto* list : {&f.opaque, &f.transparent})
        for (const DrawItem& d : *list) addItem(x, d);
    for (const DrawQuad& q : f.list.screen) x.add(q);
    return x.h;
}

namespace {

uint64_t itemSignature(const DrawItem& d) {
    Hasher x;
    addItem(x, d);
    return x.h;
}

// The window pixels inside `r`, grown by a pixel each way for rounding at the edges.
PixelRect pixelsAround(float x0, float y0, float x1, float y1, int w, int h) {
    PixelRect p{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    p.width = static_cast<int>(std::ceil(x1)) + 1 - p.x;
    p.height = static_cast<int>(std::ceil(y1)) + 1 - p.y;
    return p.intersection({0, 0, w, h});
}

// Frames a mesh stays unchanged before it joins the still layer, and the fewest frames between
// two redraws of the layer made only to take newcomers in.
constexpr int kSettleFrames = 10;
constexpr uint64_t kJoinEvery = 50;
// The fewest settled meshes worth a layer: below that, copying the screen in costs more than
// shading them again.
constexpr size_t kFewestStill = 24;

} // namespace

void GlRenderer::Impl::freeStill() {
    GLuint fbos[2] = {stillFbo, frameFbo};
    GLuint rbs[4] = {stillColor, stillDepth, frameColor, frameDepth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, rbs);
    stillFbo = stillColor = stillDepth = frameFbo = frameColor = frameDepth = 0;
    stillW = stillH = 0;
    stillValid = false;
}

bool GlRenderer::Impl::makeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        freeStill();
        stillOff = true; // draw everything every frame, as without the layer
    }
    return ok;
}

// Which opaque meshes are unchanged since the last drawn frame, and whether the layer still
// shows what it should (the camera, the light and the size it was drawn for, and its meshes).
void GlRenderer::Impl::trackStill(const Frame& f, int w, int h) {
    uint64_t key = viewKey(*f.cams[0], f, w, h);
    if (key != stillKey) {
        stillKey = key;
        stillValid = false;
    }
    // What changed since the last drawn frame: a changed or new mesh starts settling again, and
    // one that was in the layer (or went away) makes the layer stale.
    for (const DrawItem& d : f.opaque) {
        uint64_t sig = itemSignature(d);
        Still& st = still[d.mesh];
        if (st.seen + 1 == frame && st.sig == sig) {
            ++st.unchangedFrames;
        } else {
            if (st.inLayer) stillValid = false;
            st = {sig, 0, false, frame};
        }
        st.seen = frame;
    }
    for (auto it = still.begin(); it != still.end();) {
        if (it->second.seen != frame) {
            if (it->second.inLayer) stillValid = false;
            it = still.erase(it);
            continue;
        }
        ++it;
    }
}

bool GlRenderer::Impl::drawWithStillLayer(const Frame& f, int w, int h) {
    if (stillOff || msFbo || f.cams.size() != 1 || !f.cams[0]->clearColor) {
        if (stillFbo) freeStill();
        still.clear();
        return false;
    }
    Camera& cam = *f.cams[0];
    trackStill(f, w, h);
    // Too little settled (the first frames of a scene, or a sparse one): a full-screen copy would
    // cost more than drawing it; draw it all, with no buffers made.
    size_t settledCount = 0;
    for (const auto& [r, st] : still) settledCount += st.inLayer || st.unchangedFrames >= kSettleFrames;
    if (settledCount < kFewestStill) {
        stillValid = false;
        return false;
    }
    if (w != stillW || h != stillH) {
        freeStill();
        if (!makeTarget(stillFbo, stillColor, stillDepth, w, h)) return false;
        stillW = w;
        stillH = h;
    }

    bool newcomers = false;
    for (const auto& [r, st] : still) newcomers = newcomers || (!st.inLayer && st.unchangedFrames >= kSettleFrames);
    bool rebuild = !stillValid || (newcomers && frame >= stillBuiltAt + kJoinEvery);
    if (rebuild)
        for (auto& [r, st] : still) st.inLayer = st.unchangedFrames >= kSettleFrames;

    std::vector<DrawItem> settled, moving;
    for (const DrawItem& d : f.opaque) (still[d.mesh].inLayer ? settled : moving).push_back(d);
    if (rebuild) {
        glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
        glViewport(0, 0, w, h);
        drawCamera(cam, f, settled, {}, true);
        stillValid = true;
        stillBuiltAt = frame;
    }
    stats.stillMeshes = static_cast<int>(settled.size());
    // Straight into the window when its depth buffer is like ours (tried once: a refused copy
    // is an error the driver reports); else through a frame buffer of our own, copied out last.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
    if (direct != 0) {
        if (direct < 0)
            while (glGetError() != GL_NO_ERROR) {}
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        if (direct < 0) direct = glGetError() == GL_NO_ERROR ? 1 : 0;
    }
    if (direct == 0 && !frameFbo && !makeTarget(frameFbo, frameColor, frameDepth, w, h)) return false;
    GLuint target = direct == 1 ? 0 : frameFbo;
    if (target) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    drawCamera(cam, f, moving, f.transparent, false);
    drawQuads(f.list.screen, w, h);
    if (target) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Where an item can touch the window: its shape's box, projected; the whole window when part of
// the box lies behind the camera.
PixelRect GlRenderer::Impl::windowRect(const DrawItem& d, const Mat4& viewProj, int w, int h) const {
    auto [lo, hi] = meshBounds[static_cast<size_t>(d.mesh ? d.mesh->mesh : MeshKind::Quad)];
    Mat4 m = viewProj * d.model;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int c = 0; c < 8; ++c) {
        Vec3 p{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
        float cx = m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12];
        float cy = m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13];
        float cw = m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15];
        if (!(cw > 1e-6f)) return {0, 0, w, h};
        float sx = (cx / cw * 0.5f + 0.5f) * static_cast<float>(w);
        float sy = (cy / cw * 0.5f + 0.5f) * static_cast<float>(h);
        x0 = std::min(x0, sx);
        y0 = std::min(y0, sy);
        x1 = std::max(x1, sx);
        y1 = std::max(y1, sy);
    }
    return pixelsAround(x0, y0, x1, y1, w, h);
}

bool GlRenderer::Impl::drawDamaged(const Frame& f, int w, int h) {
    if (!keepsBackBuffer || msFbo || f.cams.size() != 1 || !f.cams[0]->clearColor) {
        damageTracker.forget();
        return false;
    }
    // Only what changed is shaded, so the still layer has nothing left to save.
    if (stillFbo) freeStill();
    still.clear();
    Camera& cam = *f.cams[0];
    if (invalid || !haveFrame) damageTracker.forget();
    Mat4 viewProj = cam.projection() * cam.view();
    auto visible = [&](const DrawItem& d) { return (cam.cullingMask >> (d.layer & 31)) & 1u; };
    struct Placed {
        DrawItem item;
        PixelRect rect;
    };
    std::vector<Placed> opaque, transparent;
    std::vector<PixelRect> quadRects;
    std::vector<DamageItem> items;
    items.reserve(f.opaque.size() + f.transparent.size() + f.list.screen.size());
    for (const DrawItem& d : f.opaque)
        if (visible(d)) opaque.push_back({d, windowRect(d, viewProj, w, h)});
    std::vector<DrawItem> sorted;
    for (const DrawItem& d : f.transparent)
        if (visible(d)) sorted.push_back(d);
    sortBackToFront(sorted, cam);
    for (const DrawItem& d : sorted) transparent.push_back({d, windowRect(d, viewProj, w, h)});
    for (const auto* list : {&opaque, &transparent})
        for (const Placed& p : *list) items.push_back({itemSignature(p.item), p.rect});
    for (const DrawQuad& q : f.list.screen) {
        Rect r = q.rect;
        PixelRect p = pixelsAround(r.x, r.y, r.x + r.width, r.y + r.height, w, h);
        if (q.clip)
            p = p.intersection(pixelsAround(q.clip->x, q.clip->y, q.clip->x + q.clip->width,
                                            q.clip->y + q.clip->height, w, h));
        Hasher x;
        x.add(q);
        quadRects.push_back(p);
        items.push_back({x.h, p});
    }
    damage = damageTracker.update(viewKey(cam, f, w, h), w, h, std::move(items));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    std::vector<DrawItem> opaqueIn, transparentIn;
    std::vector<DrawQuad> quadsIn;
    for (const PixelRect& r : damage) {
        opaqueIn.clear();
        transparentIn.clear();
        quadsIn.clear();
        for (const Placed& p : opaque)
            if (p.rect.intersects(r)) opaqueIn.push_back(p.item);
        for (const Placed& p : transparent)
            if (p.rect.intersects(r)) transparentIn.push_back(p.item);
        for (size_t i = 0; i < quadRects.size(); ++i)
            if (quadRects[i].intersects(r)) quadsIn.push_back(f.list.screen[i]);
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, r.y, r.width, r.height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawCamera(cam, f, opaqueIn, transparentIn, false);
        drawQuads(quadsIn, w, h, &r);
        glDisable(GL_SCISSOR_TEST);
        stats.repaintedPixels += static_cast<int>(r.area());
    }
    return true;
}

void GlRenderer::Impl::draw(Scene&, const Frame& f, int w, int h) {
    if (f.cams.empty()) {
        Color c = Color::rgb(0x314d79);
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : f.cams) drawCamera(*c, f, f.opaque, f.transparent, true);
    drawQuads(f.list.screen, w, h);
}

bool GlRenderer::render(Scene& scene, int width, int height) {
    if (!m->ready || width <= 0 || height <= 0) return false;
    Impl::Frame& f = m->current;
    m->collect(scene, f);
    uint64_t sig = m->signature(f, width, height);
    if (m->haveFrame && !m->invalid && sig == m->lastSignature && width == m->lastW && height == m->lastH) return false;
    m->frame++;
    m->stats = {};
    m->targets(width, height);
    if (!m->drawDamaged(f, width, height)) {
        m->damage = {{0, 0, width, height}};
        m->stats.repaintedPixels = width * height;
        if (!m->drawWithStillLayer(f, width, height)) {
            glBindFramebuffer(GL_FRAMEBUFFER, m->msFbo);
            glViewport(0, 0, width, height);
            m->draw(scene, f, width, height);
        }
    }
    m->present(width, height);
    m->lastSignature = sig;
    m->invalid = false;
    m->dropDeadTextures();
    return true;
}

void GlRenderer::invalidate() { m->invalid = true; }

void GlRenderer::keepBackBuffer(bool on) {
    m->keepsBackBuffer = on;
    m->damageTracker.forget();
}

const std::vector<PixelRect>& GlRenderer::damage() const { return m->damage; }

Result<std::vector<uint8_t>> GlRenderer::capture(Scene& scene, int width, int height, int samples) {
    if (!m->ready) return Error{"the renderer is not initialised"};
    if (width <= 0 || height <= 0)
        return Error{"nothing to capture at " + std::to_string(width) + " x " + std::to_string(height)};
    std::vector<uint8_t> rgba;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    GLuint fbos[2] = {};
    GLuint rbs[3] = {};
    glGenFramebuffers(2, fbos);
    glGenRenderbuffers(3, rbs);
    auto storage = [&](GLuint rb, int s, GLenum format) {
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, width, height);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    storage(rbs[0], samples, GL_RGBA8);
    storage(rbs[1], samples, GL_DEPTH24_STENCIL8);
    storage(rbs[2], 0, GL_RGBA8);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbs[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbs[1]);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbs[2]);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        Impl::Frame f;
        m->collect(scene, f);
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
        glViewport(0, 0, width, height);
        m->draw(scene, f, width, height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[1]);
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, rbs);
    m->invalid = true; // the window's own buffers were not touched, but be safe after a detour
    if (!ok) return Error{"the driver refused the capture buffers"};
    return rgba;
}

void GlRenderer::renderBaseline(int width, int height) {
    if (!m->ready || width <= 0 || height <= 0) return;
    m->frame++;
    m->stats = {};
    m->targets(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m->msFbo);
    glViewport(0, 0, width, height);
    glClearColor(0.2f, 0.3f, 0.45f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawQuad q = quad({width * 0.25f, height * 0.25f, width * 0.5f, height * 0.5f}, Color::rgb(0xf4a259), m->white);
    m->drawQuads({q}, width, height);
    m->present(width, height);
    m->damage = {{0, 0, width, height}};
    m->invalid = true;
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!m->ready || !m->haveFrame) return false;
    width = m->lastW;
    height = m->lastH;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!m->gles) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The buffer's alpha is what blending left; an image on disk should be opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

} // namespace ct
