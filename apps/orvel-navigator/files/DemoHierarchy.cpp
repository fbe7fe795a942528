/*
 * Builds a sample hierarchy as a HierarchyDescription from name tables, nested loops and a seeded
 * random engine. Each subsystem is a node on level 0 with a nested level of modules and services,
 * and each module has a nested level of classes. The indices of a level's nodes are collected in a
 * vector first, because connect needs the complete list to link them. One engine serves all the
 * edge choices, so adding or moving a draw changes the edges chosen after it.
 */
#include "files/DemoHierarchy.h"

#include <QColor>

#include <random>
#include <string>

namespace navigator {

namespace {

const char* const subsystemNames[] = {"storage", "network", "render", "audio", "scripting", "ui"};
const char* const moduleNames[] = {"core", "cache", "io", "codec", "scheduler"};
const char* const serviceNames[] = {"api", "config", "tests"};
const char* const classNames[] = {"Manager", "Factory", "Buffer", "Reader",  "Writer", "Queue",
                                  "Pool",    "Handle",  "Parser", "Monitor", "Timer",  "Index"};
// Indexed by subsystem, like subsystemNames, so it needs at least as many entries.
const char* const packageNames[] = {"detail", "alloc", "hash", "log", "trace", "util"};

orv::Color colorOfHue(int hue, int saturation, int value) {
  const QColor color = QColor::fromHsv(hue, saturation, value);
  return orv::Color(static_cast<unsigned char>(color.red()),
                    static_cast<unsigned char>(color.green()),
                    static_cast<unsigned char>(color.blue()));
}

// A spanning chain plus a few chords: every level is connected and not just a tree.
void connect(HierarchyDescription& description, const std::vector<int>& nodes, int chords,
             std::mt19937& random) {
  // Linking each node to a random earlier one keeps the level in one piece: node 3 joins one of
  // nodes 0 to 2, which are already connected. This gives one edge fewer than there are nodes.
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    std::uniform_int_distribution<std::size_t> earlier(0, i - 1);
    description.addEdge(nodes[earlier(random)], nodes[i]);
  }
  // The list must not be empty here, or size() - 1 would wrap round to a huge index.
  std::uniform_int_distribution<std::size_t> any(0, nodes.size() - 1);
  for (int i = 0; i < chords; ++i) {
    const int source = nodes[any(random)];
    const int target = nodes[any(random)];
    // A draw that picks the same node twice is dropped, so chords is an upper limit rather than an
    // exact count.
    if (source != target)
      description.addEdge(source, target);
  }
}

}  // namespace

