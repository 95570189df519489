#version 440
// Rounded gradient box: passes the item-local position on to the fragment stage.
layout(location = 0) in vec4 vertexCoord;
layout(location = 1) in vec2 localCoord;
layout(location = 0) out vec2 pos;

layout(std140, binding = 0) uniform buf {
    mat4 matrix;
    float opacity;
    float radius;
    float borderWidth;
    float radial;
    vec2 size;
    vec2 center;
    float gradientRadius;
    float stopCount;
    float softness;       // Gaussian sigma of the edge; 0: crisp
    float unused;
    vec4 borderColor;
    vec4 stops[2];
    vec4 colors[8];
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    pos = localCoord;
    gl_Position = matrix * vertexCoord;
}
