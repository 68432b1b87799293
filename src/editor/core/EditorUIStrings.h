#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The labels of the editor page's own controls. The page receives them as
// window.__twStrings, English label -> localised text, before its scripts run.
namespace EditorUIStrings {

// The English labels, in their fixed order.
const QStringList& labels();
// Every label with its translation in the current language (the label
// itself when there is none).
QMap<QString, QString> localized();
// "window.__twStrings = {...};" with the keys sorted, so equal languages give
// equal scripts.
QString script();

}  // namespace EditorUIStrings
