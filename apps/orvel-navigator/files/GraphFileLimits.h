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
  // (largestCoordinate / smallestLength)^2 does. A power of two, so that a length passes before
  // its conversion to float exactly when it passes after it.
  static constexpr double smallestLength = 1.0 / (1 << 20);
  static constexpr double largestFontSize = 1e6;

  static bool isUsableCoordinate(double value) {
    return std::isfinite(value) && std::abs(value) <= largestCoordinate;
  }
  // zeroAllowed: a length of 0 means something (a border not drawn) rather than nothing.
  static bool isUsableLength(double value, bool zeroAllowed, double largest = largestCoordinate) {
    return (zeroAllowed && value == 0) || (value >= smallestLength && value <= largest);
  }
  // The message for a file whose graphs nest too deep.
  static std::string nestingRefusal() {
    return "graphs are nested more than " + std::to_string(deepestNesting) + " deep";
  }
};

}  // namespace navigator

#endif
