#version 440 core
// Unrolled: five reads; the vec4 additions and the offsets' vec2
// additions of trips two to five (the first trip's are additions of zero,
// folded away): 4 x (4 + 2) = 24 operations.
layout (binding = 0) uniform sampler2D image;
in vec2 uv;
out vec4 colour;
void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 5; ++i)
        sum += texture(image, uv + vec2(float(i)));
    colour = sum;
}
