/*
 * Draws camera passes with OpenGL 3.3 and keeps GPU copies of meshes, textures and render targets.
 * Create links the programs; after that a frame runs BeginFrame, a DrawPass per camera, then
 * EndFrame. DrawPass walks the items in the order given, picks a program for each, binds its
 * texture and draws an uploaded mesh or particle billboards built on the CPU. Impl holds the
 * caches, which are filled on demand, refreshed when a version or size changes and thinned by
 * Evict. The functions at the end read the screen back and move pictures between files and CPU
 * pixels.
 */
#include "platform/render/gl/gl_backend.h"

#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

namespace {

// The values index Impl::programs and Create links them all, so Count stays last and a new entry
// needs its defines in ProgramDefines.
enum class Program : int { Color, Texture, Lit, SpriteOpaque, Sprite, UiGrey, Particles, Count };

// Both limits must equal the array lengths written as 4 in FragmentSource, whose loops run up to
// the counts DrawPass sends.
constexpr int MaxDirLights = 4;
constexpr int MaxPointLights = 4;
// GPU copies not drawn for this many frames are freed.
constexpr std::uint64_t EvictAfterFrames = 300;

const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMat * aNormal;
  vUV = aUV * uST.xy + uST.zw;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Compiled once per Program with different defines in front, and so has no #version of its own.
// Lit surfaces start at 0.42 ambient light and are capped at 1.6; a point light fades with the
// square of the remaining range, so at half its range it gives 0.25. With no lights, or a mesh
// without normals, the colour stays unlit. Particles without a texture become soft round dots, as
// alpha falls to 0 between 0.55 and 1.0 of the quad's radius.
const char* FragmentSource = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uHasNormals;
uniform int uDirCount;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
out vec4 fragColor;
void main() {
  vec4 c = uColor * vColor;
#if defined(TEXTURED)
  c *= texture(uTex, vUV);
#endif
#if defined(PARTICLES)
  if (uHasTex != 0) c *= texture(uTex, vUV);
  else c.a *= 1.0 - smoothstep(0.55, 1.0, length(vUV * 2.0 - 1.0));
#endif
#if defined(LIT)
  if (uHasNormals != 0 && (uDirCount + uPointCount) > 0) {
    vec3 n = normalize(vNormal);
    vec3 light = vec3(0.42);
    for (int i = 0; i < uDirCount; ++i) light += uDirColor[i] * max(dot(n, -uDirDir[i]), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 d = uPointPos[i] - vWorld;
      float dist = length(d);
      float fall = clamp(1.0 - dist / max(uPointRange[i], 0.0001), 0.0, 1.0);
      light += uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * fall * fall;
    }
    c.rgb *= min(light, vec3(1.6));
  }
#endif
#if defined(GREY)
  c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
#endif
#if defined(CUTOUT)
  if (c.a < 0.5) discard;
#endif
  fragColor = c;
}
)";

