/*
 * Turns one level of a graph into DOT text, has a child process lay it out and reads the positions
 * and sizes back as placements. The node count and the edges per node pick the engine, and a
 * layered run that exceeds its time budget is repeated with the force-directed engine. Nodes
 * travel under their index in the input vector, which is how each result finds its node again. The
 * child runs outside the Graphviz lock; only parsing its answer holds it.
 */
#include "layout/GraphvizLayout.h"

#include "layout/GraphvizContext.h"
#include "layout/LayoutProcess.h"

#include <QByteArray>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace navigator {

namespace {
constexpr double pointsPerInch = 72.0;

std::atomic<std::chrono::milliseconds::rep> layeredBudgetMs{6000};

// A DOT string literal.
void appendQuoted(QByteArray& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c == '\n' ? ' ' : c;
  }
  out += '"';
}

// The text depends on the engine: the helper adds its own overlap removal only when the graph sets
// no overlap, so that attribute is written for the layered engine alone.
QByteArray levelAsDot(const std::vector<GraphvizLayout::Node>& nodes,
                      const std::vector<std::pair<int, int>>& edges, LayoutProcess::Engine engine) {
  const bool layered = engine == LayoutProcess::Engine::Layered;
  QByteArray dot;
  dot.reserve(static_cast<qsizetype>(nodes.size() * 48 + edges.size() * 16));
  dot += "digraph level {\n";
  // The force-directed engines get their overlap removal from the layout process.
  dot += layered ? "overlap=true;\n" : "splines=false;\n";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    dot += QByteArray::number(static_cast<qulonglong>(i));
    dot += " [label=";
    appendQuoted(dot, nodes[i].label);
    if (nodes[i].size) {
      // Quoted: DOT's numerals have no exponent, which a tiny or huge size is written with.
      dot += ",fixedsize=true,width=\"";
      // Graphviz takes widths and heights in inches: 36 points become 0.5.
      dot += QByteArray::number(nodes[i].size->getW() / pointsPerInch, 'g', 8);
      dot += "\",height=\"";
      dot += QByteArray::number(nodes[i].size->getH() / pointsPerInch, 'g', 8);
      dot += '"';
    }
    dot += "];\n";
  }
  for (const auto& [source, target] : edges) {
    dot += QByteArray::number(source);
    dot += "->";
    dot += QByteArray::number(target);
    dot += ";\n";
  }
  dot += "}\n";
  return dot;
}

// NAN marks an attribute the graph does not declare; an empty value reads as 0.
double attributeNumber(void* object, const char* name) {
  const char* value = agget(object, const_cast<char*>(name));
  return value ? std::strtod(value, nullptr) : NAN;
}

}  // namespace

std::chrono::milliseconds GraphvizLayout::layeredBudget() {
  return std::chrono::milliseconds(layeredBudgetMs.load());
}

void GraphvizLayout::setLayeredBudget(std::chrono::milliseconds budget) {
  layeredBudgetMs.store(budget.count());
}

std::chrono::milliseconds GraphvizLayout::layeredBudgetFor(std::size_t nodes) {
  // Zero means no time limit, since the layout process checks only budgets above zero.
  return nodes <= 200 ? std::chrono::milliseconds(0) : layeredBudget();
}

LayoutProcess::Engine GraphvizLayout::engineFor(std::size_t nodes, std::size_t edges) {
  // 1000 nodes with 4000 edges give 4 and stay layered; with 5000 edges they go to force-directed,
  // while 200 nodes with 1000 edges go to spring.
  const double perNode = nodes == 0 ? 0 : static_cast<double>(edges) / static_cast<double>(nodes);
  if (nodes <= layeredLayoutLimit && perNode <= densestLayered)
    return LayoutProcess::Engine::Layered;
  if (nodes <= springLayoutLimit)
    return LayoutProcess::Engine::Spring;
  return LayoutProcess::Engine::ForceDirected;
}

std::vector<GraphvizLayout::Placement> GraphvizLayout::layout(
    const std::vector<Node>& nodes, const std::vector<std::pair<int, int>>& edges) {
  if (nodes.size() > largestLayout)
    throw std::runtime_error(
        "a graph of " + std::to_string(nodes.size()) + " nodes is too large to lay out (at most " +
        std::to_string(largestLayout) + "): give its nodes positions in the file");
  const LayoutProcess::Engine engine = engineFor(nodes.size(), edges.size());
  const std::string subject =
      std::to_string(nodes.size()) + " nodes and " + std::to_string(edges.size()) + " edges";
  QByteArray laidOut;
  try {
    LayoutProcess::Options options;
    if (engine == LayoutProcess::Engine::Layered)
      options.budget = layeredBudgetFor(nodes.size());
    laidOut = LayoutProcess::run(levelAsDot(nodes, edges, engine), engine, subject, options);
  } catch (const LayoutOverBudget& overBudget) {
    // These options carry no budget, so the second run cannot end over budget again.
    LayoutProcess::Options options;
    options.reason = overBudget.what();
    laidOut = LayoutProcess::run(levelAsDot(nodes, edges, LayoutProcess::Engine::ForceDirected),
                                 LayoutProcess::Engine::ForceDirected, subject, options);
  }

  // Taken before the message capture starts and released after it ends, as both the parser and the
  // capture use global state.
  const std::lock_guard<std::mutex> lock(graphvizLock());
  GraphvizMessages messages;
  Agraph_t* graph = agmemread(laidOut.constData());
  if (!graph)
    throw std::runtime_error("the layout of " + subject +
                             " came back unreadable: " + messages.text());
  std::vector<Placement> placements;
  placements.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // The final 0 only looks the node up: a missing one gives null instead of being created.
    Agnode_t* vertex = agnode(graph, const_cast<char*>(std::to_string(i).c_str()), 0);
    const char* position = vertex ? agget(vertex, const_cast<char*>("pos")) : nullptr;
    double x = NAN;
    double y = NAN;
    // The finite check is needed besides the count because sscanf also accepts nan and inf as
    // numbers.
    if (!position || std::sscanf(position, "%lf,%lf", &x, &y) != 2 || !std::isfinite(x) ||
        !std::isfinite(y)) {
      agclose(graph);
      throw std::runtime_error("the layout of " + subject + " gave node " + std::to_string(i) +
                               " no position");
    }
    const double width = attributeNumber(vertex, "width") * pointsPerInch;
    const double height = attributeNumber(vertex, "height") * pointsPerInch;
    // Positions are already in points, unlike the sizes; a size that is missing or not finite
    // falls back to 54 by 36 points, or 0.75 by 0.5 inches.
    placements.push_back({orv::Coord(static_cast<float>(x), static_cast<float>(y)),
                          orv::Size(static_cast<float>(std::isfinite(width) ? width : 54.0),
                                    static_cast<float>(std::isfinite(height) ? height : 36.0), 1)});
  }
  agclose(graph);
  return placements;
}

}  // namespace navigator
