#include "window/LabelIndex.h"

#include "files/Hierarchy.h"

#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace navigator {

namespace {

std::string foldedUtf8(const QString& text) {
  QString folded = text.toCaseFolded();
  folded.replace(QChar('\n'), QChar(' '));
  return folded.toStdString();
}

}  // namespace

LabelIndex::LabelIndex(const Hierarchy& hierarchy) {
  orv::Graph* root = hierarchy.root();
  auto* labels = root->hasProperty(orv::VIEW_LABEL)
                     ? root->getProperty<orv::StringProperty>(orv::VIEW_LABEL)
                     : nullptr;
  if (!labels)
    return;
  const auto& levels = hierarchy.levels();
  for (std::size_t level = 0; level < levels.size(); ++level)
    for (orv::node n : levels[level].graph->nodes()) {
      const std::string label = labels->getNodeValue(n);
      if (label.empty())
        continue;
      starts.push_back(folded.size());
      folded += foldedUtf8(QString::fromStdString(label));
      folded += '\n';
      entries.push_back({n, static_cast<int>(level)});
    }
}

LabelIndex::Result LabelIndex::find(const QString& text, std::size_t limit,
                                    int preferredLevel) const {
  Result result;
  const std::string needle = foldedUtf8(text);
  if (needle.empty())
    return result;
  const std::string_view haystack(folded);
  // The preferred level's labels that start with the text, those that hold it further on, then
  // the same for the other levels.
  std::array<std::vector<std::size_t>, 4> groups;
  // Matches come in the order of the text, so the label holding each is found by walking the
  // label starts forward once over the whole search.
  std::size_t label = 0;
  std::size_t from = 0;
  while ((from = haystack.find(needle, from)) != std::string_view::npos) {
    while (label + 1 < starts.size() && starts[label + 1] <= from)
      ++label;
    ++result.total;
    std::vector<std::size_t>& group =
        groups[(entries[label].level == preferredLevel ? 0 : 2) + (from == starts[label] ? 0 : 1)];
    if (group.size() < limit)
      group.push_back(label);
    // One hit per label: go on with the next one.
    if (label + 1 == starts.size())
      break;
    from = starts[label + 1];
  }
  for (const std::vector<std::size_t>& group : groups)
    for (std::size_t label : group)
      if (result.hits.size() < limit)
        result.hits.push_back(entries[label]);
  return result;
}

}  // namespace navigator