const char* ProgramDefines(Program p) {
  switch (p) {
  case Program::Color: return "";
  case Program::Texture: return "#define TEXTURED\n";
  case Program::Lit: return "#define TEXTURED\n#define LIT\n";
  case Program::SpriteOpaque: return "#define TEXTURED\n#define CUTOUT\n";
  case Program::Sprite: return "#define TEXTURED\n";
  case Program::UiGrey: return "#define TEXTURED\n#define GREY\n";
  case Program::Particles: return "#define PARTICLES\n";
  case Program::Count: break;
  }
  return "";
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// Exact names win; the substring tests after them are a fallback whose order decides mixed names.
// A shader called "Custom/Grey Sprite" is UiGrey because Grey is tested before Sprite, and
// "Custom/LitTexture" is Lit. The tests are case-sensitive, so "Unlit" alone does not contain
// "Lit". A name that fits nothing, or a material without a shader, draws in plain colour.
Program ProgramFor(const Material& material) {
  const Shader* shader = material.GetShader();
  if (!shader) return Program::Color;
  const std::string_view name = shader->Name();
  if (name == "Unlit/Color") return Program::Color;
  if (name == "Unlit/Texture") return Program::Texture;
  if (name == "Lit/Simple") return Program::Lit;
  if (name == "Unlit/Sprite/Opaque") return Program::SpriteOpaque;
  if (name == "Unlit/Sprite/Transparent" || name == "UI/Default") return Program::Sprite;
  if (name == "UI/Default-Grey") return Program::UiGrey;
  if (name == "Particles/Simple") return Program::Particles;
  if (Contains(name, "Particle")) return Program::Particles;
  if (Contains(name, "Grey") || Contains(name, "Gray")) return Program::UiGrey;
  if (Contains(name, "Sprite") || Contains(name, "UI")) return Program::Sprite;
  if (Contains(name, "Lit") && !Contains(name, "Unlit")) return Program::Lit;
  if (Contains(name, "Texture")) return Program::Texture;
  return Program::Color;
}

// Returns 0 on failure, after logging the driver's message; GL does not hand out 0 as a shader
// name, so callers can test for it.
GLuint Compile(GLenum kind, const std::string& source) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    Log::Error(std::string("GL shader does not compile: ") + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A location stays -1 when the linked program does not use that uniform. GL ignores writes to -1,
// so DrawPass can set the common uniforms without asking which program is active.
struct ProgramInfo {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMat = -1, st = -1, color = -1, tex = -1, hasTex = -1,
        hasNormals = -1;
  GLint dirCount = -1, dirDir = -1, dirColor = -1, pointCount = -1, pointPos = -1, pointColor = -1,
        pointRange = -1;
};

bool Link(Program kind, ProgramInfo& out) {
  // #version has to come before anything else in a GLSL source, so the defines go between it and
  // the shared text.
  const std::string fragment = std::string("#version 330 core\n") + ProgramDefines(kind) + FragmentSource;
  GLuint vs = Compile(GL_VERTEX_SHADER, VertexSource);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(p, sizeof info, nullptr, info);
    Log::Error(std::string("GL program does not link: ") + info);
    glDeleteProgram(p);
    return false;
  }
  out.id = p;
  out.model = glGetUniformLocation(p, "uModel");
  out.viewProj = glGetUniformLocation(p, "uViewProj");
  out.normalMat = glGetUniformLocation(p, "uNormalMat");
  out.st = glGetUniformLocation(p, "uST");
  out.color = glGetUniformLocation(p, "uColor");
  out.tex = glGetUniformLocation(p, "uTex");
  out.hasTex = glGetUniformLocation(p, "uHasTex");
  out.hasNormals = glGetUniformLocation(p, "uHasNormals");
  out.dirCount = glGetUniformLocation(p, "uDirCount");
  out.dirDir = glGetUniformLocation(p, "uDirDir");
  out.dirColor = glGetUniformLocation(p, "uDirColor");
  out.pointCount = glGetUniformLocation(p, "uPointCount");
  out.pointPos = glGetUniformLocation(p, "uPointPos");
  out.pointColor = glGetUniformLocation(p, "uPointColor");
  out.pointRange = glGetUniformLocation(p, "uPointRange");
  return true;
}

// The GPU copies are keyed on the meshes' and textures' ids (never reused), so one made at the
// address of a freed one is never taken for it; the version tells when a copy is out of date.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::uint64_t version = 0;
  std::vector<std::pair<std::size_t, GLsizei>> subMeshes; // byte offset, index count
  bool hasNormals = false;
  std::uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
  int width = 0, height = 0;
  // The sampling state last set on the GL texture, so Bind changes it only when the texture's own
  // settings differ.
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Repeat;
  std::uint64_t lastUsed = 0;
};

struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, depthBits = 0;
  std::uint64_t lastUsed = 0;
};

// Tightly packed at 36 bytes: uv starts at byte 12 and color at byte 20, the offsets
// EnsureBillboards gives to GL.
struct BillboardVertex {
  float pos[3];
  float uv[2];
  float color[4];
};

