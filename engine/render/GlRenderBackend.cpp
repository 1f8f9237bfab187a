// Sections: shaders; GL programs, meshes, textures and State; create, init and release; the frame
// passes (BeginFrame, DrawMeshes, DrawOutlines, DrawParticles, DrawOverlay, Present) and DrawFrame;
// pixels and screenshots.

#include "engine/render/GlRenderBackend.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2: the browser resolves the calls, no loader needed
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/Window.h"
#include "engine/platform/WindowLibraryAllocations.h"
#include "engine/render/Mesh.h"
#include "engine/render/PngFile.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// Picks the version line that ShaderSource puts in front of the shader bodies; the bodies
// themselves are shared by both platforms.
constexpr bool kWebGl = true;
#else
constexpr bool kWebGl = false;
#endif

// ---- shaders (GLSL ES 3.00 subset) ---------------------------------------------------------

constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
out vec3 v_normal;
out vec2 v_uv;
void main() {
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv;
    gl_Position = u_viewProj * u_model * vec4(a_position, 1.0);
}
)";

constexpr std::string_view kMeshFragment = R"(
precision highp float;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_lightDir), 0.0);
    vec4 albedo = u_color * texture(u_texture, v_uv);
    o_color = vec4(albedo.rgb * (u_ambient + u_lightColor * diffuse), albedo.a);
}
)";

// Inverted hull: the back faces pushed out by a width in pixels. Every primitive is convex and
// centred, so pushing away from the centre (rather than along the normal) keeps box corners closed.
constexpr std::string_view kOutlineVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform float u_width;
uniform vec2 u_viewport;
void main() {
    vec4 clip = u_viewProj * u_model * vec4(a_position, 1.0);
    vec4 clipNormal = u_viewProj * vec4(mat3(u_model) * a_position, 0.0);
    vec2 dir = clipNormal.xy * clip.w - clip.xy * clipNormal.w;
    float len = length(dir);
    if (len > 1e-6) clip.xy += dir / len * (u_width * 2.0 / u_viewport) * clip.w;
    gl_Position = clip;
}
)";

// One flat colour without lighting, so the hull reads as a line around the body.
constexpr std::string_view kOutlineFragment = R"(
precision highp float;
uniform vec4 u_color;
out vec4 o_color;
void main() { o_color = u_color; }
)";

// There is no model matrix: DrawParticles has already placed the corners in world space.
constexpr std::string_view kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Draws a soft disc inside the quad. d is 0 at the centre and 1 at the middle of an edge; alpha
// stays full up to d = 2/3 and then falls to 0 at d = 1, so d = 0.8 keeps 0.6 of it. The corners
// lie beyond 1 and are discarded.
constexpr std::string_view kParticleFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    float d = length(v_uv * 2.0 - 1.0);
    float a = v_color.a * clamp((1.0 - d) * 3.0, 0.0, 1.0);
    if (a <= 0.0) discard;
    o_color = vec4(v_color.rgb, a);
}
)";

// Maps pixels to clip space: x = 480 in a 1920 pixel wide view gives 0.25 * 2 - 1 = -0.5. Both
// spaces have y growing upwards from the bottom left, so nothing is flipped.
constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Plain coloured quads use this shader too: they sample the white texture, which leaves the vertex
// colour unchanged.
constexpr std::string_view kOverlayFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

// Returns a shader the caller must delete, or 0 with the compiler's message in error.
GLuint Compile(GLenum type, std::string_view body, std::string& error) {
    const std::string source = GlRenderBackend::ShaderSource(body, kWebGl);
    GLuint shader = glCreateShader(type);
    // Points into source, which has to stay alive until glShaderSource has copied the text. The
    // null length array below means the text ends at its terminating zero.
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer message is cut to fit and still ends in a zero.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Every uniform any of our programs reads; each program resolves them all once, after linking.
enum class U { ViewProj, Model, NormalMatrix, LightDir, LightColor, Ambient, Texture, Color, Viewport, Width, Count };
// In the order of U, because Build stores the location of name i at index i and Uniform looks it
// up by the enum value. A new uniform goes at the same place in both lists, before Count.
constexpr const char* kUniformNames[] = {"u_viewProj", "u_model", "u_normalMatrix", "u_lightDir", "u_lightColor",
                                         "u_ambient", "u_texture", "u_color", "u_viewport", "u_width"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kUniformNames) == static_cast<size_t>(U::Count));

