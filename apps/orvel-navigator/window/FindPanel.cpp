/*
 * Searches node labels as the user types and offers the hits in a list under the text box. Each
 * change of the text runs search(), which builds the label index when there is none, fills the
 * list and sets the count. A changed hierarchy drops the index and a changed level alters the
 * order; both repeat the search only while the panel is visible. Choosing a hit hides the panel
 * and emits its node and level, which the list item itself carries.
 */
#include "window/FindPanel.h"

#include "files/Hierarchy.h"
#include "window/PathBar.h"

#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace navigator {

namespace {

// Each list item stores its node id and level under these roles, so a choice needs nothing from
// the search that made it.
constexpr int nodeRole = Qt::UserRole;
constexpr int levelRole = Qt::UserRole + 1;

}  // namespace

FindPanel::FindPanel(QWidget* parent)
    : QFrame(parent), box(new QLineEdit), count(new QLabel), list(new QListWidget) {
  setObjectName("findPanel");
  setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  auto* row = new QHBoxLayout;
  auto* title = new QLabel(tr("Find:"));
  box->setObjectName("findBox");
  box->setPlaceholderText(tr("a part of a label, in any level"));
  box->setClearButtonEnabled(true);
  title->setBuddy(box);
  count->setObjectName("findCount");
  auto* closeButton = new QToolButton;
  closeButton->setText(QStringLiteral("\u2715"));
  closeButton->setToolTip(tr("Close (Escape)"));
  closeButton->setAutoRaise(true);
  row->addWidget(title);
  row->addWidget(box, 1);
  row->addWidget(count);
  row->addWidget(closeButton);
  column->addLayout(row);
  list->setObjectName("findHits");
  list->setUniformItemSizes(true);
  // The arrows reach the list from the box, which keeps the keyboard.
  list->setFocusPolicy(Qt::NoFocus);
  column->addWidget(list);
  fitListHeight();
  box->installEventFilter(this);
  connect(box, &QLineEdit::textChanged, this, &FindPanel::search);
  connect(box, &QLineEdit::returnPressed, this, &FindPanel::chooseCurrent);
  connect(list, &QListWidget::itemClicked, this, &FindPanel::chooseCurrent);
  connect(closeButton, &QToolButton::clicked, this, &FindPanel::close);
  hide();
}

// The index and the listed items refer to the former hierarchy's nodes and levels, so both go
// before anything can be chosen from them.
void FindPanel::setHierarchy(const Hierarchy* shown) {
  hierarchy = shown;
  index.reset();
  list->clear();
  count->clear();
  if (isVisible())
    search(box->text());
}

void FindPanel::setCurrentLevel(int level) {
  if (level == currentLevel)
    return;
  currentLevel = level;
  if (isVisible())
    search(box->text());
}

void FindPanel::open() {
  show();
  box->setFocus(Qt::ShortcutFocusReason);
  box->selectAll();
}

std::optional<LabelIndex::Entry> FindPanel::showHitsOf(const QString& text) {
  open();
  box->setText(text);
  if (list->count() == 0)
    return std::nullopt;
  // The items stand in the order of the search result, so row 0 is its first hit.
  const QListWidgetItem* first = list->item(0);
  return LabelIndex::Entry{orv::node(first->data(nodeRole).toUInt()),
                           first->data(levelRole).toInt()};
}

void FindPanel::close() {
  hide();
  emit closed();
}

void FindPanel::search(const QString& text) {
  list->clear();
  // Text of blanks alone counts as empty: it clears the list instead of matching labels that
  // contain a blank.
  if (!hierarchy || text.trimmed().isEmpty()) {
    count->clear();
    fitListHeight();
    return;
  }
  // Built by the first search with text and reused by the following keystrokes, until
  // setHierarchy() drops it.
  if (!index)
    index = std::make_unique<LabelIndex>(*hierarchy);
  const LabelIndex::Result result = index->find(text, listedHits, currentLevel);
  // Hits exist only where the labels do: the look-up below never creates the property.
  auto* labels = result.hits.empty()
                     ? nullptr
                     : hierarchy->root()->getProperty<orv::StringProperty>(orv::VIEW_LABEL);
  for (const LabelIndex::Entry& hit : result.hits) {
    QStringList path;
    for (const std::string& name : hierarchy->pathTo(hierarchy->levels()[hit.level].graph))
      path << QString::fromStdString(name);
    // Line breaks and runs of blanks become single blanks, so a label of several lines still fits
    // the one-line row.
    const QString label = QString::fromStdString(labels->getNodeValue(hit.n)).simplified();
    auto* item =
        new QListWidgetItem(label + QStringLiteral("    \u2014  ") + path.join(PathBar::separator));
    item->setData(nodeRole, hit.n.id);
    item->setData(levelRole, hit.level);
    list->addItem(item);
  }
  // With a current row from the start, Enter chooses the first hit without any arrow key.
  if (list->count() > 0)
    list->setCurrentRow(0);
  fitListHeight();
  // The total can exceed the hits returned: 350 matches with 200 listed read "first 200 of 350".
  if (result.total == 0)
    count->setText(tr("no match"));
  else if (result.total > result.hits.size())
    count->setText(tr("first %1 of %2").arg(result.hits.size()).arg(result.total));
  else
    count->setText(result.total == 1 ? tr("1 match") : tr("%1 matches").arg(result.total));
}

void FindPanel::fitListHeight() {
  // As tall as its hits, up to a few rows, so that the view keeps most of the window.
  constexpr int shownRows = 8;
  list->setVisible(list->count() > 0);
  // With rows of 20 pixels and a frame of 1, three hits give 3 * 20 + 2 = 62 pixels and fifty give
  // 8 * 20 + 2 = 162, the rest being reached by scrolling.
  const int rows = std::min(list->count(), shownRows);
  // Row 0 can stand for all rows because the list has uniform item sizes. An empty list has no row
  // to measure, hence the zero.
  const int rowHeight = list->count() > 0 ? list->sizeHintForRow(0) : 0;
  list->setFixedHeight(rows * rowHeight + 2 * list->frameWidth());
}

void FindPanel::chooseCurrent() {
  // Enter also arrives here when nothing is listed; the panel then stays open.
  QListWidgetItem* item = list->currentItem();
  if (!item)
    return;
  // Closed first, so that the flight is framed for the view's final size.
  hide();
  // Hiding leaves the items in place, so the item can still be read. Unlike close(), this path
  // does not emit closed().
  emit hitChosen(orv::node(item->data(nodeRole).toUInt()), item->data(levelRole).toInt());
}

bool FindPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Escape:
        close();
        return true;
      case Qt::Key_Down:
      case Qt::Key_Up:
      case Qt::Key_PageDown:
      case Qt::Key_PageUp: {
        // The list follows the arrows while the keyboard stays in the box.
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(list, &copy);
        return true;
      }
      // Other keys reach the box as usual, Enter among them, which comes back through
      // returnPressed to chooseCurrent().
      default:
        break;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace navigator
