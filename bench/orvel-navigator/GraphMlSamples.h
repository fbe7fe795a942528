#ifndef ORVEL_BENCH_NAVIGATOR_GRAPHMLSAMPLES_H
#define ORVEL_BENCH_NAVIGATOR_GRAPHMLSAMPLES_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

// GraphML files shaped like laid-out drawings, for the benchmarks that read and open them.
namespace graphml_samples {

inline const char* const header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
    "<key id=\"x\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>\n"
    "<key id=\"y\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>\n"
    "<key id=\"l\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n";

inline void writeNode(std::ofstream& out, const std::string& id, double x, double y) {
  out << "<node id=\"" << id << "\"><data key=\"x\">" << x << "</data><data key=\"y\">" << y
      << "</data><data key=\"l\">node " << id << "</data></node>\n";
}

// Laid out as a drawing is: rows of nodes with some jitter, most edges between neighbours,
// one in ten a long edge across the drawing; every node labelled.
struct Drawing {
  explicit Drawing(unsigned seed) : random(seed) {}
  double jitter() { return std::uniform_real_distribution<double>(-3, 3)(random); }
  // An edge end for node i of count: a neighbour, or anywhere.
  int partner(int i, int count, int rowLength) {
    if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
      return std::uniform_int_distribution<int>(0, count - 1)(random);
    const int step = std::uniform_int_distribution<int>(0, 1)(random) ? 1 : rowLength;
    return (i + step) % count;
  }
  std::mt19937 random;
};

// nodes nodes and twice as many edges in one graph, in rows of 400, positions and labels given.
inline void writeFlat(const std::string& path, int nodes) {
  std::ofstream out(path);
  out << header << "<graph id=\"G\" edgedefault=\"directed\">\n";
  Drawing drawing(7);
  const int row = 400;
  for (int i = 0; i < nodes; ++i)
    writeNode(out, "n" + std::to_string(i), (i % row) * 10 + drawing.jitter(),
              (i / row) * 10 + drawing.jitter());
  for (int i = 0; i < 2 * nodes; ++i) {
    const int source = i / 2;
    out << "<edge source=\"n" << source << "\" target=\"n" << drawing.partner(source, nodes, row)
        << "\"/>\n";
  }
  out << "</graph>\n</graphml>\n";
}

// About nodes nodes in three levels: 20 groups of 50 groups of nodes / 1000 nodes, positions
// and labels given, edges between neighbours inside each group and a tenth of them, long,
// across groups. igraph's reader skips the contents of nested graphs, so its baseline reads the
// same nodes and edges written into one graph, the flat twin at twinPath.
inline void writeNested(const std::string& path, const std::string& twinPath, int nodes) {
  std::ofstream out(path);
  std::ofstream twin(twinPath);
  for (std::ofstream* file : {&out, &twin})
    *file << header << "<graph id=\"G\" edgedefault=\"directed\">\n";
  Drawing drawing(11);
  const int leaves = nodes / 1000;
  const int row = std::max(1, static_cast<int>(std::sqrt(leaves)));
  auto leafId = [](int a, int b, int c) {
    return "a" + std::to_string(a) + "b" + std::to_string(b) + "c" + std::to_string(c);
  };
  auto edge = [](std::ofstream& file, const std::string& source, const std::string& target) {
    file << "<edge source=\"" << source << "\" target=\"" << target << "\"/>\n";
  };
  auto group = [&](const std::string& id, int x, int y, const std::string& label) {
    for (std::ofstream* file : {&out, &twin})
      *file << "<node id=\"" << id << "\"><data key=\"x\">" << x << "</data><data key=\"y\">" << y
            << "</data><data key=\"l\">" << label << "</data>";
    out << "<graph>\n";
    twin << "</node>\n";
  };
  std::vector<std::pair<std::string, std::string>> longEdges;
  for (int a = 0; a < 20; ++a) {
    const std::string outer = "a" + std::to_string(a);
    group(outer, (a % 5) * 100, (a / 5) * 100, "group " + std::to_string(a));
    for (int b = 0; b < 50; ++b) {
      group(outer + "b" + std::to_string(b), (b % 10) * 100, (b / 10) * 100,
            "part " + std::to_string(b));
      for (int c = 0; c < leaves; ++c) {
        const double x = (c % row) * 10 + drawing.jitter();
        const double y = (c / row) * 10 + drawing.jitter();
        writeNode(out, leafId(a, b, c), x, y);
        writeNode(twin, leafId(a, b, c), x, y);
      }
      for (int c = 0; c < leaves; ++c) {
        const int other = drawing.partner(c, leaves, row);
        if (std::uniform_int_distribution<int>(0, 9)(drawing.random) == 0) {
          longEdges.emplace_back(
              leafId(a, b, c),
              leafId(std::uniform_int_distribution<int>(0, 19)(drawing.random),
                     std::uniform_int_distribution<int>(0, 49)(drawing.random), other));
        } else {
          edge(out, leafId(a, b, c), leafId(a, b, other));
          edge(twin, leafId(a, b, c), leafId(a, b, other));
        }
      }
      out << "</graph></node>\n";
    }
    out << "</graph></node>\n";
  }
  for (const auto& [source, target] : longEdges) {
    edge(out, source, target);
    edge(twin, source, target);
  }
  for (std::ofstream* file : {&out, &twin})
    *file << "</graph>\n</graphml>\n";
}

}  // namespace graphml_samples

#endif
