/*
 * Provides the fixture for tests that draw a small graph and read back its pixels. SetUp builds
 * the graph and its properties first, then shows the widget and hands it the graph and the
 * metanode renderer; TearDown goes the other way. Tests add elements through addNode and addEdge,
 * adjust the camera or the properties, and call frame() to get the resulting image.
 */
#ifndef ORVEL_TESTS_OGL_DRAWNGRAPH_H
#define ORVEL_TESTS_OGL_DRAWNGRAPH_H

#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlMetaNodeRenderer.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A shown 200 x 200 widget whose "Main" camera maps world (x, y) to widget pixel (x, 200 - y),
// and a root graph whose subgraph "shown" is displayed, with the view properties shared by the
// whole hierarchy.
class DrawnGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<orv::Graph>("root");
    layout = root->getProperty<orv::LayoutProperty>("viewLayout");
    size = root->getProperty<orv::SizeProperty>("viewSize");
    rotation = root->getProperty<orv::DoubleProperty>("viewRotation");
    color = root->getProperty<orv::ColorProperty>("viewColor");
    label = root->getProperty<orv::StringProperty>("viewLabel");
    shown = root->addSubGraph("shown");
    widget = std::make_unique<orv::GlMainWidget>();
    widget->resize(200, 200);
    widget->show();
    // A failed assertion returns from SetUp at once, so the scene then gets no graph.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->getScene()->setGraph(shown, &metaNodeRenderer);
    resetCamera();
  }

  void TearDown() override {
    // The widget goes first because its scene still refers to a graph under root.
    widget.reset();
    root.reset();
  }

  void resetCamera() {
    orv::Camera& camera = mainCamera();
    camera.setCenter(orv::Coord(100, 100, 0));
    // A radius of 100 spans 200 units over the 200 pixels, one pixel per unit at zoom 1.
    camera.setSceneRadius(100);
    camera.setZoomFactor(1);
  }

  orv::Camera& mainCamera() { return widget->getScene()->getLayer("Main")->getCamera(); }
  orv::GlGraphComposite* composite() { return widget->getScene()->getGlGraphComposite(); }

  orv::node addNode(orv::Graph* graph, orv::Coord position, orv::Size nodeSize,
                    orv::Color nodeColor) {
    orv::node n = graph->addNode();
    // The properties belong to root, so this works for a node of any graph below it, such as a
    // metanode's content.
    layout->setNodeValue(n, position);
    size->setNodeValue(n, nodeSize);
    color->setNodeValue(n, nodeColor);
    return n;
  }

  orv::edge addEdge(orv::Graph* graph, orv::node from, orv::node to, orv::Color edgeColor) {
    orv::edge e = graph->addEdge(from, to);
    color->setEdgeValue(e, edgeColor);
    return e;
  }

  QImage frame() {
    widget->draw(false);
    return widget->grabFramebuffer();
  }

  std::unique_ptr<orv::Graph> root;
  orv::Graph* shown = nullptr;
  orv::LayoutProperty* layout = nullptr;
  orv::SizeProperty* size = nullptr;
  orv::DoubleProperty* rotation = nullptr;
  orv::ColorProperty* color = nullptr;
  orv::StringProperty* label = nullptr;
  // Declared before the widget, so it is destroyed after the widget whose scene holds its address.
  orv::GlMetaNodeRenderer metaNodeRenderer;
  std::unique_ptr<orv::GlMainWidget> widget;
};

#endif