// A linked GL program with its uniform locations. It has no destructor: Release must be called
// while the context is current.
struct Program {
    GLuint id = 0;
    std::array<GLint, static_cast<size_t>(U::Count)> uniforms{};

    // Compiles and links both stages. On failure error holds the reason and the caller is expected
    // to call Release, as Init does through the backend.
    bool Build(std::string_view vertex, std::string_view fragment, std::string& error) {
        GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
        if (!vs) return false;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
        if (!fs) {
            glDeleteShader(vs);
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        // The shaders are still attached, so GL only marks them here and frees them together with
        // the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        // The id stays set on a failed link, so that Release can still delete the program.
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            error = std::string("shaders do not link: ") + log;
            return false;
        }
        // A uniform the program lacks resolves to -1, which GL ignores.
        for (size_t i = 0; i < uniforms.size(); ++i) uniforms[i] = glGetUniformLocation(id, kUniformNames[i]);
        return true;
    }
    GLint Uniform(U u) const { return uniforms[static_cast<size_t>(u)]; }
    void Release() {
        if (id) glDeleteProgram(id);
        id = 0;
        uniforms.fill(-1);
    }
};

// Buffers of one uploaded mesh; count is the number of indices to draw, not of vertices.
// State::Release frees them.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Round parts drawn small on screen get fewer rings and segments: each step keeps the outline
// within about a third of a pixel of the round shape for the sizes it is picked for.
struct RoundDetail {
    float belowPixels;  // picked for parts narrower than this on screen
    int rings, segments;
};
// Sorted from small to large, because DetailFor takes the first entry that fits: a part 15 pixels
// wide fails the 9 and passes the 20, giving 8 rings and 12 segments.
constexpr RoundDetail kRoundDetails[] = {{9, 6, 8}, {20, 8, 12}, {36, 12, 16}};
// One past the last table index, so it also serves as the mark for "no reduced mesh".
constexpr int kFullDetail = static_cast<int>(std::size(kRoundDetails));  // the meshes' own 16 x 24

// The detail step for a draw: by the part's width in pixels where it stands.
int DetailFor(const MeshDraw& d, const Matrix4& viewProj, float pixelsPerClipUnit) {
    // Reduced versions exist for these two shapes alone; see State::Mesh.
    if (d.mesh != PrimitiveType::Sphere && d.mesh != PrimitiveType::Capsule) return kFullDetail;
    // Column 3 of the world matrix is the part's position. In a perspective projection its clip w
    // is the distance ahead of the camera, in an orthographic one it is 1, so the division below
    // works for both.
    const float w = (viewProj * d.world[3]).w;
    // A centre level with or behind the camera has no usable size on screen, yet its near side may
    // still fill the view, so it gets full detail. Written as a negation so that a NaN ends up
    // here too.
    if (!(w > 1e-3f)) return kFullDetail;
    // Round across X and Z (a capsule's height is along Y).
    const float diameter = std::max(glm::length(Vector3(d.world[0])), glm::length(Vector3(d.world[2])));
    // For example, diameter 1 at w = 50 with 935 pixels per clip unit is 18.7 pixels wide, which
    // picks step 1; at w = 20 it is 46.8 pixels and keeps full detail.
    const float pixels = diameter / w * pixelsPerClipUnit;
    for (int i = 0; i < kFullDetail; ++i)
        if (pixels < kRoundDetails[i].belowPixels) return i;
    return kFullDetail;
}

// The GL copy of a texture. The weak pointer lets the texture die while it is cached here;
// DropDeadTextures then removes the entry.
struct GpuTexture {
    std::weak_ptr<const Texture> owner;
    GLuint id = 0;
    uint64_t version = 0;
    // The -1 matches no GL setting, so the first TextureFor call sets both.
    GLint filter = -1, wrap = -1;  // as last set on the GL texture
};

