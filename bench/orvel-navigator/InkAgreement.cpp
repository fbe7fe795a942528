// How closely the viewer draws a Graphviz file as Graphviz itself does: the viewer's opening
// view of each file against `dot -Tpng` of it (`neato -n2 -Tpng` where the file gives every
// position), both cropped to the box of what they draw (faint strokes included: a pen thinner
// than a pixel still marks where the drawing reaches), scaled to one size, and their dark pixels
// matched within 3 pixels; the agreement is the lower of recall (Graphviz's ink the viewer has) and
// precision (the viewer's ink Graphviz has). Each file is measured drawn from its figures
// (Graphviz's drawing operations) and, for comparison, drawn by shape with the figures taken away.
// Prints one line per file and the lowest agreement.
//   navigator_ink_agreement [--save FOLDER] FILE...   (needs an X server and Graphviz's dot)
// --save writes each pair of pictures compared (NAME.viewer.png, NAME.graphviz.png) to FOLDER,
// and their ink laid over each other at one size (NAME.overlay.png: black where both have ink,
// red where only Graphviz has it, blue where only the viewer has it, within the match radius).
#include "files/GraphFileLoader.h"
#include "window/NavigatorWindow.h"

#include <orvel/FigureProperty.h>
#include <orvel/GlMainWidget.h>
#include <orvel/ViewProperties.h>

#include <graphviz/cgraph.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int matchRadius = 3;
constexpr int darkBelow = 160;
// A pixel anything was drawn on, however faintly: a stroke thinner than a pixel is drawn as a
// light line, and a drawing's extent is where its strokes reach, not its darkest parts.
constexpr int drawnBelow = 224;

// Dark pixels as a mask, cropped to the box of everything drawn; empty when nothing is dark.
struct Ink {
  int width = 0, height = 0;
  std::vector<char> dark;
};

Ink inkOf(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  bool anyDark = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int grey = image.constScanLine(y)[x];
      anyDark = anyDark || grey < darkBelow;
      if (grey < drawnBelow) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  Ink ink;
  if (!anyDark)
    return ink;
  ink.width = right - left + 1;
  ink.height = bottom - top + 1;
  ink.dark.resize(static_cast<std::size_t>(ink.width) * static_cast<std::size_t>(ink.height));
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      ink.dark[static_cast<std::size_t>(y * ink.width + x)] =
          image.constScanLine(top + y)[left + x] < darkBelow;
  return ink;
}

// The mask scaled to width x height, a pixel dark when any source pixel under it is.
Ink scaled(const Ink& ink, int width, int height) {
  Ink result;
  result.width = width;
  result.height = height;
  result.dark.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.dark[static_cast<std::size_t>(y * ink.width + x)]) {
        const int tx = std::min(width - 1, x * width / ink.width);
        const int ty = std::min(height - 1, y * height / ink.height);
        result.dark[static_cast<std::size_t>(ty * width + tx)] = 1;
      }
  return result;
}

Ink dilated(const Ink& ink) {
  Ink result = ink;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x) {
      if (!ink.dark[static_cast<std::size_t>(y * ink.width + x)])
        continue;
      for (int dy = -matchRadius; dy <= matchRadius; ++dy)
        for (int dx = -matchRadius; dx <= matchRadius; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (dx * dx + dy * dy <= matchRadius * matchRadius && nx >= 0 && ny >= 0 &&
              nx < ink.width && ny < ink.height)
            result.dark[static_cast<std::size_t>(ny * ink.width + nx)] = 1;
        }
    }
  return result;
}

// The share of from's dark pixels that fall on the dilated near.
double matched(const Ink& from, const Ink& near) {
  std::size_t dark = 0, hit = 0;
  for (std::size_t i = 0; i < from.dark.size(); ++i)
    if (from.dark[i]) {
      ++dark;
      hit += near.dark[i] ? 1 : 0;
    }
  return dark == 0 ? 0 : static_cast<double>(hit) / static_cast<double>(dark);
}

struct Agreement {
  double recall = 0, precision = 0;
  double score() const { return std::min(recall, precision); }
};

Agreement agreement(const QImage& viewer, const QImage& reference) {
  const Ink drawn = inkOf(viewer);
  const Ink expected = inkOf(reference);
  if (drawn.dark.empty() || expected.dark.empty())
    return {};
  // One size: the larger of the two crops, so that no stroke is lost to the scaling.
  const int width = std::max(drawn.width, expected.width);
  const int height = std::max(drawn.height, expected.height);
  const Ink a = scaled(drawn, width, height);
  const Ink b = scaled(expected, width, height);
  return {matched(b, dilated(a)), matched(a, dilated(b))};
}

