/*
 * Keeps one column in a scroll area: the interactor's help if there is one, the viewer's text, the
 * option boxes, then a stretch. Changing the interactor replaces the first and rewrites the
 * second, while the boxes stay. Each box and its action are connected both ways, so either can be
 * switched and the other follows.
 */
#include "window/HelpPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace navigator {

namespace {

// Without the navigation, the line on the other mouse buttons gives way to a sentence saying what
// the keys, path and find go through.
QString viewerHelpText(bool navigating) {
  QString lines = QObject::tr("<h4>In this viewer</h4>");
  if (navigating)
    lines += QObject::tr("<b>Right or middle button</b> also go outside a metanode<br>");
  lines += QObject::tr(
      "<b>Wheel</b> zoom about the pointer, and through the levels: on into a metanode that "
      "fills the view, out of a level shown whole<br>"
      "<b>Drag</b> the background, or <b>Space + drag</b> anywhere, to pan<br>"
      "<b>Arrow keys</b> pan, <b>+</b> / <b>-</b> zoom<br>"
      "<b>Escape</b>, <b>Backspace</b> or <b>Alt + Left</b> go up one level<br>"
      "<b>Enter</b> go inside the metanode under the pointer<br>"
      "<b>Home</b> or <b>F</b> fit the level in the view<br>"
      "<b>Ctrl + F</b> find a node by its label in every level and fly to it<br>"
      "<b>Path above the view</b> click a level to go up to it<br><br>");
  if (!navigating)
    lines += QObject::tr("The keys, the path and find go through the metanode navigation. ");
  lines += QObject::tr(
      "Click the view (or Tab to it) for the keys to reach it. Clicks made while the view glides "
      "are ignored; each Escape pressed while it goes up goes up one more level.");
  return lines;
}

}  // namespace

HelpPanel::HelpPanel(QWidget* parent) : QScrollArea(parent), viewerLines(new QLabel) {
  setObjectName("helpPanel");
  setFrameShape(QFrame::NoFrame);
  // The content follows the panel's width, so the text wraps and only vertical scrolling is
  // needed.
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  column = new QVBoxLayout(content);
  column->setContentsMargins(8, 4, 8, 8);
  viewerLines->setObjectName("viewerHelp");
  viewerLines->setText(viewerHelpText(true));
  viewerLines->setWordWrap(true);
  viewerLines->setAlignment(Qt::AlignTop);
  column->addWidget(viewerLines);
  // Takes the spare height, so that the two texts stay together at the top.
  column->addStretch(1);
  setWidget(content);
  setMinimumWidth(120);
}

void HelpPanel::setInteractorHelp(QWidget* help, bool navigating) {
  // Deleting the old help also takes it out of the layout, so help must not be the widget already
  // shown. Deleting null does nothing.
  delete currentHelp;
  currentHelp = help;
  viewerLines->setText(viewerHelpText(navigating));
  if (!help)
    return;
  // A wrapped text takes the height it needs at the panel's width, whatever policy the
  // interactor gave its widget (setting one drops the label's height-for-width).
  QSizePolicy policy = help->sizePolicy();
  policy.setVerticalPolicy(QSizePolicy::Preferred);
  if (const auto* label = qobject_cast<QLabel*>(help))
    policy.setHeightForWidth(label->wordWrap());
  help->setSizePolicy(policy);
  column->insertWidget(0, help);
}

void HelpPanel::addOption(QAction* action) {
  auto* box = new QCheckBox(action->text().remove(QLatin1Char('&')));
  box->setObjectName(action->objectName() + "Box");
  box->setToolTip(action->toolTip());
  box->setChecked(action->isChecked());
  // toggled is emitted only on a real change, so the two connections do not call each other
  // endlessly.
  connect(box, &QCheckBox::toggled, action, &QAction::setChecked);
  connect(action, &QAction::toggled, box, &QCheckBox::setChecked);
  // The place is counted from the viewer's lines, whose index moves with the help above them. With
  // help shown they are at 1, so the first option goes to 2 and the second to 3, before the
  // stretch.
  column->insertWidget(column->indexOf(viewerLines) + 1 + options++, box);
}

}  // namespace navigator
