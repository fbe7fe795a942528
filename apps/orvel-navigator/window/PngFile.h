#ifndef ORVEL_NAVIGATOR_PNGFILE_H
#define ORVEL_NAVIGATOR_PNGFILE_H

#include <QString>

#include <optional>

class QImage;

namespace navigator {

// Writes a drawing as a PNG file, fast: rows unfiltered, at zlib's fastest level. On drawings of
// antialiased lines and shapes over a plain ground that is two to three times as fast as an image
// writer's adaptive filters, and the file comes out smaller too.
class PngFile {
 public:
  // Writes image (with its alpha channel, if it has one) to path. Returns the error, or nothing
  // on success.
  static std::optional<QString> write(const QImage& image, const QString& path);
};

}  // namespace navigator

#endif
