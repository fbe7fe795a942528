#ifndef ORVEL_NAVIGATOR_GRAPHFILELIMITS_H
#define ORVEL_NAVIGATOR_GRAPHFILELIMITS_H

#include <cmath>
#include <string>

namespace navigator {

// What every reader accepts and the writer writes, so that whatever is read can be drawn, saved
// and read back the same. The numbers are set here only.
struct GraphFileLimits {
  // Graphs one inside another, the outermost included. The GraphML written for so many stays
  // within the XML library's 256 nested elements (two per level, and the graphics of the
  // innermost), and a level's depth fits any walk of the levels.
  static constexpr int deepestNesting = 120;
  // Coordinates and sizes beyond this are no drawing anyone made: a float holds them only to
  // tens of units, and one such node shrinks every other node of the view below a pixel.
  static constexpr double largestCoordinate = 1e9;
  // A positive length (a size, a width) below this is no drawing either: the drawing divides by
  // sizes and multiplies the quotients, which stay finite in float only while
  // (largestCoordinate / smallestLength)^2 does. A power of two, which a float holds exactly.
  static constexpr double smallestLength = 1.0 / (1 << 20);
  static constexpr double largestFontSize = 1e6;

  // Coordinates and sizes are held as floats: they are checked as the float they become, so
  // that one written with the fewest digits that give that float back passes as it did.
  static bool isUsableCoordinate(double value) {
    return std::abs(value) <= 2 * largestCoordinate &&
           std::abs(static_cast<float>(value)) <= static_cast<float>(largestCoordinate);
  }

  enum class Length {
    // A node's width or height, held as a float.
    Size,
    // A border's or an edge's width; 0 draws no line.
    LineWidth,
    FontSize
  };
  static bool isUsable(Length kind, double value) {
    switch (kind) {
      case Length::Size:
        return value > 0 && value <= 2 * largestCoordinate &&
               static_cast<float>(value) >= static_cast<float>(smallestLength) &&
               static_cast<float>(value) <= static_cast<float>(largestCoordinate);
      case Length::LineWidth:
        return value == 0 || (value >= smallestLength && value <= largestCoordinate);
      case Length::FontSize:
        return value >= smallestLength && value <= largestFontSize;
    }
    return false;
  }

  // The message for a file whose graphs nest too deep.
  static std::string nestingRefusal() {
    return "graphs are nested more than " + std::to_string(deepestNesting) + " deep";
  }
};

}  // namespace navigator

#endif
