#version 440
// One direction of the backdrop blur (a separable Gaussian), drawn over the item: samples the
// copy of the area behind the item and clips it to a rounded rectangle. The first pass runs
// across the whole copy (no corners), the second down it, over the item.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;      // logical pixels
    vec2 sampleOffset;  // where the sampled area starts, relative to the item
    vec2 sampleSize;    // size of the sampled area, logical pixels
    vec2 texelStep;     // one texel of the sampled copy vertically, in texture coordinates
    float sigma;        // in texels
    float radius;       // corner radius, logical pixels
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
    vec2 pos = qt_TexCoord0 * itemSize;
    vec2 halfSize = 0.5 * itemSize;
    float r = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(pos - halfSize) - (halfSize - vec2(r));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    vec2 uv = (pos - sampleOffset) / sampleSize;
    fragColor = gaussianAlong(source, uv, texelStep, sigma) * (coverage * qt_Opacity);
}
