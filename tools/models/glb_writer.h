#pragma once

#include <string>
#include <vector>

#include "tools/models/mesh.h"

namespace chess::models {

struct Material {
    std::string name;
    Vec3 albedo;  // linear RGB
    float roughness = 0.5f;
};

// One mesh drawn with one material.
struct Primitive {
    const Mesh* mesh;
    int material;
};

// A binary glTF 2.0 file holding one node with one mesh of these primitives. The same
// input always gives the same bytes.
std::vector<unsigned char> writeGlb(const std::string& name, const std::vector<Primitive>& primitives,
                                    const std::vector<Material>& materials);

}  // namespace chess::models