// Works on whatever texture is bound to GL_TEXTURE_2D. The mipmap filters are used only when mips
// exist, because a texture lacking its levels is incomplete under them and does not sample
// properly. Magnification has no mipmap modes, so Trilinear counts as linear there.
void ApplySampling(FilterMode filter, WrapMode wrap, bool mips) {
  const GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mips)
    min = filter == FilterMode::Point       ? GL_NEAREST_MIPMAP_NEAREST
          : filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                            : GL_LINEAR_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint w = wrap == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

} // namespace

struct GlRenderBackend::Impl {
  std::array<ProgramInfo, std::size_t(Program::Count)> programs{};
  std::unordered_map<std::uint64_t, GpuMesh> meshes;      // by Mesh::Id
  std::unordered_map<std::uint64_t, GpuTexture> textures; // by Texture::Id
  std::unordered_map<std::uint64_t, GpuTarget> targets;   // by Texture::Id of the render texture
  GLuint white = 0;
  GLuint billboardVao = 0, billboardVbo = 0, billboardEbo = 0;
  std::size_t billboardCapacity = 0; // particles the buffers hold
  std::vector<BillboardVertex> billboardScratch;
  std::uint64_t frame = 0;
  int screenWidth = 0, screenHeight = 0;
  GLuint currentProgram = 0;
  // Points at the owning backend's stats_, set in its constructor; BeginFrame resets the counters
  // in place, so the pointer stays good.
  Stats* stats = nullptr;

