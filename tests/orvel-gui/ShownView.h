/*
 * Prepares a view and an empty root graph for GUI tests, with helpers to add nodes, grab a frame
 * and convert world positions to pixels. The widget stays hidden until a test calls show, so
 * framing can be tested before any paint.
 */
#ifndef ORVEL_TESTS_GUI_SHOWNVIEW_H
#define ORVEL_TESTS_GUI_SHOWNVIEW_H

#include <orvel/ColorProperty.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/SizeProperty.h>

#include <QColor>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A node-link diagram view whose 300 x 200 widget may be shown, and a root graph with its view
// properties. QTest's pressed-button state is reset after each test.
class ShownView : public ::testing::Test {
 protected:
  // An overriding SetUp must call this one first. The property pointers belong to root and are
  // valid only as long as it lives.
  void SetUp() override {
    root = std::make_unique<orv::Graph>("root");
    layout = root->getProperty<orv::LayoutProperty>("viewLayout");
    size = root->getProperty<orv::SizeProperty>("viewSize");
    color = root->getProperty<orv::ColorProperty>("viewColor");
    view = std::make_unique<orv::NodeLinkDiagramComponent>();
    // Tests derive their pixel positions and margins from this size.
    widget()->resize(300, 200);
  }

  void TearDown() override {
    // The view goes first, while the graph it may show still exists.
    view.reset();
    root.reset();
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
  }

  void show() {
    widget()->show();
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget()));
  }

  orv::GlMainWidget* widget() const { return view->getGlMainWidget(); }
  orv::Camera& mainCamera() const { return widget()->getScene()->getLayer("Main")->getCamera(); }

  orv::node addNode(orv::Graph* graph, orv::Coord position, orv::Size nodeSize,
                    orv::Color nodeColor = orv::Color(255, 0, 0)) {
    orv::node n = graph->addNode();
    // Values go into root's properties even for a node added to a subgraph, which root contains as
    // well.
    layout->setNodeValue(n, position);
    size->setNodeValue(n, nodeSize);
    color->setNodeValue(n, nodeColor);
    return n;
  }

  QImage frame() {
    view->draw();
    return widget()->grabFramebuffer();
  }

  static bool isRed(const QImage& image, QPointF point) {
    QColor pixel = image.pixelColor(point.toPoint());
    return pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
  }

  static QPointF screenPoint(const orv::Camera& camera, orv::Coord world) {
    orv::Coord screen = camera.worldToScreen(world);
    return QPointF(screen[0], screen[1]);
  }

  std::unique_ptr<orv::Graph> root;
  orv::LayoutProperty* layout = nullptr;
  orv::SizeProperty* size = nullptr;
  orv::ColorProperty* color = nullptr;
  std::unique_ptr<orv::NodeLinkDiagramComponent> view;
};

#endif
