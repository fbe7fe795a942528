#ifndef ORVEL_NAVIGATOR_FRAMESTRIP_H
#define ORVEL_NAVIGATOR_FRAMESTRIP_H

#include <QImage>
#include <QString>

#include <vector>

namespace navigator {

// A few frames of a recording side by side, in rows, each scaled down with its number and a
// caption under it: a picture of a way through the levels for a page that shows no animation.
class FrameStrip {
 public:
  struct Frame {
    QImage image;
    QString caption;
  };

  // frameWidth: the width of each scaled frame in pixels.
  static QImage compose(const std::vector<Frame>& frames, int columns, int frameWidth);
};

}  // namespace navigator

#endif
