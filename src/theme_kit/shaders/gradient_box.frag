#version 440
// Rounded gradient box: a diagonal (top-left to bottom-right) or radial gradient of up to
// eight stops, clipped to a rounded rectangle with an anti-aliased edge, and an inner border.
// Mode 2 (`radial` 2) is the window canvas: see canvasAt().
layout(location = 0) in vec2 pos;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 matrix;
    float opacity;
    float radius;
    float borderWidth;
    float radial;         // 1: radial; 2: the window canvas
    vec2 size;            // logical pixels
    vec2 center;          // radial centre, logical pixels
    float gradientRadius; // logical pixels
    float stopCount;
    float softness;       // Gaussian sigma of the edge; 0: crisp
    float unused;
    vec4 borderColor;     // premultiplied
    vec4 stops[2];        // stop positions, four to a vector
    vec4 colors[8];       // premultiplied
};

// Software rasterisers (Mesa's llvmpipe draws every frame when there is no GPU) pay dearly for
// arrays indexed by a loop counter, so the gradient is a chain of mixes with fixed indices: each
// segment moves the colour fully to its end stop once t is past it, and not at all before it.
// A segment of zero length is a hard edge.
vec4 segment(vec4 color, float t, float a, float b, vec4 to)
{
    float w = b > a ? clamp((t - a) / (b - a), 0.0, 1.0) : 1.0 - step(t, b);
    return mix(color, to, w);
}

vec4 gradientAt(float t)
{
    if (stopCount < 0.5)
        return vec4(0.0);
    vec4 color = colors[0];
    if (stopCount > 1.5)
        color = segment(color, t, stops[0].x, stops[0].y, colors[1]);
    if (stopCount > 2.5)
        color = segment(color, t, stops[0].y, stops[0].z, colors[2]);
    if (stopCount > 3.5)
        color = segment(color, t, stops[0].z, stops[0].w, colors[3]);
    if (stopCount > 4.5)
        color = segment(color, t, stops[0].w, stops[1].x, colors[4]);
    if (stopCount > 5.5)
        color = segment(color, t, stops[1].x, stops[1].y, colors[5]);
    if (stopCount > 6.5)
        color = segment(color, t, stops[1].y, stops[1].z, colors[6]);
    if (stopCount > 7.5)
        color = segment(color, t, stops[1].z, stops[1].w, colors[7]);
    return color;
}

// erf to within 1.5e-7 (Abramowitz and Stegun 7.1.26).
float erfApprox(float x)
{
    float a = abs(x);
    float t = 1.0 / (1.0 + 0.3275911 * a);
    float y = 1.0 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496736) * t
                     + 0.254829592) * t * exp(-a * a);
    return sign(x) * y;
}

vec4 over(vec4 top, vec4 bottom) { return top + bottom * (1.0 - top.a); }

// A light spot centred at geometry.xy with radius geometry.z, fading through c0, c1 and c2
// at 0, 0.5 and 0.95 of its radius.
vec4 spotAt(vec2 p, vec4 geometry, vec4 c0, vec4 c1, vec4 c2)
{
    float t = geometry.z > 0.0 ? length(p - geometry.xy) / geometry.z : 1.0;
    return mix(mix(c0, c1, clamp(t / 0.5, 0.0, 1.0)), c2, clamp((t - 0.5) / 0.45, 0.0, 1.0));
}

// The window canvas: colors[0] to colors[1] along the diagonal, with two light spots over it
// (stops[0] and stops[1] hold their geometry, colors[2..4] and colors[5..7] their colours).
vec4 canvasAt(vec2 p)
{
    float t = clamp(dot(p, size) / max(dot(size, size), 1e-6), 0.0, 1.0);
    vec4 color = mix(colors[0], colors[1], t);
    color = over(spotAt(p, stops[0], colors[2], colors[3], colors[4]), color);
    return over(spotAt(p, stops[1], colors[5], colors[6], colors[7]), color);
}

float roundedBoxDistance(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p - halfSize) - (halfSize - vec2(r));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec4 color;
    float coverage = 1.0;
    if (radial > 1.5) {
        color = canvasAt(pos);
    } else {
        vec2 halfSize = 0.5 * size;
        float r = min(radius, min(halfSize.x, halfSize.y));
        float d = roundedBoxDistance(pos, halfSize, r);
        // A soft edge is the box convolved with a Gaussian (exact along straight edges).
        if (softness > 0.0)
            coverage = 0.5 - 0.5 * erfApprox(d / (softness * 1.41421356));
        else
            coverage = clamp(0.5 - d, 0.0, 1.0);

        float t;
        if (radial > 0.5)
            t = gradientRadius > 0.0 ? length(pos - center) / gradientRadius : 1.0;
        else
            t = dot(pos, size) / max(dot(size, size), 1e-6);
        color = gradientAt(clamp(t, 0.0, 1.0));

        if (borderWidth > 0.0) {
            float inside = clamp(0.5 - (d + borderWidth), 0.0, 1.0);
            float ring = max(coverage - inside, 0.0);
            color = mix(color, borderColor + color * (1.0 - borderColor.a), ring / max(coverage, 1e-6));
        }
    }
    // Soft gradients over a large area band in 8-bit colour; half a step of noise hides it.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    color.rgb += (noise - 0.5) / 255.0 * color.a;
    fragColor = color * (coverage * opacity);
}