  // Runs GL calls, so the context must still be current when the backend is destroyed.
  ~Impl() {
    for (auto& p : programs)
      if (p.id) glDeleteProgram(p.id);
    for (auto& [k, m] : meshes) Free(m);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : targets) Free(t);
    if (white) glDeleteTextures(1, &white);
    if (billboardVao) glDeleteVertexArrays(1, &billboardVao);
    if (billboardVbo) glDeleteBuffers(1, &billboardVbo);
    if (billboardEbo) glDeleteBuffers(1, &billboardEbo);
  }

  static void Free(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  static void Free(GpuTarget& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  }

  // Called from BeginFrame before any drawing, so no entry is freed while a pass uses it. A mesh
  // last drawn in frame 10 becomes old at frame 311 and goes at the next check, frame 360.
  void Evict() {
    auto old = [this](std::uint64_t used) { return frame > used + EvictAfterFrames; };
    for (auto it = meshes.begin(); it != meshes.end();)
      if (old(it->second.lastUsed)) {
        Free(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    for (auto it = textures.begin(); it != textures.end();)
      if (old(it->second.lastUsed)) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    for (auto it = targets.begin(); it != targets.end();)
      if (old(it->second.lastUsed)) {
        Free(it->second);
        it = targets.erase(it);
      } else {
        ++it;
      }
  }

  // Returns the GPU copy, sending the mesh only when it is new or its version has changed. The
  // whole buffer is rebuilt then, not just the changed channel. The pointer leads into the map,
  // whose elements stay put when others are added, and holds until Evict erases the entry.
  const GpuMesh* Upload(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.Id()];
    g.lastUsed = frame;
    if (g.vao && g.version == mesh.Version()) return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    g.version = mesh.Version();
    ++stats->meshUploads;
    const std::size_t n = std::size_t(mesh.VertexCount());
    // A channel counts only when it has one entry per vertex; otherwise its attribute is switched
    // off, and DrawPass supplies constants for missing colours and UVs.
    const bool normals = mesh.Normals().size() == n && n > 0;
    const bool uvs = mesh.UVs().size() == n && n > 0;
    const bool colors = mesh.Colors().size() == n && n > 0;
    // Channels laid out one after another: positions, normals, UVs, colours.
    const std::size_t posBytes = n * 12, nrmBytes = normals ? n * 12 : 0, uvBytes = uvs ? n * 8 : 0,
                      colBytes = colors ? n * 16 : 0;
    // The vertex array records the attribute pointers and the index buffer, so it has to be bound
    // before both. Four vertices with UVs but no normals take 48 bytes of positions and then 32 of
    // UVs, with aUV starting at byte 48.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(posBytes + nrmBytes + uvBytes + colBytes), nullptr,
                 GL_STATIC_DRAW);
    std::size_t at = 0;
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(posBytes), mesh.Vertices().data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<void*>(at));
    at += posBytes;
    if (normals) {
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(nrmBytes), mesh.Normals().data());
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<void*>(at));
      at += nrmBytes;
    } else {
      // The vertex array outlives an upload, so a channel the mesh has since lost must be switched
      // off explicitly.
      glDisableVertexAttribArray(1);
    }
    if (uvs) {
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(uvBytes), mesh.UVs().data());
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<void*>(at));
      at += uvBytes;
    } else {
      glDisableVertexAttribArray(2);
    }
    if (colors) {
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(colBytes), mesh.Colors().data());
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(at));
    } else {
      glDisableVertexAttribArray(3);
    }
    g.hasNormals = normals;
    g.subMeshes.clear();
    std::size_t indices = 0;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) indices += mesh.Triangles(s).size();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices * 4), nullptr, GL_STATIC_DRAW);
    std::size_t offset = 0;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
      const auto tri = mesh.Triangles(s);
      if (!tri.empty())
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(tri.size() * 4), tri.data());
      // Empty sub-meshes get an entry too, so that positions here match the mesh's sub-mesh
      // numbers. Sub-meshes of 6 and 3 indices give (0, 6) and (24, 3).
      g.subMeshes.emplace_back(offset, GLsizei(tri.size()));
      offset += tri.size() * 4;
    }
    glBindVertexArray(0);
    return &g;
  }

  // The attachments are built for one size and depth format, so a change in either frees the old
  // target and builds a new one.
  GpuTarget* Target(const RenderTexture& rt) {
    GpuTarget& t = targets[rt.Id()];
    t.lastUsed = frame;
    if (t.fbo && t.width == rt.Width() && t.height == rt.Height() && t.depthBits == rt.DepthBits()) return &t;
    if (t.fbo) Free(t);
    t = GpuTarget{};
    t.lastUsed = frame;
    t.width = rt.Width();
    t.height = rt.Height();
    t.depthBits = rt.DepthBits();
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(rt.Filter(), rt.Wrap(), false);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // Zero depth bits means no depth buffer at all; 16 picks the 16-bit format and any other
    // positive value the 24-bit one.
    if (t.depthBits > 0) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, t.depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                            t.width, t.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("Render texture \"" + rt.Name() + "\" cannot be drawn into on this GPU");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return &t;
  }

  // The GL texture to sample for a texture (white when there is none).
  GLuint Bind(const Texture* texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return white;
    if (const auto* rt = dynamic_cast<const RenderTexture*>(texture)) return Target(*rt)->color;
    const auto* t2 = dynamic_cast<const Texture2D*>(texture);
    if (!t2 || t2->IsEmpty()) return white;
    GpuTexture& g = textures[texture->Id()];
    g.lastUsed = frame;
    const bool stale = !g.id || t2->UploadPending() || g.version != t2->Version() || g.width != t2->Width() ||
                       g.height != t2->Height();
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (stale) {
      ++stats->textureUploads;
      const int w = t2->Width(), h = t2->Height();
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // CPU rows run top first, GL's bottom first.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      // With h = 4, CPU row 0 goes to GL row 3 and row 3 to row 0, so v = 1 is the picture's top
      // edge.
      const auto pixels = t2->Pixels32();
      for (int y = 0; y < h; ++y)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h - 1 - y, w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels.data() + std::size_t(y) * std::size_t(w));
      // Mip levels derive from level 0, so this waits until every row is in.
      if (t2->MipChain()) glGenerateMipmap(GL_TEXTURE_2D);
      g.version = t2->Version();
      g.width = w;
      g.height = h;
      g.filter = FilterMode(255); // force the sampling state below
      // The stage hands textures as const; the upload mark is the backend's to clear.
      const_cast<Texture2D*>(t2)->MarkUploaded();
    }
    if (g.filter != t2->Filter() || g.wrap != t2->Wrap()) {
      ApplySampling(t2->Filter(), t2->Wrap(), t2->MipChain());
      g.filter = t2->Filter();
      g.wrap = t2->Wrap();
    }
    return g.id;
  }

  // Makes room for one quad per particle, four vertices and six indices. The buffers only grow,
  // doubling from 256: 600 particles give room for 1024. The index pattern is the same for every
  // quad and is written when the buffers grow; only the vertices change per draw.
  void EnsureBillboards(std::size_t particles) {
    if (!billboardVao) {
      glGenVertexArrays(1, &billboardVao);
      glGenBuffers(1, &billboardVbo);
      glGenBuffers(1, &billboardEbo);
      glBindVertexArray(billboardVao);
      glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), reinterpret_cast<void*>(0));
      glDisableVertexAttribArray(1);
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), reinterpret_cast<void*>(12));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), reinterpret_cast<void*>(20));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, billboardEbo);
      glBindVertexArray(0);
    }
    if (particles <= billboardCapacity) return;
    std::size_t capacity = std::max<std::size_t>(256, billboardCapacity);
    while (capacity < particles) capacity *= 2;
    std::vector<std::uint32_t> indices(capacity * 6);
    for (std::size_t i = 0; i < capacity; ++i) {
      const auto b = std::uint32_t(i * 4);
      const std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::memcpy(&indices[i * 6], quad, sizeof quad);
    }
    // The index buffer binding belongs to the bound vertex array, so this one comes first.
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, billboardEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * 4 * sizeof(BillboardVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBindVertexArray(0);
    billboardCapacity = capacity;
  }

  // Skips glUseProgram when the program is already in use. That holds only while nothing else
  // changes it, which is why BeginFrame forgets the last one.
  const ProgramInfo& Use(Program kind) {
    const ProgramInfo& p = programs[std::size_t(kind)];
    if (currentProgram != p.id) {
      glUseProgram(p.id);
      currentProgram = p.id;
    }
    return p;
  }
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }

