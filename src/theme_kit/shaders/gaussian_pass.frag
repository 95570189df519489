#version 440
// One direction of a separable Gaussian blur. Neighbouring taps are merged into one linear
// fetch between them, so a sigma of s texels costs about 1.5 s fetches per side.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep;  // one texel along the blur direction, in texture coordinates
    float sigma;     // in texels
};
layout(binding = 1) uniform sampler2D source;

vec4 gaussianAlong(sampler2D tex, vec2 uv, vec2 stepUv, float s)
{
    if (s < 0.3)
        return texture(tex, uv);
    float k = -0.5 / (s * s);
    float reach = min(ceil(3.0 * s), 47.0);
    vec4 sum = texture(tex, uv);
    float total = 1.0;
    for (int i = 1; i < 48; i += 2) {
        float a = float(i);
        if (a > reach)
            break;
        float wa = exp(k * a * a);
        float wb = exp(k * (a + 1.0) * (a + 1.0));
        float w = wa + wb;
        vec2 offset = stepUv * ((a * wa + (a + 1.0) * wb) / w);
        sum += w * (texture(tex, uv + offset) + texture(tex, uv - offset));
        total += 2.0 * w;
    }
    return sum / total;
}

void main()
{
    fragColor = gaussianAlong(source, qt_TexCoord0, texelStep, sigma) * qt_Opacity;
}
