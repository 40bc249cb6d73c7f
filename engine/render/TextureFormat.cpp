/*
 * Answers questions about a pixel format from one constant table, so a format's name, size and
 * alpha flag sit together in a single row. The three public functions share one lookup and differ
 * just in the field they return.
 */
#include "engine/render/TextureFormat.h"

namespace {
struct FormatRow {
    TextureFormat format;
    std::string_view name;
    int bytesPerPixel;
    bool alpha;
};
// RGBA32 must stay at index 3, because Row falls back to that position.
constexpr FormatRow Formats[] = {
    {TextureFormat::Alpha8, "Alpha8", 1, true},        {TextureFormat::R8, "R8", 1, false},
    {TextureFormat::RGB24, "RGB24", 3, false},         {TextureFormat::RGBA32, "RGBA32", 4, true},
    {TextureFormat::ARGB32, "ARGB32", 4, true},        {TextureFormat::BGRA32, "BGRA32", 4, true},
    {TextureFormat::RGBAFloat, "RGBAFloat", 16, true},
};
// Searches by value, so table order need not follow the enum. A value without a row is treated as
// RGBA32.
const FormatRow& Row(TextureFormat format) {
    for (const FormatRow& row : Formats)
        if (row.format == format) return row;
    return Formats[3];
}
}  // namespace

std::string_view TextureFormats::Name(TextureFormat format) {
    return Row(format).name;
}
int TextureFormats::BytesPerPixel(TextureFormat format) {
    return Row(format).bytesPerPixel;
}
bool TextureFormats::HasAlpha(TextureFormat format) {
    return Row(format).alpha;
}
