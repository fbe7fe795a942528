#ifndef ORVEL_NAVIGATOR_COLORTEXT_H
#define ORVEL_NAVIGATOR_COLORTEXT_H

#include <orvel/Color.h>

#include <QString>

#include <optional>

namespace navigator {

// A colour written in a graph file: "#rrggbb", "#rrggbbaa" (alpha last, as graph editors
// write it) or a colour name ("red", "lightblue"); nothing for anything else.
std::optional<orv::Color> parseColor(const QString& text);

}  // namespace navigator

#endif
