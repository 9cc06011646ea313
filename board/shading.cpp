/*
 * Mirrors the board's colour maths on the CPU. It converts sRGB to linear and back, picks the
 * square colours, and applies the Blinn-Phong shade that turns a linear albedo at a surface point
 * into a display colour.
 */
#include "board/shading.h"

#include <algorithm>
#include <cmath>

#include "board/palette.h"

namespace chess {
namespace {

// The sRGB transfer curve: a linear segment up to 0.04045 and a 2.4 power above it.
float channelToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// The exponent 0.41666666 is 1/2.4, the inverse of channelToLinear's power.
float channelToSrgb(float c) { return c < 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 0.41666666f) - 0.055f; }

Vec3 bytes(std::uint32_t rgb) {
    const auto [r, g, b] = colourChannels(rgb);
    return {r, g, b};
}

}  // namespace

Light defaultLight() { return {normalize(Vec3{-0.4f, 1.0f, 0.5f}), {0.78f, 0.78f, 0.78f}, 0.24f, 0.12f, 40.0f}; }

Vec3 srgbToLinear(std::uint32_t rgb) {
    const auto [r, g, b] = colourChannels(rgb);
    return {channelToLinear(r), channelToLinear(g), channelToLinear(b)};
}

Vec3 linearToSrgb(Vec3 linear) { return {channelToSrgb(linear.x), channelToSrgb(linear.y), channelToSrgb(linear.z)}; }

Vec3 mixColour(Vec3 base, std::uint32_t rgb, float t) { return bytes(rgb) * t + base * (1 - t); }

// A square is dark when file and rank have the same parity: a1 (0,0) is dark and b1 (1,0) is
// light.
bool isDarkSquare(int file, int rank) { return (file % 2) == (rank % 2); }

std::uint32_t squareColour(int square) { return isDarkSquare(square % 8, square / 8) ? kBrown : kCream; }

Vec3 shadeColour(Vec3 albedo, Vec3 normal, Vec3 point, Vec3 eye, const Light& light) {
    const Vec3 n = normalize(normal);
    const Vec3 l = normalize(light.towardLight);
    const Vec3 v = normalize(eye - point);
    const float diffuse = std::max(dot(n, l), 0.0f);
    // The highlight is skipped when the surface faces away from the light, so unlit sides get no
    // specular glint.
    const float highlight = diffuse > 0 ? std::pow(std::max(dot(n, normalize(l + v)), 0.0f), light.shininess) : 0.0f;
    auto channel = [&](float a, float c) {
        // Ambient and diffuse scale with the albedo, while specular adds the light colour alone.
        // Clamping to 0..1 keeps the value inside the sRGB curve's domain.
        const float lit = a * (light.ambient + c * diffuse) + c * light.specular * highlight;
        return std::clamp(lit, 0.0f, 1.0f);
    };
    return linearToSrgb({channel(albedo.x, light.lightColor.x), channel(albedo.y, light.lightColor.y),
                         channel(albedo.z, light.lightColor.z)});
}

}  // namespace chess
