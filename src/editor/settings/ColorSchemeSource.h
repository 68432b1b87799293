#pragma once

#include <QObject>

// The desktop's light or dark preference, which the "system" appearance
// follows. Behind an interface so tests can stand in for the desktop.
class ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when the desktop asks for dark; false when it asks for light, has
    // no preference or cannot be asked.
    virtual bool prefersDark() const = 0;

signals:
    void preferenceChanged();
};
