#version 440
// The shadow of a rounded box: its coverage convolved with a Gaussian, from the signed
// distance to the box (exact for straight edges, close at the corners).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;       // premultiplied by the scene graph
    vec2 itemSize;    // this item: the box plus a margin on every side
    vec2 boxSize;
    float radius;     // corner radius of the box
    float sigma;      // Gaussian sigma, logical pixels
};

// erf to within 1.5e-7 (Abramowitz and Stegun 7.1.26).
float erfApprox(float x)
{
    float s = sign(x);
    float a = abs(x);
    float t = 1.0 / (1.0 + 0.3275911 * a);
    float y = 1.0 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496736) * t
                     + 0.254829592) * t * exp(-a * a);
    return s * y;
}

void main()
{
    vec2 pos = qt_TexCoord0 * itemSize;
    vec2 halfBox = 0.5 * boxSize;
    float r = min(radius, min(halfBox.x, halfBox.y));
    vec2 q = abs(pos - 0.5 * itemSize) - (halfBox - vec2(r));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = sigma > 0.0 ? 0.5 - 0.5 * erfApprox(distance / (sigma * 1.41421356))
                                 : clamp(0.5 - distance, 0.0, 1.0);
    fragColor = color * (coverage * qt_Opacity);
}
