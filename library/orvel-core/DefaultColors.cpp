/*
 * Computes fallback colours with stateless functions. Node fills come from a palette indexed by
 * depth, while metanode, border and frame colours are darker shades of a fill, made by one integer
 * scaling helper.
 */
#include <orvel/DefaultColors.h>

#include <cstddef>
#include <iterator>

namespace orv {

namespace {

const Color levelColors[] = {{92, 140, 214}, {230, 145, 56}, {106, 168, 79},
                             {166, 77, 121}, {61, 133, 198}, {204, 65, 37}};

// The colour with its red, green and blue scaled by numerator / denominator, its alpha kept.
Color shaded(const Color& color, int numerator, int denominator) {
  // The product is taken in int and the division truncates: 230 at 3/4 gives 690 / 4 = 172.
  auto scale = [&](unsigned char channel) {
    return static_cast<unsigned char>(channel * numerator / denominator);
  };
  return Color(scale(color.getR()), scale(color.getG()), scale(color.getB()), color.getA());
}

}  // namespace

Color defaultNodeColor(unsigned int depth, bool metanode) {
  // Depths past the palette wrap round: depth 7 gives 7 % 6 = 1, the second colour.
  const Color& base = levelColors[depth % std::size(levelColors)];
  return metanode ? shaded(base, 3, 4) : base;
}

Color defaultEdgeColor() {
  return Color(128, 128, 128, 200);
}

Color defaultBorderColor(const Color& fill) {
  return shaded(fill, 3, 5);
}

Color readableTextColor(const Color& fill) {
  // The weights add up to 1000, so a grey of 128 gives exactly 128000 and still gets white text.
  const int luminance = 299 * fill.getR() + 587 * fill.getG() + 114 * fill.getB();
  return luminance > 128000 ? Color(0, 0, 0) : Color(255, 255, 255);
}

Color backgroundTextColor() {
  return Color(40, 40, 40);
}

Color metaNodeFrameColor(const Color& fill) {
  return shaded(fill, 4, 5);
}

}  // namespace orv
