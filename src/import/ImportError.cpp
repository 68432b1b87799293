/*
 * Builds the translated sentence shown for a failed import from its kind and file name; a kind
 * outside the switch gives an empty string.
 */
#include "ImportError.h"

#include <QCoreApplication>

namespace DocumentImporter {

QString ImportError::message() const
{
    switch (kind) {
    case Kind::Unreadable:
        return QCoreApplication::translate("DocumentImporter", "Couldn't read “%1”.").arg(fileName);
    case Kind::TooLarge:
        return QCoreApplication::translate("DocumentImporter", "“%1” is too large to import.").arg(fileName);
    }
    return QString();
}

}  // namespace DocumentImporter
