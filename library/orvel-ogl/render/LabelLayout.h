#ifndef ORVEL_OGL_RENDER_LABELLAYOUT_H
#define ORVEL_OGL_RENDER_LABELLAYOUT_H

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace orv {

// The lines of a label as they are drawn in a font and a space: its '\n'-separated lines, each
// one cut with "…" where it is wider than the space, and the lines below the last one that fits
// the height left out, the last shown line then ending in "…". The first line always shows, cut
// to "…" if need be: a legible label is shortened, never dropped.
class LabelLayout {
 public:
  LabelLayout(const QString& text, const QFont& font, double maximumWidth, double maximumHeight);

  const QStringList& lines() const { return shownLines; }
  // Each shown line's advance, in the font's pixels.
  const std::vector<double>& advances() const { return lineAdvances; }
  // The widest line's advance and the lines' height, in the font's pixels.
  QSizeF size() const { return extent; }
  double lineHeight() const { return lineSpacing; }
  // Something of the text is left out.
  bool isElided() const { return elided; }

 private:
  QStringList shownLines;
  std::vector<double> lineAdvances;
  QSizeF extent;
  double lineSpacing = 0;
  bool elided = false;
};

}  // namespace orv

#endif
