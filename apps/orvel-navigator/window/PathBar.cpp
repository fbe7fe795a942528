#include "window/PathBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace navigator {

const QString PathBar::separator = QStringLiteral("  \u25B8  ");

PathBar::PathBar(QWidget* parent) : QWidget(parent), row(new QHBoxLayout(this)) {
  setObjectName("pathBar");
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(0);
  QFont larger = font();
  larger.setPointSizeF(larger.pointSizeF() * 1.15);
  setFont(larger);
  setStyleSheet(
      "QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 6px;"
      " color: #1a4f9c; }"
      "QToolButton:hover { border-color: #8fb0de; background: #e6eefa;"
      " text-decoration: underline; }"
      "QLabel#pathSeparator { color: #777777; }"
      "QLabel#pathCurrent { font-weight: bold; padding: 2px 6px; }");
  // The bar is as high as a row of buttons from the start, so that entering the first level
  // below the outermost does not make the view below it shorter just after the switch.
  QToolButton probe(this);
  probe.setText(QStringLiteral("Level"));
  probe.ensurePolished();
  const QMargins margins = row->contentsMargins();
  setMinimumHeight(probe.sizeHint().height() + margins.top() + margins.bottom());
}

void PathBar::setPath(const QStringList& path) {
  names = path;
  while (QLayoutItem* item = row->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Shown at once rather than at the next turn of the event loop, so that the bar has its
  // height before the view below it draws.
  auto add = [this](QWidget* widget) {
    row->addWidget(widget);
    widget->show();
  };
  for (int depth = 0; depth < names.size(); ++depth) {
    if (depth > 0) {
      auto* arrow = new QLabel(QStringLiteral("\u25B8"));
      arrow->setObjectName("pathSeparator");
      add(arrow);
    }
    if (depth + 1 < names.size()) {
      auto* button = new QToolButton;
      button->setObjectName(QStringLiteral("pathLevel%1").arg(depth));
      button->setText(QString(names[depth]).replace("&", "&&"));
      button->setToolTip(tr("Go up to \"%1\"").arg(names[depth]));
      button->setCursor(Qt::PointingHandCursor);
      button->setAutoRaise(true);
      button->setFocusPolicy(Qt::NoFocus);
      connect(button, &QToolButton::clicked, this, [this, depth] { emit levelChosen(depth); });
      add(button);
    } else {
      auto* current = new QLabel(names[depth]);
      current->setObjectName("pathCurrent");
      current->setTextFormat(Qt::PlainText);
      add(current);
    }
  }
  row->addStretch(1);
}

}  // namespace navigator
