#version 440 core
// Trips bounded by a uniform made constant (--uniform count=3); the body
// leaves early where the read is dark, so the loop stays a loop: three
// trips of one read and ten operations (the counter's test and increment,
// the int-to-float conversion, the offset's vec2 addition, the alpha test,
// the vec4 addition): 30 operations.
layout (binding = 0) uniform sampler2D image;
uniform int count;
in vec2 uv;
out vec4 colour;
void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < count; ++i) {
        vec4 texel = texture(image, uv + vec2(float(i)));
        if (texel.a < 0.5)
            break;
        sum += texel;
    }
    colour = sum;
}
