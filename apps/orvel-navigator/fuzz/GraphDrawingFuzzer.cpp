// libFuzzer target for the whole way from bytes to pixels: the content is read as the viewer
// reads a file (any format it recognises), built into a hierarchy, shown in a node-link view,
// drawn once into the widget's framebuffer and picked all over. Bad input must end in
// GraphFileError; nothing may crash, overflow or leave the view pointing at a freed graph.
// Needs an X server (Xvfb): the OpenGL widget cannot live on Qt's offscreen platform.
#include "files/GraphFileError.h"
#include "files/GraphFileLoader.h"

#include <orvel/GlMainWidget.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/SelectedEntity.h>

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

QApplication* application = nullptr;
orv::NodeLinkDiagramComponent* view = nullptr;

void check(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  application = new QApplication(*argc, *argv);
  view = new orv::NodeLinkDiagramComponent();
  view->getWidget()->resize(160, 120);
  view->getWidget()->show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const navigator::Hierarchy hierarchy = navigator::GraphFileLoader::load(content, "fuzz");
    view->setGraph(hierarchy.top());
    orv::GlMainWidget* widget = view->getGlMainWidget();
    widget->draw();
    check(!widget->grabFramebuffer().isNull());
    std::vector<orv::SelectedEntity> nodes;
    std::vector<orv::SelectedEntity> edges;
    widget->pickNodesEdges(0, 0, widget->width(), widget->height(), nodes, edges);
    orv::SelectedEntity entity;
    widget->pickNodesEdges(widget->width() / 2, widget->height() / 2, entity);
    view->setGraph(nullptr);
  } catch (const navigator::GraphFileError& error) {
    check(error.what()[0] != '\0');
  }
  return 0;
}
