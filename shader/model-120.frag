#version 120

uniform int texturesCount = 0;
uniform sampler2D texture_ambient_sampler;
uniform sampler2D texture_diffuse_sampler;
uniform sampler2D texture_specular_sampler;
uniform sampler2D texture_normal_sampler;
uniform sampler2D texture_height_sampler;
uniform int texture_ambient_count;
uniform int texture_diffuse_count;
uniform int texture_specular_count;
uniform int texture_normal_count;
uniform int texture_height_count;
uniform vec3 material_ambient;
uniform vec3 material_diffuse;
uniform vec3 material_specular;
uniform float material_shininess;
uniform vec3 light_position;
uniform vec3 light_ambient;
uniform vec3 light_diffuse;
uniform vec3 light_specular;
varying vec3 worldPosition;
varying vec2 texCoords;
varying vec3 normal;

void main()
{
    vec3 diffuseFactor = vec3(1.0);
    vec3 specularFactor = vec3(1.0);
    vec3 n = normal;
    if (texturesCount > 0) {
        if (texture_diffuse_count > 0)
            diffuseFactor = texture2D(texture_diffuse_sampler, texCoords).rgb;
        if (texture_specular_count > 0)
            specularFactor = texture2D(texture_specular_sampler, texCoords).rgb;
        if (texture_normal_count > 0) {
            vec3 mapped = texture2D(texture_normal_sampler, texCoords).rgb * 2.0 - 1.0;
            // There is no tangent attribute: of the mapped normal only the part along the
            // surface normal counts.
            vec3 surface = length(normal) > 0.0 ? normalize(normal) : vec3(0.0);
            n = surface * (length(mapped) > 0.0 ? normalize(mapped) : mapped).z;
        }
    }
    // The light sits at the eye, so it is also the viewer position.
    vec3 l = normalize(light_position - worldPosition);
    // A vertex without a usable normal is lit as if it faced the light rather than
    // producing undefined values.
    n = length(n) > 0.0 ? normalize(n) : l;
    vec3 ambient = light_ambient * material_ambient * diffuseFactor;
    vec3 diffuse = light_diffuse * max(dot(n, l), 0.0) * material_diffuse * diffuseFactor;
    vec3 r = reflect(-l, n);
    vec3 specular = light_specular * pow(max(dot(l, r), 0.0), material_shininess)
                    * material_specular * specularFactor;
    gl_FragColor = vec4(ambient + diffuse + specular, 1.0);
}
