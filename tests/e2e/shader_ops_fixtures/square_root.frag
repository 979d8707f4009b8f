#version 440 core
// A square root weighs four operations, a vec3 length three more.
in vec3 v;
out vec4 colour;
void main() { colour = vec4(length(v)); }
