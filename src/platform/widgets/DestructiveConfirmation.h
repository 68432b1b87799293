#pragma once

#include <QString>

class QWidget;

// The one question asked before anything is deleted or cleared: a title
// always shown, a message, the destructive button and Cancel, which is the
// default. True when the writer confirmed.
namespace DestructiveConfirmation {

bool ask(QWidget* parent, const QString& title, const QString& message, const QString& confirmLabel);

}  // namespace DestructiveConfirmation
