// The fog pass of a camera (FogShader): the image fades into the material's colour with
// the distance read from the depth texture, up to the colour's alpha.
void main() {
    vec4 s = texture(uScene, vUv);
    float d = texture(uDepth, vUv).r;
    float f = clamp((d - 0.95) / 0.05, 0.0, 1.0) * uColor.a;
    fragColor = vec4(mix(s.rgb, uColor.rgb, f), 1.0);
}