GlRenderBackend::~GlRenderBackend() = default;

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create() {
  std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
  for (int i = 0; i < int(Program::Count); ++i)
    if (!Link(Program(i), b->impl_->programs[std::size_t(i)])) return nullptr;
  // A single white texel stands in for a missing texture: multiplying by it leaves the colour as
  // it is.
  glGenTextures(1, &b->impl_->white);
  glBindTexture(GL_TEXTURE_2D, b->impl_->white);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  ApplySampling(FilterMode::Point, WrapMode::Clamp, false);
  return b;
}

void GlRenderBackend::BeginFrame(const FrameInfo& frame) {
  Impl& s = *impl_;
  ++s.frame;
  const int cachedMeshes = int(s.meshes.size()), cachedTextures = int(s.textures.size());
  stats_ = Stats{};
  stats_.cachedMeshes = cachedMeshes;
  stats_.cachedTextures = cachedTextures;
  if (s.frame % 60 == 0) s.Evict();
  s.screenWidth = frame.screenWidth;
  s.screenHeight = frame.screenHeight;
  // Other code may have changed the program since the last frame; 0 makes the first Use set it
  // again.
  s.currentProgram = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Front faces wind clockwise as the viewer sees them; back faces are skipped (half the
  // rasterising for closed solids).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Alpha uses GL_ONE as its source factor: drawing 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 =
  // 1, where GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Every item needs a material, which is read without a test; its mesh, particles and texture may
// each be null.
void GlRenderBackend::DrawPass(const CameraPass& pass) {
  Impl& s = *impl_;
  ++stats_.passes;
  int targetW = s.screenWidth, targetH = s.screenHeight;
  if (pass.target) {
    GpuTarget* t = s.Target(*pass.target);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    targetW = t->width;
    targetH = t->height;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The pixel rectangle, kept inside the target.
  const int x0 = std::clamp(int(std::floor(pass.pixelRect.x)), 0, targetW);
  // Rounded outwards, so a partly covered pixel is included: an x of 10.4 with width 20.2 covers
  // pixels from 10 up to 31.
  const int y0 = std::clamp(int(std::floor(pass.pixelRect.y)), 0, targetH);
  const int x1 = std::clamp(int(std::ceil(pass.pixelRect.x + pass.pixelRect.width)), 0, targetW);
  const int y1 = std::clamp(int(std::ceil(pass.pixelRect.y + pass.pixelRect.height)), 0, targetH);
  if (x1 <= x0 || y1 <= y0) return;
  glViewport(x0, y0, x1 - x0, y1 - y0);
  // glClear ignores the viewport but obeys the scissor box, which confines the clearing to this
  // camera's rectangle.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  // glClear obeys the write masks as well, so depth writes must be on before it.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (pass.clear == CameraClear::SolidColor) {
    glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (pass.clear == CameraClear::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  const Matrix4x4 viewProj = pass.projection * pass.view;
  // Lights, split by kind, for the lit programs.
  float dirDir[MaxDirLights * 3] = {}, dirColor[MaxDirLights * 3] = {};
  float pointPos[MaxPointLights * 3] = {}, pointColor[MaxPointLights * 3] = {},
                                  pointRange[MaxPointLights] = {};
  int dirCount = 0, pointCount = 0;
  // The first four lights of each kind in pass order are used; further ones and other kinds are
  // passed over. Intensity is folded into the colour here.
  for (const LightItem& l : pass.lights) {
    const float k = l.intensity;
    if (l.type == LightType::Directional && dirCount < MaxDirLights) {
      const Vector3 d = l.direction.Normalized();
      const float v[3] = {d.x, d.y, d.z}, c[3] = {l.color.r * k, l.color.g * k, l.color.b * k};
      std::memcpy(dirDir + dirCount * 3, v, sizeof v);
      std::memcpy(dirColor + dirCount * 3, c, sizeof c);
      ++dirCount;
    } else if (l.type == LightType::Point && pointCount < MaxPointLights) {
      const float p[3] = {l.position.x, l.position.y, l.position.z},
                  c[3] = {l.color.r * k, l.color.g * k, l.color.b * k};
      std::memcpy(pointPos + pointCount * 3, p, sizeof p);
      std::memcpy(pointColor + pointCount * 3, c, sizeof c);
      pointRange[pointCount] = l.range;
      ++pointCount;
    }
  }
  // Camera axes in world space, for billboards: the view matrix's first two rows.
  const Vector4 r0 = pass.view.GetRow(0), r1 = pass.view.GetRow(1);
  const Vector3 camRight(r0.x, r0.y, r0.z), camUp(r1.x, r1.y, r1.z);

  // These two mirror the GL state, so it changes only where neighbouring items differ. Both must
  // start in step with the calls around them.
  bool blending = false;
  bool frontFlipped = false;
  glDisable(GL_BLEND);
  for (const DrawItem& item : pass.items) {
    const Program kind = item.particles ? Program::Particles : ProgramFor(*item.material);
    const bool transparent = RenderQueue::IsTransparent(item.renderQueue);
    // Transparent items test depth but do not write it, so they cannot hide what is drawn after
    // them. Nothing is sorted here: pass.items must already be in drawing order.
    if (transparent != blending) {
      blending = transparent;
      if (blending) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    const ProgramInfo& p = s.Use(kind);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.Data());
    const Color c = item.material->GetColor();
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    const Vector2 scale = item.material->GetTextureScale("_MainTex"),
                  offset = item.material->MainTextureOffset();
    glUniform4f(p.st, scale.x, scale.y, offset.x, offset.y);
    // Bind may create or upload textures on the active unit, so unit 0 is chosen first.
    glActiveTexture(GL_TEXTURE0);
    const GLuint tex = s.Bind(item.mainTexture);
    // Needed even after Bind, which can return the white texture or a render texture's colour
    // without binding it.
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(p.tex, 0);
    glUniform1i(p.hasTex, tex != s.white ? 1 : 0);
    glUniform1i(p.dirCount, dirCount);
    glUniform1i(p.pointCount, pointCount);
    if (kind == Program::Lit) {
      glUniform3fv(p.dirDir, MaxDirLights, dirDir);
      glUniform3fv(p.dirColor, MaxDirLights, dirColor);
      glUniform3fv(p.pointPos, MaxPointLights, pointPos);
      glUniform3fv(p.pointColor, MaxPointLights, pointColor);
      glUniform1fv(p.pointRange, MaxPointLights, pointRange);
    }

    if (item.particles) {
      const auto particles = item.particles->Particles();
      if (particles.empty()) continue;
      s.EnsureBillboards(particles.size());
      auto& v = s.billboardScratch;
      v.resize(particles.size() * 4);
      // Corners are placed in world space along the camera's axes, so each quad faces the camera
      // whatever the object's rotation. Size is the full edge: 2 gives 1 unit to each side of the
      // centre. The object's scale moves the centres but does not enlarge the quads.
      for (std::size_t i = 0; i < particles.size(); ++i) {
        const Particle& q = particles[i];
        const Vector3 centre = item.localToWorld.MultiplyPoint3x4(q.position);
        const float h = q.size * 0.5f;
        const Vector3 rr = camRight * h, uu = camUp * h;
        const Vector3 corners[4] = {centre - rr - uu, centre - rr + uu, centre + rr + uu, centre + rr - uu};
        const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int k = 0; k < 4; ++k)
          v[i * 4 + std::size_t(k)] = {{corners[k].x, corners[k].y, corners[k].z},
                                       {uv[k][0], uv[k][1]},
                                       {q.color.r, q.color.g, q.color.b, q.color.a}};
      }
      // The corners already are in world space, so the model matrix must not move them again.
      const Matrix4x4 identity = Matrix4x4::Identity();
      glUniformMatrix4fv(p.model, 1, GL_FALSE, identity.Data());
      glBindVertexArray(s.billboardVao);
      glBindBuffer(GL_ARRAY_BUFFER, s.billboardVbo);
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(v.size() * sizeof(BillboardVertex)), v.data());
      glVertexAttrib3f(1, 0, 1, 0);
      glDrawElements(GL_TRIANGLES, GLsizei(particles.size() * 6), GL_UNSIGNED_INT, nullptr);
      ++stats_.draws;
      stats_.particles += int(particles.size());
      continue;
    }

    if (!item.mesh) continue;
    const GpuMesh* g = s.Upload(*item.mesh);
    if (item.subMesh < 0 || std::size_t(item.subMesh) >= g->subMeshes.size()) continue;
    const auto [byteOffset, count] = g->subMeshes[std::size_t(item.subMesh)];
    if (count == 0) continue;
    glUniformMatrix4fv(p.model, 1, GL_FALSE, item.localToWorld.Data());
    // A mirroring placement (negative scale) turns the winding round.
    const bool mirrored = item.localToWorld.Determinant() < 0.0f;
    // A scale of (-1, 1, 1) has determinant -1; without the switch such an object would show its
    // inside.
    if (mirrored != frontFlipped) {
      frontFlipped = mirrored;
      glFrontFace(mirrored ? GL_CCW : GL_CW);
    }
    if (kind == Program::Lit) {
      // The inverse transpose keeps normals square to the surface under uneven scale: stretching x
      // by 2 halves a normal's x, and the shader normalises the result.
      const Matrix4x4 nm = item.localToWorld.Inverse().Transpose();
      const float n3[9] = {nm.m[0][0], nm.m[0][1], nm.m[0][2], nm.m[1][0], nm.m[1][1],
                           nm.m[1][2], nm.m[2][0], nm.m[2][1], nm.m[2][2]};
      glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, n3);
      glUniform1i(p.hasNormals, g->hasNormals ? 1 : 0);
    }
    glBindVertexArray(g->vao);
    // Channels a mesh lacks read as these constants: white vertex colour, zero UV.
    if (item.mesh->Colors().size() != std::size_t(item.mesh->VertexCount())) glVertexAttrib4f(3, 1, 1, 1, 1);
    // These constants are context state, not part of the vertex array, so they are set again
    // before each draw that needs them.
    if (item.mesh->UVs().size() != std::size_t(item.mesh->VertexCount())) glVertexAttrib2f(2, 0, 0);
    // With an index buffer bound, the last argument is a byte offset into it, not an address.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(byteOffset));
    ++stats_.draws;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
  glDisable(GL_SCISSOR_TEST);
  if (pass.target) glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::EndFrame() {
  stats_.cachedMeshes = int(impl_->meshes.size());
  stats_.cachedTextures = int(impl_->textures.size());
}

// Returns the rows top first with alpha forced to 255. The size comes from BeginFrame, so before
// the first frame the result is empty. It reads the back buffer, whose contents are undefined
// after a buffer swap, so it has to run before that.
std::vector<Color32> GlRenderBackend::ReadScreen(int& width, int& height) const {
  width = impl_->screenWidth;
  height = impl_->screenHeight;
  std::vector<Color32> pixels;
  if (width <= 0 || height <= 0) return pixels;
  std::vector<Color32> bottomUp(std::size_t(width) * std::size_t(height));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  pixels.resize(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&pixels[std::size_t(y) * std::size_t(width)],
                &bottomUp[std::size_t(height - 1 - y) * std::size_t(width)],
                std::size_t(width) * sizeof(Color32));
  // Blending can leave other alpha values on the screen, which would show as holes in a saved
  // picture.
  for (Color32& c : pixels) c.a = 255;
  return pixels;
}

bool GlRenderBackend::CaptureScreen(const std::filesystem::path& file) const {
  int w = 0, h = 0;
  const auto pixels = ReadScreen(w, h);
  if (pixels.empty()) {
    Log::Error("Screenshot " + file.string() + ": nothing has been drawn");
    return false;
  }
  return SavePng(file, pixels.data(), w, h);
}

bool SavePng(const std::filesystem::path& file, const Color32* pixels, int width, int height) {
  static_assert(sizeof(Color32) == 4);
  // The surface borrows the caller's pixels without copying, and freeing it leaves them alone. The
  // cast is for SDL's signature, as saving just reads them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(pixels), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error("Screenshot " + file.string() + ": " + SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
  if (!ok) Log::Error("Screenshot " + file.string() + " cannot be written: " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

// Returns null when the file cannot be read or converted, or gives an empty texture. The name is
// moved only at the end because the error messages use it.
std::shared_ptr<Texture2D> LoadPicture(const std::filesystem::path& file, std::string name) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) {
    Log::Error("Picture \"" + name + "\" cannot be read: " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Error("Picture \"" + name + "\" cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(rgba->w, rgba->h);
  if (texture->IsEmpty()) {
    SDL_FreeSurface(rgba);
    return nullptr;
  }
  std::vector<Color32> pixels(std::size_t(rgba->w) * std::size_t(rgba->h));
  SDL_LockSurface(rgba);
  // A surface row may be padded beyond width * 4 bytes, so rows are copied one at a time by pitch.
  // SDL stores the top row first, the order Bind expects.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&pixels[std::size_t(y) * std::size_t(rgba->w)],
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, std::size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  texture->SetPixels32(pixels);
  texture->SetName(std::move(name));
  texture->Apply();
  return texture;
}

} // namespace Engine
