#include "window/HelpPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace navigator {

namespace {

QString viewerHelpText() {
  return QObject::tr(
      "<h4>In this viewer</h4>"
      "<b>Right or middle button</b> also go outside a metanode<br>"
      "<b>Wheel</b> zoom about the pointer, and through the levels: on into a metanode that "
      "fills the view, out of a level shown whole<br>"
      "<b>Arrow keys</b> pan, <b>+</b> / <b>-</b> zoom<br>"
      "<b>Escape</b>, <b>Backspace</b> or <b>Alt + Left</b> go up one level<br>"
      "<b>Enter</b> go inside the metanode under the pointer<br>"
      "<b>Home</b> or <b>F</b> fit the level in the view<br>"
      "<b>Ctrl + F</b> find a node by its label in every level and fly to it<br>"
      "<b>Path above the view</b> click a level to go up to it<br><br>"
      "Click the view (or Tab to it) for the keys to reach it. Clicks and keys made while the "
      "view glides are ignored.");
}

}  // namespace

HelpPanel::HelpPanel(QWidget* parent) : QWidget(parent), viewerLines(new QLabel) {
  setObjectName("helpPanel");
  column = new QVBoxLayout(this);
  column->setContentsMargins(8, 4, 8, 8);
  viewerLines->setObjectName("viewerHelp");
  viewerLines->setText(viewerHelpText());
  viewerLines->setWordWrap(true);
  viewerLines->setAlignment(Qt::AlignTop);
  column->addWidget(viewerLines);
  column->addStretch(1);
  setMinimumWidth(120);
}

void HelpPanel::setInteractorHelp(QWidget* help) {
  delete currentHelp;
  currentHelp = help;
  // The stretch below the viewer's lines takes the spare height, so the two stay together.
  if (help)
    column->insertWidget(0, help);
  fitTextHeights();
}

void HelpPanel::addOption(QAction* action) {
  auto* box = new QCheckBox(action->text().remove(QLatin1Char('&')));
  box->setObjectName(action->objectName() + "Box");
  box->setToolTip(action->toolTip());
  box->setChecked(action->isChecked());
  connect(box, &QCheckBox::toggled, action, &QAction::setChecked);
  connect(action, &QAction::toggled, box, &QCheckBox::setChecked);
  column->insertWidget(column->indexOf(viewerLines) + 1 + options++, box);
}

void HelpPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitTextHeights();
}

bool HelpPanel::event(QEvent* event) {
  // A help whose text changes (an interactor may write into it) asks for a new layout.
  if (event->type() == QEvent::LayoutRequest)
    fitTextHeights();
  return QWidget::event(event);
}

void HelpPanel::fitTextHeights() {
  // A dock does not ask its content for the height of wrapped text at the width it gets: each
  // text is given the height it needs at the panel's width.
  const QMargins margins = column->contentsMargins();
  const int width = contentsRect().width() - margins.left() - margins.right();
  // The interactor's own size policy may have dropped the height-for-width flag of its label.
  for (QWidget* text : {currentHelp, static_cast<QWidget*>(viewerLines)}) {
    const int height = text ? text->heightForWidth(width) : 0;
    if (height > 0 && text->minimumHeight() != height)
      text->setMinimumHeight(height);
  }
}

}  // namespace navigator