// Both inks at the one size they are compared at, each pixel coloured by who has it.
QImage overlayOf(const QImage& viewer, const QImage& reference) {
  const Ink drawn = inkOf(viewer);
  const Ink expected = inkOf(reference);
  if (drawn.dark.empty() || expected.dark.empty())
    return QImage();
  const int width = std::max(drawn.width, expected.width);
  const int height = std::max(drawn.height, expected.height);
  const Ink a = scaled(drawn, width, height);
  const Ink b = scaled(expected, width, height);
  const Ink nearA = dilated(a);
  const Ink nearB = dilated(b);
  QImage overlay(width, height, QImage::Format_RGB32);
  overlay.fill(Qt::white);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      if (b.dark[i])
        overlay.setPixel(x, y, nearA.dark[i] ? qRgb(0, 0, 0) : qRgb(230, 0, 0));
      else if (a.dark[i])
        overlay.setPixel(x, y, nearB.dark[i] ? qRgb(0, 0, 0) : qRgb(0, 0, 230));
    }
  return overlay;
}

QImage viewOf(const QString& path, bool withFigures) {
  navigator::NavigatorWindow window;
  window.resize(1280, 1000);
  window.show();
  while (!window.windowHandle()->isExposed())
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  if (window.openFile(path))
    return QImage();
  orv::Graph* root = window.hierarchy()->root();
  if (!withFigures && root->hasProperty(orv::VIEW_FIGURE)) {
    auto* figures = root->getLocalProperty<orv::FigureProperty>(orv::VIEW_FIGURE);
    figures->setAllNodeValue(orv::Figure());
    figures->setAllEdgeValue(orv::Figure());
    for (const auto& level : window.hierarchy()->levels())
      figures->setGraphValue(level.graph, orv::Figure());
  }
  for (int i = 0; i < 20; ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  return window.glWidget()->grabFramebuffer();
}

bool namesCluster(Agraph_t* graph, const char* name) {
  for (Agraph_t* child = agfstsubg(graph); child; child = agnxtsubg(child))
    if ((std::strcmp(agnameof(child), name) == 0 &&
         std::strncmp(agnameof(child), "cluster", 7) == 0) ||
        namesCluster(child, name))
      return true;
  return false;
}

// Whether every node of the file has a position: Graphviz then draws it where it stands, as
// the viewer does, rather than laying it out anew. A node that an edge makes by naming a
// cluster needs none.
bool positioned(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray text = file.readAll();
  Agraph_t* graph = agmemread(text.constData());
  if (!graph)
    return false;
  bool every = agnnodes(graph) > 0;
  for (Agnode_t* n = agfstnode(graph); n && every; n = agnxtnode(graph, n)) {
    const char* pos = agget(n, const_cast<char*>("pos"));
    every = (pos && *pos) || namesCluster(graph, agnameof(n));
  }
  agclose(graph);
  return every;
}

QImage graphvizOf(const QString& path, double dpi) {
  QProcess dot;
  QStringList arguments{QStringLiteral("-Tpng"), QStringLiteral("-Gdpi=%1").arg(dpi, 0, 'f', 2),
                        path};
  if (positioned(path))
    arguments.prepend(QStringLiteral("-n2"));
  dot.start(positioned(path) ? QStringLiteral("neato") : QStringLiteral("dot"), arguments);
  if (!dot.waitForFinished(60000) || dot.exitCode() != 0)
    return QImage();
  return QImage::fromData(dot.readAllStandardOutput(), "PNG");
}

// Graphviz's PNG at the viewer's size: at the resolution that fits the box of its drawing to the
// viewer's, so that strokes and text are of the same size in both.
QImage graphvizAtTheSizeOf(const QString& path, const QImage& viewer) {
  const QImage first = graphvizOf(path, 72);
  const Ink firstInk = inkOf(first);
  const Ink viewerInk = inkOf(viewer);
  if (firstInk.dark.empty() || viewerInk.dark.empty())
    return first;
  const double scale = std::min(static_cast<double>(viewerInk.width) / firstInk.width,
                                static_cast<double>(viewerInk.height) / firstInk.height);
  return graphvizOf(path, 72 * scale);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  double lowest = 1;
  std::printf("%-28s %10s %10s %10s %10s\n", "file", "by shape", "figures", "recall", "precision");
  QString saveFolder;
  for (int i = 1; i < argc; ++i) {
    if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--save") && i + 1 < argc) {
      saveFolder = QString::fromLocal8Bit(argv[++i]);
      continue;
    }
    const QString path = QString::fromLocal8Bit(argv[i]);
    const QImage drawn = viewOf(path, true);
    const QImage reference = graphvizAtTheSizeOf(path, drawn);
    if (reference.isNull()) {
      std::printf("%-28s Graphviz's dot cannot draw it\n", qPrintable(QFileInfo(path).fileName()));
      continue;
    }
    if (!saveFolder.isEmpty()) {
      const QString name = saveFolder + "/" + QFileInfo(path).fileName();
      drawn.save(name + ".viewer.png");
      reference.save(name + ".graphviz.png");
      overlayOf(drawn, reference).save(name + ".overlay.png");
    }
    const Agreement byShape = agreement(viewOf(path, false), reference);
    const Agreement withFigures = agreement(drawn, reference);
    lowest = std::min(lowest, withFigures.score());
    std::printf("%-28s %10.2f %10.2f %10.2f %10.2f\n", qPrintable(QFileInfo(path).fileName()),
                byShape.score(), withFigures.score(), withFigures.recall, withFigures.precision);
  }
  std::printf("lowest agreement drawn from figures: %.2f\n", lowest);
  return 0;
}
