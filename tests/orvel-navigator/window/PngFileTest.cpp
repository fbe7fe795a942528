#include "window/PngFile.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A drawing's few colours over a ground, opaque or with every kind of alpha, comes back pixel
// for pixel; its alpha channel is kept only where it has one.
TEST(PngFile, ADrawingComesBackPixelForPixel) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    QImage::Format format;
    bool alpha;
  };
  for (const Case& drawn :
       {Case{QImage::Format_RGB32, false}, Case{QImage::Format_ARGB32, true},
        Case{QImage::Format_ARGB32_Premultiplied, true}, Case{QImage::Format_RGB888, false}}) {
    SCOPED_TRACE(testing::Message() << "format " << int(drawn.format));
    QImage image(37, 23, drawn.format);
    image.fill(QColor(250, 250, 245));
    for (int x = 0; x < image.width(); ++x) {
      image.setPixelColor(x, x % image.height(), QColor(20, 40, 200));
      image.setPixelColor(x, 3, QColor(x * 7, 255 - x * 5, 128, drawn.alpha ? x * 7 : 255));
    }
    const QString path = folder.filePath("drawing.png");
    ASSERT_EQ(navigator::PngFile::write(image, path), std::nullopt);
    const QImage read(path);
    // A premultiplied pixel of little alpha holds its colour coarsely: what comes back is what
    // Qt's own unpremultiplying gives.
    const QImage expected = image.convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.hasAlphaChannel(), drawn.alpha);
    ASSERT_EQ(read.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        ASSERT_EQ(read.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
  }
}

// A file that cannot be written is told, naming it, and nothing is left of it.
TEST(PngFile, AnUnwritablePathIsToldAndLeavesNothing) {
  QTemporaryDir folder;
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QString path = folder.filePath("missing/drawing.png");
  const auto error = navigator::PngFile::write(image, path);
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->contains(path)) << error->toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(navigator::PngFile::write(QImage(), folder.filePath("none.png")).has_value());
}

}  // namespace
