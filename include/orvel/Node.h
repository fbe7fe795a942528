#ifndef ORVEL_NODE_H
#define ORVEL_NODE_H

#include <climits>
#include <functional>

namespace orv {

// A node of a graph, identified by one unsigned 32-bit id. The default node is the invalid one
// (all bits set); properties index their values by this id.
struct node {
  unsigned int id;
  node() : id(UINT_MAX) {}
  explicit node(unsigned int nodeId) : id(nodeId) {}
  bool isValid() const { return id != UINT_MAX; }
  bool operator==(const node& other) const { return id == other.id; }
  bool operator!=(const node& other) const { return id != other.id; }
  bool operator<(const node& other) const { return id < other.id; }
};

}  // namespace orv

namespace std {
template <>
struct hash<orv::node> {
  size_t operator()(const orv::node& n) const { return std::hash<unsigned int>()(n.id); }
};
}  // namespace std

#endif
