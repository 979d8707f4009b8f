#version 440 core
// A branch counts its costlier side: a comparison, then either two vec4
// multiplications or one vec2 multiplication: 1 + 8 = 9.
in vec4 a;
in vec4 b;
in float pick;
out vec4 colour;
void main()
{
    if (pick > 0.5)
        colour = a * b * a;
    else
        colour = vec4(a.xy * b.xy, 0.0, 1.0);
}
