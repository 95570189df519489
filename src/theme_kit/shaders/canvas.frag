#version 440
// The window canvas in one pass: a diagonal gradient with two soft radial light spots over
// it, opaque. Each spot fades through three stops at 0, 0.5 and 0.95 of its radius.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 canvasSize;     // logical pixels
    vec4 startColor;     // top-left, premultiplied
    vec4 endColor;       // bottom-right, premultiplied
    vec4 spotA;          // centre (x, y, logical pixels), radius, unused
    vec4 spotA0;         // colours at 0, 0.5, 0.95, premultiplied
    vec4 spotA1;
    vec4 spotA2;
    vec4 spotB;
    vec4 spotB0;
    vec4 spotB1;
    vec4 spotB2;
};

vec4 spot(vec2 pos, vec4 geometry, vec4 c0, vec4 c1, vec4 c2)
{
    float t = geometry.z > 0.0 ? length(pos - geometry.xy) / geometry.z : 1.0;
    if (t <= 0.5)
        return mix(c0, c1, t / 0.5);
    return t < 0.95 ? mix(c1, c2, (t - 0.5) / 0.45) : c2;
}

vec4 over(vec4 top, vec4 bottom) { return top + bottom * (1.0 - top.a); }

void main()
{
    vec2 pos = qt_TexCoord0 * canvasSize;
    float t = clamp(dot(pos, canvasSize) / max(dot(canvasSize, canvasSize), 1e-6), 0.0, 1.0);
    vec4 color = mix(startColor, endColor, t);
    color = over(spot(pos, spotA, spotA0, spotA1, spotA2), color);
    color = over(spot(pos, spotB, spotB0, spotB1, spotB2), color);
    // Soft gradients over a large area band in 8-bit colour; half a step of noise hides it.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    color.rgb += (noise - 0.5) / 255.0 * color.a;
    fragColor = color * qt_Opacity;
}
