#pragma once
// Scenes that are not the dojo, written on the spot in the three formats a
// user may bring (Collada, Wavefront OBJ with its MTL, glTF 2.0 with an
// embedded buffer): every mix of diffuse, specular and normal maps or none,
// meshes without texture coordinates or normals, materials without a
// tonal-art-map folder, transparent materials, thousands of meshes, and
// sizes far from the dojo's. Each scene is a grid of boxes around the
// origin, `extent` units across.

#include <string>

struct ForeignScene {
    std::string path;   // the scene file
    float extent;       // how far the boxes spread from the origin
};

// Writes folder/mixes.dae: eight materials (every mix of diffuse, specular
// and normal map; the first diffuse map has a tonal-art-map folder, the
// others none), one transparent, boxes without normals or texture
// coordinates among them.
ForeignScene writeColladaMixes(const std::string& folder, float extent);

// Writes folder/many.obj and folder/many.mtl: `boxes` boxes, each an object
// of its own, cycling through materials with maps (map_Kd, map_Ks, norm),
// without, and transparent ("d 0.5"); every third box has no normals and
// every fourth no texture coordinates.
ForeignScene writeObjBoxes(const std::string& folder, int boxes, float extent);

// Writes folder/quads.gltf: three primitives, one with base colour and
// normal textures, one with a base colour texture but no texture
// coordinates, one without textures and half transparent (alpha blend).
ForeignScene writeGltfQuads(const std::string& folder, float extent);
