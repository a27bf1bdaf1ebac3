// The renderer's shader sources (bodies without the #version line, which depends on
// the context: GLSL 3.30 core or GLSL ES 3.00).
#pragma once

namespace hb::gl::shaders {

// Ambient light, directional lights (exact per vertex on flat faces) and the lights a
// draw has no pixel slot for are lit per vertex (vLight): VERTEX_LIGHT_COUNT (0..4) of
// the types VERTEX_LIGHT_TYPE_0..3 (0 spot, 1 directional, 2 point), known when the
// variant is compiled; LIGHT_COUNT spot and point lights (the torch first) per pixel.
// The fog's share is found per vertex too (vFog): a software rasteriser would otherwise
// pay a square root and an exponential per pixel. With CONSTANTS_PER_VERTEX the draw's
// constants that the fragment shader reads (colour, emission, pixel lights, fog colour,
// camera) are handed on as flat outputs (p…). LIGHTMAPPED: a baked lightmap stands in
// for the ambient light (sampled at the second texture coordinates, vUv2);
// NORMAL_MAPPED: the surface's tangent goes on (vTangent) for the normal map; SHADOWED:
// the first pixel light casts a shadow, looked up where vShadow falls in its map.
inline const char* const kMeshVertex = R"(
#ifndef VERTEX_LIGHT_COUNT
#define VERTEX_LIGHT_COUNT 0
#endif
#ifndef FOG_MODE
#define FOG_MODE 0
#endif
#ifndef LIGHT_COUNT
#define LIGHT_COUNT 0
#endif
#ifndef CONSTANTS_PER_VERTEX
#define CONSTANTS_PER_VERTEX 0
#endif
#ifndef LIGHTMAPPED
#define LIGHTMAPPED 0
#endif
#ifndef NORMAL_MAPPED
#define NORMAL_MAPPED 0
#endif
#ifndef SHADOWED
#define SHADOWED 0
#endif
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec2 aUv2;
layout(location = 8) in vec4 aTangent;
uniform mat4 uViewProj;
uniform vec3 uAmbient;
uniform vec4 uVertexLightPos[4];    // xyz (w unused)
uniform vec4 uVertexLightColor[4];  // rgb, w: range
uniform vec4 uVertexLightDir[4];    // xyz, w: cosine of half the spot angle
uniform vec4 uFog;                  // mode (as FOG_MODE), start, end, density
uniform vec3 uCameraPos;
uniform vec4 uTexST;                // the main texture's scale (xy) and offset (zw)
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;           // where the main texture is sampled: scaled, offset, rows from the top
out vec3 vLight;
out float vFog;         // how much of the surface's own colour is left through the fog
#if LIGHTMAPPED
uniform vec4 uLightmapST;           // the lightmap's scale (xy) and offset (zw) in its atlas
out vec2 vUv2;
#endif
#if NORMAL_MAPPED
out vec4 vTangent;
#endif
#if SHADOWED
uniform mat4 uShadowMatrix;         // world → the shadow map's 0..1 coordinates and depth
out vec4 vShadow;
#endif
#if CONSTANTS_PER_VERTEX
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uFogColor;
flat out vec4 pColor;
flat out vec3 pEmission;
flat out vec4 pFogColor;
flat out vec3 pCameraPos;
#if LIGHT_COUNT > 0
uniform vec4 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec4 uLightDir[4];
flat out vec4 pLightPos[LIGHT_COUNT];
flat out vec4 pLightColor[LIGHT_COUNT];
flat out vec4 pLightDir[LIGHT_COUNT];
#endif
#endif
invariant gl_Position;  // an object drawn twice (its highlight over it) meets itself exactly
// Vertex light i of a type known when the variant is compiled (the other branches fold away).
vec3 vertexLight(int i, int type, vec3 n, vec3 w) {
    vec3 L = -uVertexLightDir[i].xyz;
    float att = 1.0;
    if (type != 1) {
        vec3 d = uVertexLightPos[i].xyz - w;
        float dist = length(d);
        L = d / max(dist, 1e-4);
        float r = dist / max(uVertexLightColor[i].w, 1e-4);
        att = clamp(1.0 - r * r, 0.0, 1.0);
        att *= att;
        if (type == 0) {
            float e = uVertexLightDir[i].w;
            att *= smoothstep(e, mix(e, 1.0, 0.25), dot(-L, uVertexLightDir[i].xyz));
        }
    }
    return uVertexLightColor[i].rgb * max(dot(n, L), 0.0) * att;
}
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(m) * aNormal;
    vec2 uv = aUv * uTexST.xy + uTexST.zw;
    vUv = vec2(uv.x, 1.0 - uv.y);
    vec3 n = normalize(vNormal);
#if LIGHTMAPPED
    vec2 uv2 = aUv2 * uLightmapST.xy + uLightmapST.zw;
    vUv2 = vec2(uv2.x, 1.0 - uv2.y);
    vec3 sum = vec3(0.0);
#else
    vec3 sum = uAmbient;
#endif
#if NORMAL_MAPPED
    vTangent = vec4(mat3(m) * aTangent.xyz, aTangent.w);
#endif
#if SHADOWED
    // Looked up a little off the surface, along its normal: a surface the light grazes
    // stays out of its own shadow (no stripes of acne).
    vShadow = uShadowMatrix * vec4(w.xyz + n * 0.05, 1.0);
#endif
#if VERTEX_LIGHT_COUNT > 0
    sum += vertexLight(0, VERTEX_LIGHT_TYPE_0, n, w.xyz);
#endif
#if VERTEX_LIGHT_COUNT > 1
    sum += vertexLight(1, VERTEX_LIGHT_TYPE_1, n, w.xyz);
#endif
#if VERTEX_LIGHT_COUNT > 2
    sum += vertexLight(2, VERTEX_LIGHT_TYPE_2, n, w.xyz);
#endif
#if VERTEX_LIGHT_COUNT > 3
    sum += vertexLight(3, VERTEX_LIGHT_TYPE_3, n, w.xyz);
#endif
    vLight = sum;
#if FOG_MODE == 0
    vFog = 1.0;
#else
    float d = length(w.xyz - uCameraPos);
#if FOG_MODE == 1
    vFog = clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
    vFog = clamp(exp(-uFog.w * d), 0.0, 1.0);
#else
    float e = uFog.w * d;
    vFog = clamp(exp(-e * e), 0.0, 1.0);
#endif
#endif
#if CONSTANTS_PER_VERTEX
    pColor = uColor;
    pEmission = uEmission;
    pFogColor = uFogColor;
    pCameraPos = uCameraPos;
#if LIGHT_COUNT > 0
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        pLightPos[i] = uLightPos[i];
        pLightColor[i] = uLightColor[i];
        pLightDir[i] = uLightDir[i];
    }
