#include "ImportError.h"

#include <QCoreApplication>

namespace DocumentImporter {

QString ImportError::message() const
{
    switch (kind) {
    case Kind::Unreadable:
        return QCoreApplication::translate("DocumentImporter", "Couldn't read “%1”.").arg(fileName);
    }
    return QString();
}

}  // namespace DocumentImporter
