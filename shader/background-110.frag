#version 110

uniform sampler2D backgroundTexture;
varying vec2 texCoords;

void main()
{
    gl_FragColor = texture2D(backgroundTexture, texCoords);
}