#endif
#endif
    gl_Position = uViewProj * w;
}
)";

// What every mesh fragment shader may use, custom ones included. Each program is
// compiled per variant, so a pixel pays only for what its draw needs: LIGHT_COUNT
// (0..4) pixel lights of the types LIGHT_TYPE_0..3 (0 spot, 2 point), FOG_MODE
// (0 none, 1 linear, 2 exponential, 3 exponential squared) and TEXTURED (0 or 1).
// lighting(n) is the light reaching the surface: the vertex part plus the pixel lights.
// The draw's constants go by their uniform names either way: with CONSTANTS_PER_VERTEX
// they arrive as the vertex shader's flat outputs (a software rasteriser loads a uniform
// in a fragment shader lane by lane, for every pixel; a flat input is one copy per
// triangle), otherwise as uniforms. LIGHTMAPPED adds the lightmap's light to
// lighting(n); NORMAL_MAPPED bends surfaceNormal() by the material's "_BumpMap" (tangent
// space, +Y up the picture); SHADOWED shades the first pixel light by its shadow map
// (SHADOW_SOFT: with a soft edge).
inline const char* const kMeshCommon = R"(
#ifndef LIGHT_COUNT
#define LIGHT_COUNT 0
#endif
#ifndef FOG_MODE
#define FOG_MODE 0
#endif
#ifndef TEXTURED
#define TEXTURED 0
#endif
#ifndef CONSTANTS_PER_VERTEX
#define CONSTANTS_PER_VERTEX 0
#endif
#ifndef LIGHTMAPPED
#define LIGHTMAPPED 0
#endif
#ifndef NORMAL_MAPPED
#define NORMAL_MAPPED 0
#endif
#ifndef SHADOWED
#define SHADOWED 0
#endif
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vLight;
in float vFog;
uniform sampler2D uTex;
uniform float uTime;
#if LIGHTMAPPED
in vec2 vUv2;
uniform sampler2D uLightmap;
#endif
#if NORMAL_MAPPED
in vec4 vTangent;
uniform sampler2D uBumpMap;
#endif
#if SHADOWED
in vec4 vShadow;
uniform highp sampler2DShadow uShadowMap;
#endif
#if CONSTANTS_PER_VERTEX
flat in vec4 pColor;
flat in vec3 pEmission;
flat in vec4 pFogColor;
flat in vec3 pCameraPos;
#define uColor pColor
#define uEmission pEmission
#define uFogColor pFogColor
#define uCameraPos pCameraPos
#if LIGHT_COUNT > 0
flat in vec4 pLightPos[LIGHT_COUNT];
flat in vec4 pLightColor[LIGHT_COUNT];
flat in vec4 pLightDir[LIGHT_COUNT];
#define uLightPos pLightPos
#define uLightColor pLightColor
#define uLightDir pLightDir
#endif
#else
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uLightPos[4];    // xyz, w: 1 / the spot's smoothing width
uniform vec4 uLightColor[4];  // rgb, w: 1 / range²
uniform vec4 uLightDir[4];    // xyz, w: cosine of half the spot angle
uniform vec4 uFogColor;
uniform vec3 uCameraPos;
#endif
out vec4 fragColor;
vec4 baseColor() {
#if TEXTURED
    return uColor * texture(uTex, vUv);
#else
    return uColor;
#endif
}
// Back faces are culled: every surface drawn faces the camera.
vec3 surfaceNormal() {
#if NORMAL_MAPPED
    vec3 n = normalize(vNormal);
    vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
    vec3 b = cross(n, t) * vTangent.w;
    vec3 m = texture(uBumpMap, vUv).xyz * 2.0 - 1.0;
    return normalize(t * m.x + b * m.y + n * m.z);
#else
    return normalize(vNormal);
#endif
}
#if SHADOWED
// How much of the first pixel light reaches this point: 1 lit, 0 in its shadow. One
// comparison (filtered over four texels); SHADOW_SOFT moves it by up to a texel and a
// half in a 2×2 pattern of pixels, so that neighbouring pixels together filter sixteen
// texels: a soft edge for the price of one lookup.
float shadowed() {
    vec3 p = vShadow.xyz / vShadow.w;
#if SHADOW_SOFT
    p.xy += (fract(gl_FragCoord.xy * 0.5) - 0.25) * (6.0 / SHADOW_SIZE);
#endif
    return texture(uShadowMap, p);
}
#endif
#if LIGHT_COUNT > 0
vec3 lightFrom(int i, int type, vec3 n) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float d2 = dot(d, d);
    vec3 L = d * inversesqrt(max(d2, 1e-8));
    float att = clamp(1.0 - d2 * uLightColor[i].w, 0.0, 1.0);
    att *= att;
    if (type == 0) {
        float t = clamp((dot(-L, uLightDir[i].xyz) - uLightDir[i].w) * uLightPos[i].w, 0.0, 1.0);
        att *= t * t * (3.0 - 2.0 * t);
    }
    return uLightColor[i].rgb * max(dot(n, L), 0.0) * att;
}
#endif
vec3 lighting(vec3 n) {
    vec3 sum = vLight;
#if LIGHTMAPPED
    sum += texture(uLightmap, vUv2).rgb;
#endif
#if LIGHT_COUNT > 0 && SHADOWED
    sum += lightFrom(0, LIGHT_TYPE_0, n) * shadowed();
#elif LIGHT_COUNT > 0
    sum += lightFrom(0, LIGHT_TYPE_0, n);
#endif
#if LIGHT_COUNT > 1
    sum += lightFrom(1, LIGHT_TYPE_1, n);
#endif
#if LIGHT_COUNT > 2
    sum += lightFrom(2, LIGHT_TYPE_2, n);
#endif
#if LIGHT_COUNT > 3
    sum += lightFrom(3, LIGHT_TYPE_3, n);
#endif
    return sum;
}
vec3 fogged(vec3 c) {
#if FOG_MODE == 0
    return c;
#else
    return mix(uFogColor.rgb, c, vFog);
#endif
}
)";

