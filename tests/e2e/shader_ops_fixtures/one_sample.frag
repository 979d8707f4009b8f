#version 440 core
// One texture read scaled by a float: one texture instruction, four operations.
layout (binding = 0) uniform sampler2D image;
in vec2 uv;
in float gain;
out vec4 colour;
void main() { colour = texture(image, uv) * gain; }
