#version 330 core

uniform sampler2D backgroundTexture;
in vec2 texCoords;
layout(location = 0) out vec4 fragColor;

void main()
{
    fragColor = texture(backgroundTexture, texCoords);
}
