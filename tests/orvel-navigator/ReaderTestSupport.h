#ifndef ORVEL_TESTS_NAVIGATOR_READERTESTSUPPORT_H
#define ORVEL_TESTS_NAVIGATOR_READERTESTSUPPORT_H

#include "files/GraphFileError.h"
#include "files/HierarchyDescription.h"

#include <orvel/BoundingBox.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

// What the reader tests share: fixtures, look-ups in a description, and the check that a bad
// file is refused with "<file>:<line>: <reason>".
namespace readertest {

inline QByteArray fixture(const char* name) {
  QFile file(QStringLiteral(ORVEL_FIXTURES_DIR "/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

inline const navigator::HierarchyDescription::Node& nodeNamed(
    const navigator::HierarchyDescription& description, const std::string& id) {
  for (const auto& node : description.nodes)
    if (node.id == id)
      return node;
  ADD_FAILURE() << "no node " << id;
  static const navigator::HierarchyDescription::Node none;
  return none;
}

// "r,g,b" or "r,g,b,a" when alpha is not opaque; "unset" when absent.
inline std::string colorText(const std::optional<orv::Color>& color) {
  if (!color)
    return "unset";
  std::string text = std::to_string(color->getR()) + "," + std::to_string(color->getG()) + "," +
                     std::to_string(color->getB());
  if (color->getA() != 255)
    text += "," + std::to_string(color->getA());
  return text;
}

inline std::string endsOf(const navigator::HierarchyDescription& description,
                          const navigator::HierarchyDescription::Edge& edge) {
  return description.nodes[static_cast<std::size_t>(edge.source)].id + " -> " +
         description.nodes[static_cast<std::size_t>(edge.target)].id;
}

// The style of a node or an edge, empty when the reader gave it none.
inline const navigator::HierarchyDescription::NodeStyle& look(
    const navigator::HierarchyDescription::Node& node) {
  static const navigator::HierarchyDescription::NodeStyle none;
  return node.style ? *node.style : none;
}

inline const navigator::HierarchyDescription::EdgeStyle& look(
    const navigator::HierarchyDescription::Edge& edge) {
  static const navigator::HierarchyDescription::EdgeStyle none;
  return edge.style ? *edge.style : none;
}

// The box of the outlines a node's figure draws (its polygons and curves, not its texts) in the
// coordinates of the node's level; empty when it draws none.
inline orv::BoundingBox figureBoxOf(const navigator::HierarchyDescription::Node& node) {
  orv::BoundingBox box;
  if (!node.style || !node.position || node.style->figure.isEmpty())
    return box;
  for (const auto& primitive : node.style->figure.primitives())
    if (primitive.kind == orv::FigurePrimitive::Kind::Polygon ||
        primitive.kind == orv::FigurePrimitive::Kind::BSpline)
      for (const orv::Coord& point : primitive.points)
        box.expand(*node.position + point);
  return box;
}

// The box around the members of a nested level, each by its size about its position.
inline orv::BoundingBox contentBoxOf(const navigator::HierarchyDescription& description,
                                     int level) {
  orv::BoundingBox box;
  for (int index : description.levels[static_cast<std::size_t>(level)].nodes) {
    const auto& member = description.nodes[static_cast<std::size_t>(index)];
    const orv::Coord half(member.size->getW() / 2, member.size->getH() / 2);
    box.expand(*member.position - half);
    box.expand(*member.position + half);
  }
  return box;
}

// Each nested level's owner sits on an earlier level, as the builder requires.
inline void expectOwnersBeforeTheirLevels(const navigator::HierarchyDescription& description) {
  for (std::size_t level = 1; level < description.levels.size(); ++level)
    EXPECT_LT(description.nodes[static_cast<std::size_t>(description.levels[level].owner)].level,
              static_cast<int>(level));
}

struct BadFile {
  const char* name;
  std::string content;
  // Matched after "<file>:" at the start of the message.
  const char* message;
};

inline void PrintTo(const BadFile& row, std::ostream* os) {
  *os << row.name;
}

inline void expectRefusal(const std::function<void(const QByteArray&, const std::string&)>& read,
                          const BadFile& row) {
  try {
    read(QByteArray::fromStdString(row.content), "bad.file");
    ADD_FAILURE() << "the file was read";
  } catch (const navigator::GraphFileError& error) {
    EXPECT_TRUE(QRegularExpression(QString("^bad\\.file:") + row.message)
                    .match(QString::fromStdString(error.what()))
                    .hasMatch())
        << error.what();
  }
}

}  // namespace readertest

#endif