// A particle corner in world space. The attribute pointers set up in Init follow this layout, so
// the two change together.
struct StreamVertex3D {
    Vector3 position;
    Vector2 uv;
    Color color;
};

}  // namespace

// The GL objects and the per-frame scratch lists, which are kept between frames to reuse their
// memory. Its methods call GL and need the window's context to be current.
struct GlRenderBackend::State {
    Program mesh, outline, particle, overlay;
    // Keyed by shape, capsule proportion in tenths and detail step. Map nodes do not move, so a
    // reference returned by Mesh stays valid while further meshes are added.
    std::map<std::tuple<int, int, int>, GpuMesh> meshes;
    // The raw pointer is just a key and is not dereferenced; the entry's owner tells whether the
    // texture behind it is still the same one.
    std::unordered_map<const Texture*, GpuTexture> textures;
    // A single white pixel that stands in for "no texture", so textured and plain draws share one
    // shader.
    GLuint white = 0;
    GLuint fbo = 0, colorBuffer = 0, depthBuffer = 0;
    int fboWidth = 0, fboHeight = 0;
    GLuint streamVao = 0, streamVbo = 0;    // particles
    GLuint overlayVao = 0, overlayVbo = 0;  // 2D
    bool frameDrawn = false;    // the offscreen framebuffer holds the last frame
    bool anyFrameDrawn = false;  // offscreen or straight to the window
    std::vector<StreamVertex3D> particleVertices;
    std::vector<Vertex2D> overlayVertices;
    // Indices into the frame's meshes in drawing order, filled by DrawMeshes and read again by
    // DrawOutlines.
    std::vector<size_t> order;
    // Indexed by the mesh's place in the frame, not by its place in order.
    std::vector<int> detail;  // per mesh of the frame

    // Returns the uploaded mesh for a shape, building it on first use. Building changes the bound
    // vertex array, so callers bind the mesh's own one afterwards.
    const GpuMesh& Mesh(PrimitiveType type, float proportion, int detailStep) {
        // Capsule proportions are rounded to tenths so that small differences do not each create a
        // mesh: 1.96 and 2.04 both give 20 and share the one built first. Other shapes use 0.
        const int key = type == PrimitiveType::Capsule ? static_cast<int>(proportion * 10 + 0.5f) : 0;
        const std::tuple<int, int, int> id{static_cast<int>(type), key, detailStep};
        auto it = meshes.find(id);
        if (it != meshes.end()) return it->second;
        // Qualified because inside State the plain name Mesh means the member function.
        engine::Mesh m;
        if (detailStep < kFullDetail && type == PrimitiveType::Sphere)
            m = engine::Mesh::Sphere(kRoundDetails[detailStep].rings, kRoundDetails[detailStep].segments);
        else if (detailStep < kFullDetail && type == PrimitiveType::Capsule)
            m = engine::Mesh::Capsule(proportion, kRoundDetails[detailStep].rings, kRoundDetails[detailStep].segments);
        else
            m = engine::Mesh::Primitive(type, proportion);
        // Position, normal and uv interleaved for locations 0, 1 and 2 of kMeshVertex. The outline
        // shader reads location 0 alone and can use the same vertex array.
        struct V {
            Vector3 p, n;
            Vector2 uv;
        };
        std::vector<V> verts(m.positions.size());
        for (size_t i = 0; i < verts.size(); ++i) verts[i] = {m.positions[i], m.normals[i], m.uvs[i]};
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        // The vertex array records the index buffer binding, so this has to happen while it is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, p)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, n)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
        // Unbound so that a later index buffer binding cannot change this mesh.
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(m.indices.size());
        return meshes.emplace(id, g).first->second;
    }

