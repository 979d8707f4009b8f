/*
 * Compares materials field by field, stopping at the first difference. A new field must be added
 * to the chain by hand, or materials differing only in it count as equal.
 */
#include "content/Material.h"

bool operator==(const Material& a, const Material& b)
{
    return a.ambientColor == b.ambientColor
        && a.diffuseColor == b.diffuseColor
        && a.specularColor == b.specularColor
        && a.emissiveColor == b.emissiveColor
        && a.shininess == b.shininess
        && a.diffuseTexture == b.diffuseTexture
        && a.specularTexture == b.specularTexture
        && a.normalTexture == b.normalTexture
        && a.heightTexture == b.heightTexture
        && a.tonalArtMap == b.tonalArtMap
        && a.opacity == b.opacity;
}

bool operator!=(const Material& a, const Material& b)
{
    return !(a == b);
}
