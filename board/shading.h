#pragma once

#include <cstdint>

#include "board/world.h"

namespace chess {

// The one directional light of the board scene; colours are linear RGB.
struct Light {
    Vec3 towardLight;  // from a surface toward the light
    Vec3 lightColor;
    float ambient = 0;
    float specular = 0;
    float shininess = 0;
};

// Light from the upper left behind White's side.
Light defaultLight();

// The CPU side of the board's colours and of the lit shader. Colours written 0xRRGGBB are
// display (sRGB) values; everything lit is linear.
Vec3 srgbToLinear(std::uint32_t rgb);
Vec3 linearToSrgb(Vec3 linear);
// (rgb / 255) * t + base * (1 - t) per channel; the bytes are not linearised.
Vec3 mixColour(Vec3 base, std::uint32_t rgb, float t);
bool isDarkSquare(int file, int rank);  // a1 is dark
std::uint32_t squareColour(int square);
// The lit shader's colour for one point, as display values: Blinn-Phong over an ambient term,
// clamped and converted to sRGB.
Vec3 shadeColour(Vec3 albedo, Vec3 normal, Vec3 point, Vec3 eye, const Light& light);

}  // namespace chess
