#version 130

uniform sampler2D backgroundTexture;
in vec2 texCoords;

void main()
{
    gl_FragColor = texture(backgroundTexture, texCoords);
}