    // Returns the GL texture to sample, creating or updating it as needed. It may bind the texture
    // on the way, but returns the white one without binding it, so callers bind the result
    // themselves.
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture) {
        if (!texture || texture->width() <= 0 || texture->height() <= 0) return white;
        GpuTexture& t = textures[texture.get()];
        // A different texture at a reused address reads as a new one.
        if (t.owner.lock() != texture) {
            // The GL texture object is kept and filled anew. Its filter and wrap values remain
            // true, as they describe the GL object and not its owner.
            t.owner = texture;
            t.version = 0;
        }
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        // Pixels are uploaded again when the version has changed, so a texture whose pixels were
        // edited has to report a new version to be seen.
        if (t.version != texture->version()) {
            // Rows follow each other without padding.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture->pixels().data());
            t.version = texture->version();
        }
        const GLint filter = texture->linearFilter ? GL_LINEAR : GL_NEAREST;
        const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Checked apart from the version, so switching filter or repeat needs no upload. The
        // minifying filter must be set at least once: GL's default expects mipmaps, and without
        // them the texture would count as incomplete.
        if (t.filter != filter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            t.filter = filter;
        }
        if (t.wrap != wrap) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            t.wrap = wrap;
        }
        return t.id;
    }

    // Frees the GL copies of textures that no longer exist. Draw calls it after the passes, so a
    // copy lasts until the end of the next drawn frame at the latest.
    void DropDeadTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                if (it->second.id) glDeleteTextures(1, &it->second.id);
                // erase returns the next entry; advancing the erased iterator would be invalid.
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Makes the offscreen target match the size. The objects are created once and a new size just
    // gives them new storage, so a steady size costs nothing per frame. The framebuffer is left
    // bound after a change but not on the early return, so BeginFrame binds it itself.
    void EnsureFramebuffer(int w, int h) {
        if (fbo && w == fboWidth && h == fboHeight) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colorBuffer);
            glGenRenderbuffers(1, &depthBuffer);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        fboWidth = w;
        fboHeight = h;
        // New storage has undefined contents, so the previous frame can no longer be read.
        frameDrawn = false;
    }

    // Frees the GL objects and zeroes their ids, which makes a second call harmless: after a
    // failed Init both Init and the destructor come here. The context must still be current.
    void Release() {
        for (auto& [key, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        meshes.clear();
        for (auto& [key, t] : textures)
            if (t.id) glDeleteTextures(1, &t.id);
        textures.clear();
        if (white) glDeleteTextures(1, &white);
        if (fbo) {
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &colorBuffer);
            glDeleteRenderbuffers(1, &depthBuffer);
        }
        for (GLuint* vao : {&streamVao, &overlayVao})
            if (*vao) glDeleteVertexArrays(1, vao);
        for (GLuint* vbo : {&streamVbo, &overlayVbo})
            if (*vbo) glDeleteBuffers(1, vbo);
        mesh.Release();
        outline.Release();
        particle.Release();
        overlay.Release();
        white = fbo = colorBuffer = depthBuffer = 0;
        streamVao = streamVbo = overlayVao = overlayVbo = 0;
        fboWidth = fboHeight = 0;
        frameDrawn = anyFrameDrawn = false;
    }
};

// GLSL wants the version directive ahead of the code, so it goes first. The bodies begin with a
// line break and follow on directly.
std::string GlRenderBackend::ShaderSource(std::string_view body, bool web) {
    std::string s = web ? "#version 300 es\n" : "#version 330 core\n";
    s += body;
    return s;
}

// Makes no GL calls, as the context is not made current until Create does so.
GlRenderBackend::GlRenderBackend(Window& window) : window_(&window), gl_(std::make_unique<State>()) {}

// Builds a ready backend, or returns null with the reason in error.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(Window& window, std::string& error) {
    if (!window.isOpen()) {
        error = "the GL renderer needs an open window";
        return nullptr;
    }
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend(window));
    // Init calls GL, which works on the current context.
    window.MakeCurrent();
    WindowLibraryAllocations quiet;  // the shader compiler keeps its type tables
    if (!backend->Init(error)) return nullptr;
    // The backend lives on the heap, so this address stays right when the unique_ptr is returned.
    // The destructor removes the listener, so the callback does not outlive the object.
    GlRenderBackend* self = backend.get();
    backend->closeListener_ = window.AddCloseListener([self] {
        // The context is going: free everything and stop drawing.
        self->Release();
        // A null window is the sign that GL is gone: DrawFrame, ReadPixels and the destructor test
        // it before touching the context.
        self->window_ = nullptr;
        self->closeListener_ = 0;
    });
    return backend;
}

