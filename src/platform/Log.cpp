/*
 * Sends warnings to Qt's log; noquote keeps the message free of added quotes and escapes.
 */
#include "Log.h"

#include <QDebug>

namespace Log {

void warning(const char* tag, const QString& message)
{
    qWarning().noquote().nospace() << '[' << tag << "] " << message;
}

}  // namespace Log