HierarchyDescription makeDemoHierarchy() {
  HierarchyDescription description;
  // The fixed seed makes the engine give the same sequence in each run.
  std::mt19937 random(20240601);
  std::vector<int> topNodes;
  std::vector<std::vector<int>> classesBySubsystem;
  const int subsystemCount = static_cast<int>(std::size(subsystemNames));
  for (int s = 0; s < subsystemCount; ++s) {
    // Spreads the hues evenly round the colour circle: with six subsystems they are 0, 60, 120,
    // 180, 240 and 300. Everything inside a subsystem keeps its hue and varies only saturation and
    // value.
    const int hue = 360 * s / subsystemCount;
    const std::string subsystemName = subsystemNames[s];
    const int subsystem = description.addNode(0, subsystemName);
    description.nodes[static_cast<std::size_t>(subsystem)].color = colorOfHue(hue, 170, 200);
    topNodes.push_back(subsystem);
    const int subsystemLevel = description.addNestedLevel(subsystem);
    std::vector<int> subsystemMembers;
    std::vector<int> subsystemClasses;
    for (int m = 0; m < static_cast<int>(std::size(moduleNames)); ++m) {
      const std::string moduleName = subsystemName + "." + moduleNames[m];
      const int module = description.addNode(subsystemLevel, moduleName);
      description.nodes[static_cast<std::size_t>(module)].color = colorOfHue(hue, 140, 225);
      subsystemMembers.push_back(module);
      const int moduleLevel = description.addNestedLevel(module);
      std::vector<int> classes;
      // Varies the size of modules from 8 to 12 classes; s = 1 and m = 3 give 8 + 4 = 12.
      // classNames has exactly 12 entries, so a larger range needs more names.
      const int classCount = 8 + (s + m) % 5;
      for (int c = 0; c < classCount; ++c) {
        const int index = description.addNode(moduleLevel, moduleName + "." + classNames[c]);
        // The node is added under its full dotted name, such as "storage.core.Manager", while the
        // label keeps only the last part.
        description.nodes[static_cast<std::size_t>(index)].label = classNames[c];
        description.nodes[static_cast<std::size_t>(index)].color = colorOfHue(hue, 90, 245);
        classes.push_back(index);
      }
      // Only the first module of each subsystem gets an inner package, which adds a fourth level
      // there.
      if (m == 0) {
        const std::string packageName = moduleName + "." + packageNames[s];
        const int package = description.addNode(moduleLevel, packageName);
        description.nodes[static_cast<std::size_t>(package)].label = packageNames[s];
        description.nodes[static_cast<std::size_t>(package)].color = colorOfHue(hue, 200, 160);
        // The package counts as one of the classes from here on, so it is linked with them below
        // and can also be an end of the dependencies added last. Its six inner nodes are linked
        // only among themselves.
        classes.push_back(package);
        const int packageLevel = description.addNestedLevel(package);
        std::vector<int> inner;
        for (int i = 0; i < 6; ++i) {
          const int index =
              description.addNode(packageLevel, packageName + "." + std::to_string(i));
          description.nodes[static_cast<std::size_t>(index)].label =
              packageNames[s] + std::to_string(i);
          description.nodes[static_cast<std::size_t>(index)].color = colorOfHue(hue, 60, 250);
          inner.push_back(index);
        }
        connect(description, inner, 2, random);
      }
      connect(description, classes, 3, random);
      subsystemClasses.insert(subsystemClasses.end(), classes.begin(), classes.end());
    }
    for (const char* service : serviceNames) {
      const int index = description.addNode(subsystemLevel, subsystemName + "." + service);
      description.nodes[static_cast<std::size_t>(index)].label = service;
      description.nodes[static_cast<std::size_t>(index)].color = colorOfHue(hue, 60, 235);
      subsystemMembers.push_back(index);
    }
    connect(description, subsystemMembers, 2, random);
    classesBySubsystem.push_back(subsystemClasses);
  }
  for (const char* name : {"main", "plugins", "settings"}) {
    const int index = description.addNode(0, name);
    description.nodes[static_cast<std::size_t>(index)].color = orv::Color(120, 120, 130);
    topNodes.push_back(index);
  }
  // Waits until the three plain nodes have joined the subsystems, so that they are connected too.
  connect(description, topNodes, 3, random);

  // Dependencies between classes of different modules and subsystems: they show as edges
  // between the modules, and between the subsystems, that hold them.
  for (int s = 0; s < subsystemCount; ++s) {
    const auto& own = classesBySubsystem[static_cast<std::size_t>(s)];
    // The modulo closes a ring: subsystem 5 depends on subsystem 0.
    const auto& next = classesBySubsystem[static_cast<std::size_t>((s + 1) % subsystemCount)];
    std::uniform_int_distribution<std::size_t> pickOwn(0, own.size() - 1);
    std::uniform_int_distribution<std::size_t> pickNext(0, next.size() - 1);
    // Both ends are drawn from all the subsystem's modules, so an edge may also stay inside one
    // module.
    for (int i = 0; i < 6; ++i)
      description.addEdge(own[pickOwn(random)], own[pickOwn(random)]);
    for (int i = 0; i < 2; ++i)
      description.addEdge(own[pickOwn(random)], next[pickNext(random)]);
  }
  return description;
}

}  // namespace navigator