// If the window closed first, the listener has already released everything. Otherwise the context
// is made current before the GL objects are deleted, since another one may be in use.
GlRenderBackend::~GlRenderBackend() {
    if (window_) {
        window_->RemoveCloseListener(closeListener_);
        window_->MakeCurrent();
        Release();
    }
}

// Builds the programs, the white texture and the two streaming vertex arrays. Meshes, textures and
// the offscreen target are created later, when first needed.
bool GlRenderBackend::Init(std::string& error) {
#ifndef __EMSCRIPTEN__  // a WebGL2 context is GLES 3.0 by definition
    // The version is ten times the major number plus the minor one: 33 is 3.3, and 21 would be
    // reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (found " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ")";
        return false;
    }
#endif
    State& s = *gl_;
    // Stops at the first program that fails, so error describes that one; Release then frees those
    // already built.
    if (!s.mesh.Build(kMeshVertex, kMeshFragment, error) || !s.outline.Build(kOutlineVertex, kOutlineFragment, error) ||
        !s.particle.Build(kParticleVertex, kParticleFragment, error) ||
        !s.overlay.Build(kOverlayVertex, kOverlayFragment, error)) {
        Release();
        return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The one-pixel image has no mipmaps, so the default minifying filter would not do.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The layout is recorded once here. Each pointer call takes the buffer bound at that moment,
    // so the buffer is bound first; later uploads replace its contents under the same id and the
    // recorded layout still holds.
    glGenVertexArrays(1, &s.streamVao);
    glBindVertexArray(s.streamVao);
    glGenBuffers(1, &s.streamVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex3D),
                          reinterpret_cast<void*>(offsetof(StreamVertex3D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex3D),
                          reinterpret_cast<void*>(offsetof(StreamVertex3D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(StreamVertex3D),
                          reinterpret_cast<void*>(offsetof(StreamVertex3D, color)));

    // The same for Vertex2D: two floats of position instead of three, with locations as in
    // kOverlayVertex.
    glGenVertexArrays(1, &s.overlayVao);
    glBindVertexArray(s.overlayVao);
    glGenBuffers(1, &s.overlayVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
    return true;
}

void GlRenderBackend::Release() {
    if (gl_) gl_->Release();
}

namespace {

// Binds the target, either the window or the offscreen framebuffer, and clears it. It sets the
// state the clear depends on rather than relying on what the last frame left.
void BeginFrame(GlRenderBackend::State& s, const RenderFrame& frame, int w, int h, bool toWindow) {
    if (toWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        s.EnsureFramebuffer(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    }
    glViewport(0, 0, w, h);
    // A scissor left on would limit the clear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // TextureFor binds to the active unit, and the samplers are set to read unit 0.
    glActiveTexture(GL_TEXTURE0);
}

// Opaque meshes first, then transparent ones from far to near. Returns how many are opaque: the
// first entries of s.order.
size_t DrawMeshes(GlRenderBackend::State& s, const RenderFrame& frame, const Matrix4& viewProj) {
    // DrawOverlay switches the depth test and culling off, so they are turned on again for each
    // frame with a camera.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Mesh triangles wind outwards by the right-hand rule; in this left-handed world that
    // shows as clockwise on screen.
    glFrontFace(GL_CW);

    s.order.clear();
    for (size_t i = 0; i < frame.meshes.size(); ++i)
        if (!frame.meshes[i].transparent) s.order.push_back(i);
    // Taken between the two loops: entries before this index are opaque, those from it on are
    // transparent.
    const size_t opaqueCount = s.order.size();
    std::vector<std::pair<float, size_t>> transparent;
    for (size_t i = 0; i < frame.meshes.size(); ++i) {
        if (!frame.meshes[i].transparent) continue;
        // View space looks along +Z, so a larger z is farther away. The distance is that of the
        // mesh's origin, not of its nearest point.
        const Vector4 v = frame.view * frame.meshes[i].world[3];
        transparent.emplace_back(v.z, i);
    }
    // Largest z first, because blending mixes a surface with what is already drawn behind it.
    std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [depth, i] : transparent) s.order.push_back(i);

    // Clip units to pixels across the height (the projection keeps pixels square).
    const float pixelsPerClipUnit = frame.projection[1][1] * 0.5f * static_cast<float>(std::max(frame.height, 1));
    // Worked out once per mesh and reused by DrawOutlines, so that the hull has the same shape as
    // the body it surrounds.
    s.detail.resize(frame.meshes.size());
    for (size_t i = 0; i < frame.meshes.size(); ++i) s.detail[i] = DetailFor(frame.meshes[i], viewProj, pixelsPerClipUnit);

    // glUniform calls act on the program in use, so this comes before them.
    glUseProgram(s.mesh.id);
    glUniformMatrix4fv(s.mesh.Uniform(U::ViewProj), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(s.mesh.Uniform(U::LightDir), frame.lightDirection.x, frame.lightDirection.y, frame.lightDirection.z);
    glUniform3f(s.mesh.Uniform(U::LightColor), frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
    glUniform3f(s.mesh.Uniform(U::Ambient), frame.ambientColor.r, frame.ambientColor.g, frame.ambientColor.b);
    glUniform1i(s.mesh.Uniform(U::Texture), 0);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (size_t k = 0; k < s.order.size(); ++k) {
        const MeshDraw& d = frame.meshes[s.order[k]];
        // Reached once, at the first transparent mesh, and not at all when there is none. Depth
        // writes go off so that transparent surfaces do not hide each other, while the depth test
        // still hides them behind opaque ones.
        if (k == opaqueCount) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target stays opaque: alpha 0.5 over 1 gives
            // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const GpuMesh& m = s.Mesh(d.mesh, d.capsuleProportion, s.detail[s.order[k]]);
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
        // Stretched by 2 along x, a normal (1, 1, 0) becomes (0.5, 1, 0), leaning away from the
        // stretched axis as the surface does.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.world)));
        glUniformMatrix4fv(s.mesh.Uniform(U::Model), 1, GL_FALSE, glm::value_ptr(d.world));
        glUniformMatrix3fv(s.mesh.Uniform(U::NormalMatrix), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(s.mesh.Uniform(U::Color), d.color.r, d.color.g, d.color.b, d.color.a);
        glBindTexture(GL_TEXTURE_2D, s.TextureFor(d.texture));
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    // Put back for the outlines, which are drawn solid and write depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return opaqueCount;
}

// Outlines of the opaque meshes: back faces of a grown hull, hidden where the body itself is in front.
void DrawOutlines(GlRenderBackend::State& s, const RenderFrame& frame, const Matrix4& viewProj, size_t opaqueCount,
                  int w, int h) {
    // The outline program is bound at the first mesh that needs it, so a frame without outlines
    // skips the switch.
    bool outlineBound = false;
    for (size_t k = 0; k < opaqueCount; ++k) {
        const MeshDraw& d = frame.meshes[s.order[k]];
        if (d.outlineWidth <= 0) continue;
        if (!outlineBound) {
            glUseProgram(s.outline.id);
            glUniformMatrix4fv(s.outline.Uniform(U::ViewProj), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform2f(s.outline.Uniform(U::Viewport), static_cast<float>(w), static_cast<float>(h));
            // With front faces culled, just the far side of the grown hull is drawn. The body is
            // nearer and covers its middle, leaving the rim visible.
            glCullFace(GL_FRONT);
            outlineBound = true;
        }
        // The same key as in DrawMeshes, so this finds the mesh already uploaded there.
        const GpuMesh& m = s.Mesh(d.mesh, d.capsuleProportion, s.detail[s.order[k]]);
        glUniformMatrix4fv(s.outline.Uniform(U::Model), 1, GL_FALSE, glm::value_ptr(d.world));
        glUniform1f(s.outline.Uniform(U::Width), d.outlineWidth);
        glUniform4f(s.outline.Uniform(U::Color), d.outlineColor.r, d.outlineColor.g, d.outlineColor.b, 1.0f);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    // Returns to the usual culling, also when no outline was drawn.
    glCullFace(GL_BACK);
}

// Particles: camera-facing quads, blended, not writing depth.
void DrawParticles(GlRenderBackend::State& s, const RenderFrame& frame, const Matrix4& viewProj) {
    if (frame.particles.empty()) return;
    // The columns of the inverse view matrix are the camera's axes in world space. The first two
    // span the plane of the picture, so quads built from them face the camera, roll included.
    const Matrix4 cameraToWorld = glm::inverse(frame.view);
    const Vector3 right = glm::normalize(Vector3(cameraToWorld[0]));
    const Vector3 up = glm::normalize(Vector3(cameraToWorld[1]));
    s.particleVertices.clear();
    for (const ParticleQuad& p : frame.particles) {
        // Half the size to either side of the centre, so size is the full width of the quad.
        const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        const StreamVertex3D a{p.position - r - u, {0, 0}, p.color}, b{p.position + r - u, {1, 0}, p.color};
        const StreamVertex3D c{p.position + r + u, {1, 1}, p.color}, e{p.position - r + u, {0, 1}, p.color};
        // Two triangles per quad, sharing the diagonal from a to c.
        s.particleVertices.insert(s.particleVertices.end(), {a, b, c, a, c, e});
    }
    // The quads face the camera by construction, so culling has nothing to remove and their
    // winding need not matter.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test is still on from DrawMeshes, so opaque meshes hide particles, but particles
    // do not hide one another. They blend in the order of the frame's list.
    glDepthMask(GL_FALSE);
    glUseProgram(s.particle.id);
    glUniformMatrix4fv(s.particle.Uniform(U::ViewProj), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(s.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for the
    // previous draw to finish with the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.particleVertices.size() * sizeof(StreamVertex3D)),
                 s.particleVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.particleVertices.size()));
    glDepthMask(GL_TRUE);
}

// The 2D overlay on top, in batch order.
void DrawOverlay(GlRenderBackend::State& s, const RenderFrame& frame, int w, int h) {
    // Set before the early return, so the state after this pass is the same with or without an
    // overlay. The interface is drawn over the scene whatever its depth.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (frame.overlay.batches.empty()) return;
    // The batches are joined into one upload and then drawn as ranges of it, which saves a buffer
    // upload per batch.
    s.overlayVertices.clear();
    for (const auto& b : frame.overlay.batches)
        s.overlayVertices.insert(s.overlayVertices.end(), b.vertices.begin(), b.vertices.end());
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.overlay.id);
    glUniform2f(s.overlay.Uniform(U::Viewport), static_cast<float>(w), static_cast<float>(h));
    glUniform1i(s.overlay.Uniform(U::Texture), 0);
    glBindVertexArray(s.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.overlayVertices.size() * sizeof(Vertex2D)),
                 s.overlayVertices.data(), GL_STREAM_DRAW);
    // Start of the current batch in the joined buffer: after a batch of 6 vertices the next one
    // starts at 6. Skipping an empty batch does not disturb it.
    GLint first = 0;
    for (const auto& b : frame.overlay.batches) {
        const auto count = static_cast<GLsizei>(b.vertices.size());
        if (count == 0) continue;
        if (b.clip) {
            // The scissor rectangle has its origin at the bottom left, like the overlay's
            // positions. Fractions are dropped, and a negative size becomes 0, which hides the
            // batch, since GL rejects negative sizes.
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(b.clipRect.x), static_cast<GLint>(b.clipRect.y),
                      std::max(static_cast<GLsizei>(b.clipRect.z), 0), std::max(static_cast<GLsizei>(b.clipRect.w), 0));
        } else {
            // Otherwise the rectangle of an earlier batch would still apply.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, s.TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
    }
    // The scissor would also cut the copy to the window in Present.
    glDisable(GL_SCISSOR_TEST);
}

// Copies the offscreen frame to the window, scaled to its drawable size, and shows it.
void Present(GlRenderBackend::State& s, Window& window, int w, int h) {
    // Separate read and draw bindings let the blit go from the offscreen target to the window,
    // which is framebuffer 0.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int dw = std::max(window.drawableWidth(), 1), dh = std::max(window.drawableHeight(), 1);
    // Equal sizes are copied pixel for pixel; otherwise the picture is stretched to fill the
    // window, even if that changes its proportions.
    glBlitFramebuffer(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window.SwapBuffers();
}

}  // namespace

// Draws one complete frame into the window or the offscreen target, without showing it. DrawFrame
// and Screenshot share it and make the context current first.
void GlRenderBackend::Draw(const RenderFrame& frame, bool toWindow) {
    State& s = *gl_;
    // A frame of size zero is treated as one pixel, which avoids divisions by zero and empty
    // storage.
    const int w = std::max(frame.width, 1), h = std::max(frame.height, 1);
    BeginFrame(s, frame, w, h, toWindow);
    // Without a camera the picture is the clear colour with the overlay on top.
    if (frame.hasCamera) {
        const Matrix4 viewProj = frame.projection * frame.view;
        const size_t opaqueCount = DrawMeshes(s, frame, viewProj);
        DrawOutlines(s, frame, viewProj, opaqueCount, w, h);
        DrawParticles(s, frame, viewProj);
    }
    DrawOverlay(s, frame, w, h);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    s.DropDeadTextures();
    // A frame drawn to the window is not held offscreen, so ReadPixels returns nothing for it and
    // Screenshot knows to draw again.
    s.frameDrawn = !toWindow;
    s.anyFrameDrawn = true;
}

void GlRenderBackend::DrawFrame(const RenderFrame& frame) {
    // Once the window is gone, drawing quietly does nothing.
    if (!window_ || !window_->isOpen()) return;
    window_->MakeCurrent();
    WindowLibraryAllocations quiet;  // the GL driver compiles and caches shader variants here
    // Clamped the same way as in Draw, so the sizes compared here are the ones drawn.
    const int w = std::max(frame.width, 1), h = std::max(frame.height, 1);
    // A shown window of the frame's size is drawn into straight; a hidden one (screenshots)
    // keeps the frame offscreen and shows nothing; any other size is drawn offscreen and scaled.
    if (window_->hidden()) {
        Draw(frame, false);
    } else if (window_->drawableWidth() == w && window_->drawableHeight() == h) {
        Draw(frame, true);
        window_->SwapBuffers();
    } else {
        Draw(frame, false);
        Present(*gl_, *window_, w, h);
    }
}

// Returns the offscreen frame as RGBA bytes, top row first. The result is empty and both sizes are
// 0 when the window is gone or the last frame went straight to the window.
std::vector<uint8_t> GlRenderBackend::ReadPixels(int& width, int& height) {
    width = height = 0;
    State& s = *gl_;
    if (!window_ || !s.frameDrawn) return {};
    window_->MakeCurrent();
    // The size of the stored frame, which may differ from the window's.
    width = s.fboWidth;
    height = s.fboHeight;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    // Rows are read without padding, matching the size of the buffer above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first and images start at the top, so rows are swapped: with a
    // height of 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(row * (height - 1 - y)), row,
                    topDown.begin() + static_cast<ptrdiff_t>(row * y));
    // A screen has no transparency.
    for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
}

// Saves the last drawn frame as a PNG. lastFrame is used when the picture has to be drawn again,
// so the caller passes the frame it drew last; otherwise the stored pixels are taken.
bool GlRenderBackend::Screenshot(const std::filesystem::path& path, const RenderFrame& lastFrame, std::string& error) {
    // A frame drawn straight to the window is gone with the swap: draw it again offscreen.
    if (window_ && gl_->anyFrameDrawn && !gl_->frameDrawn) {
        window_->MakeCurrent();
        WindowLibraryAllocations quiet;
        // Drawn offscreen, so the window keeps what it shows, and frameDrawn becomes true for
        // ReadPixels below.
        Draw(lastFrame, false);
    }
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = ReadPixels(w, h);
    if (pixels.empty()) {
        error = "cannot save " + path.string() + ": no frame has been drawn yet";
        return false;
    }
    return PngFile::Write(path, w, h, pixels, error);
}

}  // namespace engine
