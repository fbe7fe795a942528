#ifndef ORVEL_PLUGINCATEGORIES_H
#define ORVEL_PLUGINCATEGORIES_H

#include <QObject>
#include <QString>

#include <string>

namespace orv {

// One name per plug-in kind. Each translation unit holds its own copy, translated when the
// library that holds it is loaded; a translation installed later does not change them.
static const std::string INTERACTOR_CATEGORY = QObject::tr("Interactor").toStdString();
static const std::string ALGORITHM_CATEGORY = QObject::tr("Algorithm").toStdString();
static const std::string PROPERTY_ALGORITHM_CATEGORY = QObject::tr("Property").toStdString();
static const std::string BOOLEAN_ALGORITHM_CATEGORY = QObject::tr("Filtering").toStdString();
static const std::string COLOR_ALGORITHM_CATEGORY = QObject::tr("Coloring").toStdString();
static const std::string DOUBLE_ALGORITHM_CATEGORY = QObject::tr("Metric").toStdString();
static const std::string INTEGER_ALGORITHM_CATEGORY = QObject::tr("Metric").toStdString();
static const std::string LAYOUT_ALGORITHM_CATEGORY = QObject::tr("Layout").toStdString();
static const std::string SIZE_ALGORITHM_CATEGORY = QObject::tr("Resizing").toStdString();
static const std::string STRING_ALGORITHM_CATEGORY = QObject::tr("Labeling").toStdString();
static const std::string VIEW_CATEGORY = QObject::tr("Panel").toStdString();

}  // namespace orv

#endif
