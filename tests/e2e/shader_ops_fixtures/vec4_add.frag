#version 440 core
// A vec4 addition: four operations.
in vec4 a;
in vec4 b;
out vec4 colour;
void main() { colour = a + b; }
