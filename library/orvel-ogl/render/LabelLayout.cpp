#include "render/LabelLayout.h"

#include "ClampedInteger.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

const QString ellipsis(QChar(0x2026));

}  // namespace

LabelLayout::LabelLayout(const QString& text, const QFont& font, double maximumWidth,
                         double maximumHeight) {
  QFontMetricsF metrics(font);
  lineSpacing = metrics.height();
  QStringList lines = text.split(QLatin1Char('\n'));
  while (lines.size() > 1 && lines.back().trimmed().isEmpty())
    lines.pop_back();
  int shown = lineSpacing > 0 ? clampedInteger(std::floor(maximumHeight / lineSpacing + 1e-6), 1,
                                               std::max(1, int(lines.size())))
                              : 1;
  elided = shown < lines.size();
  for (int i = 0; i < shown; ++i) {
    QString line = lines[i];
    if (elided && i + 1 == shown)
      line = line.trimmed() + ellipsis;
    // A line that fits is what eliding would give back, at a fraction of its cost: eliding lays
    // the line out again. A line with length variants (U+009C) is left to the elision, which
    // picks among them.
    double advance = metrics.horizontalAdvance(line);
    if (!(advance <= maximumWidth) || line.contains(QChar(0x9c))) {
      QString cut = metrics.elidedText(line, Qt::ElideRight, std::max(0.0, maximumWidth));
      // Too narrow even for the ellipsis alone: Qt gives nothing, the label still shows.
      if (cut.isEmpty() && !line.isEmpty())
        cut = ellipsis;
      // Eliding an already cut last line keeps one ellipsis.
      if (cut.endsWith(ellipsis + ellipsis))
        cut.chop(1);
      elided = elided || cut != line;
      line = cut;
      advance = metrics.horizontalAdvance(line);
    }
    shownLines.append(line);
    lineAdvances.push_back(advance);
    extent.setWidth(std::max(extent.width(), advance));
  }
  extent.setHeight(shown * lineSpacing);
}

}  // namespace orv
