/*
 * Saves an image as a PNG through libpng and reports failure as a message instead of throwing. The
 * image is first converted to one of two byte layouts, with or without alpha, and the row writer
 * is told which, so that the header it writes matches the bytes. Success needs both the rows
 * written and the file closed without error; otherwise the partial file is removed.
 */
#include "window/PngFile.h"

#include <QFile>
#include <QImage>

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace navigator {

namespace {

// Writes the rows to file; false on an error. libpng reports errors by a long jump back here,
// so nothing in this function has a destructor to skip.
bool writeRows(std::FILE* file, const unsigned char* bits, int width, int height,
               std::size_t bytesPerLine, bool alpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png)
    return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Set only once both structs exist, so that a jump from any libpng call below finds them both to
  // free.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // Steps by bytesPerLine, not by width times pixel size, because QImage pads its rows to 4 bytes:
  // 5 RGB pixels take 15 bytes, but the next row starts at 16.
  for (int row = 0; row < height; ++row)
    png_write_row(png, bits + std::size_t(row) * bytesPerLine);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<QString> PngFile::write(const QImage& image, const QString& path) {
  if (image.isNull())
    return QStringLiteral("cannot write %1: there is no image").arg(path);
  const bool alpha = image.hasAlphaChannel();
  const QImage rows =
      image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!file)
    return QStringLiteral("cannot write %1: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
  const bool written = writeRows(file, rows.constBits(), rows.width(), rows.height(),
                                 std::size_t(rows.bytesPerLine()), alpha);
  // Closing flushes what stdio still buffers, so a full disk may show up only here. errno is
  // copied right after, before removing the file can change it.
  const bool closed = std::fclose(file) == 0;
  const int failure = errno;
  if (written && closed)
    return std::nullopt;
  // Half a file is no picture: none is left.
  QFile::remove(path);
  return QStringLiteral("cannot write %1: %2")
      .arg(path, written ? QString::fromLocal8Bit(std::strerror(failure))
                         : QStringLiteral("the PNG writer failed"));
}

}  // namespace navigator