inline const char* const kLitMain = R"(
void main() {
    vec4 b = baseColor();
    fragColor = vec4(fogged(b.rgb * lighting(surfaceNormal()) + uEmission), b.a);
}
)";

inline const char* const kUnlitMain = R"(
void main() {
    vec4 b = baseColor();
    fragColor = vec4(fogged(b.rgb + uEmission), b.a);
}
)";

// Drawn over the object: brighter at the rim, added to what is there.
inline const char* const kHighlightMain = R"(
void main() {
    vec3 n = surfaceNormal();
    float rim = 1.0 - abs(dot(n, normalize(uCameraPos - vWorld)));
    vec4 b = baseColor();
    fragColor = vec4(b.rgb * (0.25 + rim * rim) * b.a + uEmission, 1.0);
}
)";

inline const char* const kPlaceholderMain = R"(
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// The shadow map: depth only, from the light's view.
inline const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0)); }
)";

inline const char* const kShadowFragment = R"(
void main() {}
)";

inline const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aCenter;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aPos.xy;
    vColor = aColor;
    vec3 w = aCenter.xyz + (uCamRight * aPos.x + uCamUp * aPos.y) * aCenter.w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float a = smoothstep(0.5, 0.2, length(vCorner)) * vColor.a;
    fragColor = vec4(vColor.rgb, a);
}
)";

