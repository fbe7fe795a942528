#ifndef ORVEL_EDGE_H
#define ORVEL_EDGE_H

#include <climits>
#include <functional>

namespace orv {

// An edge of a graph, identified by one unsigned 32-bit id. The default edge is the invalid one
// (all bits set); properties index their values by this id.
struct edge {
  unsigned int id;
  edge() : id(UINT_MAX) {}
  explicit edge(unsigned int edgeId) : id(edgeId) {}
  bool isValid() const { return id != UINT_MAX; }
  bool operator==(const edge& other) const { return id == other.id; }
  bool operator!=(const edge& other) const { return id != other.id; }
  bool operator<(const edge& other) const { return id < other.id; }
};

}  // namespace orv

namespace std {
template <>
struct hash<orv::edge> {
  size_t operator()(const orv::edge& e) const { return std::hash<unsigned int>()(e.id); }
};
}  // namespace std

#endif
