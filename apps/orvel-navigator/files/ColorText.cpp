/*
 * Turns colour text into an orv::Color, splitting hex digits itself and leaving names to QColor.
 */
#include "files/ColorText.h"

#include <QColor>

namespace navigator {

std::optional<orv::Color> parseColor(const QString& text) {
  const QString trimmed = text.trimmed();
  // QColor reads eight digits with alpha first, so they are split here: "#11223380" gives red
  // 0x11, green 0x22, blue 0x33, alpha 0x80.
  if (trimmed.startsWith('#') && (trimmed.size() == 7 || trimmed.size() == 9)) {
    bool valid = false;
    const unsigned int value = trimmed.mid(1).toUInt(&valid, 16);
    if (!valid)
      return std::nullopt;
    if (trimmed.size() == 7)
      return orv::Color((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    return orv::Color((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff,
                      value & 0xff);
  }
  // Other lengths such as "#abc" are refused, although QColor would take them.
  if (trimmed.startsWith('#') || !QColor::isValidColorName(trimmed))
    return std::nullopt;
  const QColor color = QColor::fromString(trimmed);
  return orv::Color(
      static_cast<unsigned char>(color.red()), static_cast<unsigned char>(color.green()),
      static_cast<unsigned char>(color.blue()), static_cast<unsigned char>(color.alpha()));
}

}  // namespace navigator
