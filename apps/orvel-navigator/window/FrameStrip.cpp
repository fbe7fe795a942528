/*
 * Lays the frames out row by row in equal cells on a white sheet and paints each picture, a grey
 * outline and a numbered caption. Sizes are all worked out before painting, because the sheet
 * needs its full height first.
 */
#include "window/FrameStrip.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace navigator {

namespace {

constexpr int gap = 10;
constexpr int captionLines = 2;

}  // namespace

QImage FrameStrip::compose(const std::vector<Frame>& frames, int columns, int frameWidth) {
  if (frames.empty() || columns < 1 || frameWidth < 1)
    return QImage();
  const QSize first = frames.front().image.size();
  // The first frame sets the height of every cell: 800 x 600 at width 240 gives 240 * 600 / 800 =
  // 180.
  const int frameHeight =
      first.isEmpty() ? frameWidth : frameWidth * first.height() / std::max(1, first.width());
  QFont font;
  font.setPixelSize(13);
  const QFontMetrics metrics(font);
  const int captionHeight = captionLines * metrics.lineSpacing() + 4;
  // Rounds up: 5 frames in 4 columns give (5 + 3) / 4 = 2 rows.
  const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
  const int shownColumns = std::min(columns, static_cast<int>(frames.size()));
  QImage strip(gap + shownColumns * (frameWidth + gap),
               gap + rows * (frameHeight + captionHeight + gap), QImage::Format_RGB32);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const int column = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    const QRect place(gap + column * (frameWidth + gap),
                      gap + row * (frameHeight + captionHeight + gap), frameWidth, frameHeight);
    painter.drawImage(place, frames[i].image);
    painter.setPen(QColor(170, 170, 170));
    // An outline reaches one pixel past its rectangle's width and height, hence the shrinking.
    painter.drawRect(place.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    // QRect::bottom() is the last row inside, so two pixel rows stay free above the caption.
    const QRect caption(place.left(), place.bottom() + 3, frameWidth, captionHeight);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("%1. %2").arg(i + 1).arg(frames[i].caption));
  }
  return strip;
}

}  // namespace navigator
