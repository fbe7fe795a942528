#ifndef ORVEL_NAVIGATOR_LABELINDEX_H
#define ORVEL_NAVIGATOR_LABELINDEX_H

#include <orvel/Node.h>

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace navigator {

class Hierarchy;

// The labels of every node of a hierarchy, at every level, ready to be searched as the user
// types: case-folded once into one block of text, so that a search is one scan of that block.
class LabelIndex {
 public:
  struct Entry {
    orv::node n;
    // The level whose graph holds the node.
    int level;
  };
  struct Result {
    // The first hits: those of the level preferred, then those of the other levels; in each,
    // labels that start with the text first, then the others, in the order of the levels.
    std::vector<Entry> hits;
    // All the labels that hold the text, beyond the hits kept.
    std::size_t total = 0;
  };

  LabelIndex() = default;
  explicit LabelIndex(const Hierarchy& hierarchy);

  // The labels holding text, whatever the case; an empty text finds nothing. At most limit
  // hits are kept. The hits of preferredLevel (the level shown; -1 for none) come first.
  Result find(const QString& text, std::size_t limit, int preferredLevel = -1) const;
  std::size_t size() const { return entries.size(); }

 private:
  // The case-folded labels in UTF-8, each followed by a line break (none is left inside one).
  std::string folded;
  // Where each label starts in folded, in the order of entries.
  std::vector<std::size_t> starts;
  std::vector<Entry> entries;
};

}  // namespace navigator

#endif
