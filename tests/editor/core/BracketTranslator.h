/*
 * Marks translated labels with brackets, so a test can see whether a text really went through the
 * installed translation.
 */
#pragma once

#include <QByteArrayView>
#include <QTranslator>

// A stand-in translation: every editor UI label becomes "[label]".
class BracketTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string tells Qt that this translator has no entry, so other contexts keep their
        // own text.
        if (QByteArrayView(context) != "EditorUIStrings")
            return QString();
        return QLatin1Char('[') + QString::fromUtf8(source) + QLatin1Char(']');
    }
    bool isEmpty() const override { return false; }
};