// A triangle that covers the screen, with 0..1 coordinates.
inline const char* const kPassVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Two triangles over the screen with 0..1 coordinates: a software rasteriser copies such
// a rectangle with a plain texture lookup on its fast path (a single triangle it does not).
inline const char* const kCopyVertex = R"(
out vec2 vUv;
void main() {
    int i = gl_VertexID;  // corners (0,0) (1,0) (1,1), then (0,0) (1,1) (0,1)
    vec2 p = vec2(float(i == 1 || i == 2 || i == 4), float(i == 2 || i == 4 || i == 5));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* const kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

inline const char* const kPassCommon = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uTime;
uniform vec4 uParams;
uniform vec2 uScreen;
out vec4 fragColor;
)";

// The material's colour (and texture) over the image by its alpha: fades.
inline const char* const kFadeMain = R"(
void main() {
    vec4 s = texture(uScene, vUv);
    vec4 m = uColor * texture(uTex, vUv);
    fragColor = vec4(mix(s.rgb, m.rgb, clamp(m.a, 0.0, 1.0)), 1.0);
}
)";

// uParams: distortion, chromatic shift, scan lines, speed.
inline const char* const kDistortMain = R"(
void main() {
    float t = uTime * uParams.w;
    float band = sin(vUv.y * 38.0 + t * 6.0) * sin(vUv.y * 7.0 - t * 2.3);
    band *= step(0.55, fract(sin(floor(vUv.y * 24.0 + t * 3.0) * 12.9898) * 43758.5453));
    vec2 uv = vec2(vUv.x + band * 0.03 * uParams.x, vUv.y);
    float r = texture(uScene, uv + vec2(uParams.y, 0.0)).r;
    float g = texture(uScene, uv).g;
    float b = texture(uScene, uv - vec2(uParams.y, 0.0)).b;
    float scan = 1.0 - uParams.z * 0.5 * (1.0 + sin(vUv.y * uScreen.y * 3.14159));
    fragColor = vec4(vec3(r, g, b) * scan, 1.0);
}
)";

// The frame's look (PostEffects), once over the finished view. POST_LEVEL: 0 the tone
// map, gamma and flicker only; 1 the vignette and the jolt's colour split too; 2 film
// grain too. uParams: exposure, 1 / gamma, vignette, grain; uColor: colour split (screen
// widths at the edge), brightness dip of the flicker (0..1), the view's aspect (w / h).
inline const char* const kPostMain = R"(
#ifndef POST_LEVEL
#define POST_LEVEL 2
#endif
void main() {
#if POST_LEVEL >= 1
    vec3 c;
    if (uColor.x > 0.0) {
        vec2 d = (vUv - 0.5) * (2.0 * uColor.x);
        c = vec3(texture(uScene, vUv + d).r, texture(uScene, vUv).g, texture(uScene, vUv - d).b);
    } else {
        c = texture(uScene, vUv).rgb;
    }
#else
    vec3 c = texture(uScene, vUv).rgb;
#endif
    // A filmic curve (deep blacks, a soft shoulder), then a gamma lift that opens the dark.
    vec3 x = c * uParams.x;
    x = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    x = pow(x, vec3(uParams.y)) * (1.0 - uColor.y);
#if POST_LEVEL >= 1
    vec2 q = (vUv - 0.5) * vec2(uColor.z, 1.0);
    x *= 1.0 - uParams.z * smoothstep(0.08, 0.75, dot(q, q));
#endif
#if POST_LEVEL >= 2
    vec2 g = floor(gl_FragCoord.xy) + floor(fract(uTime * 7.31) * 97.0);
    float n = fract(sin(dot(g, vec2(12.9898, 78.233))) * 43758.5453);
    x += (n - 0.5) * uParams.w;
#endif
    fragColor = vec4(x, 1.0);
}
)";

inline const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace hb::gl::shaders
