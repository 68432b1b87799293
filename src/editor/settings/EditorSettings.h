#pragma once

#include "AppAppearance.h"
#include "EditorTheme.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class UserDefaults;

// The writer's preferences for the whole application. Each one is read from
// the standard user defaults once, when the object is made, and written back
// on every assignment, so the user defaults stay the store of record.
// One instance lives for the whole run; main thread only.
class EditorSettings : public QObject {
    Q_OBJECT
public:
    // Binds to UserDefaults::standard() and reads every preference.
    explicit EditorSettings(QObject* parent = nullptr);

    UserDefaults& defaults() const { return m_defaults; }

    AppAppearance appearance() const { return m_appearance; }
    QMap<QString, QString> colorOverrides() const { return m_colorOverrides; }
    QString fontFamily() const { return m_fontFamily; }
    double fontSize() const { return m_fontSize; }
    bool spellCheck() const { return m_spellCheck; }
    bool typewriter() const { return m_typewriter; }
    bool focusMode() const { return m_focusMode; }
    bool dropCap() const { return m_dropCap; }
    ContentWidth contentWidth() const { return m_contentWidth; }
    QString readAloudVoice() const { return m_readAloudVoice; }
    double readAloudRate() const { return m_readAloudRate; }
    bool autoNameSheets() const { return m_autoNameSheets; }
    bool allowsWritingTools() const { return m_allowsWritingTools; }
    qint64 dailyGoal() const { return m_dailyGoal; }
    qint64 weeklyGoal() const { return m_weeklyGoal; }

    // Every setter stores the value, writes its key at once and announces
    // changed(), also when the value is the same. Nothing is clamped: bounds
    // are the callers' business.
    void setAppearance(AppAppearance appearance);
    void setColorOverrides(const QMap<QString, QString>& overrides);
    void setFontFamily(const QString& family);
    void setFontSize(double points);
    void setSpellCheck(bool on);
    void setTypewriter(bool on);
    void setFocusMode(bool on);
    void setDropCap(bool on);
    void setContentWidth(ContentWidth width);
    void setReadAloudVoice(const QString& voice);
    void setReadAloudRate(double rate);
    void setAutoNameSheets(bool on);
    void setAllowsWritingTools(bool on);
    void setDailyGoal(qint64 words);
    void setWeeklyGoal(qint64 words);

    // The colours of one scheme: the built-in ones with the overrides put in.
    ThemePalette palette(bool dark) const;
    std::optional<QString> colorOverride(EditorColor color, bool dark) const;
    // Stores the colour upper-cased, or removes the override when there is
    // none or it equals the built-in colour (ignoring case).
    void setColorOverride(EditorColor color, bool dark, const std::optional<QString>& hex);
    // Removes the overrides of one scheme; the other scheme's stay.
    void resetColorOverrides(bool dark);
    // The CSS variables the editor page gets for one scheme.
    QMap<QString, QString> themeVariables(bool dark) const;

    // The stored "allow_writing_tools", read straight from the standard user
    // defaults (for web views that have no EditorSettings at hand).
    static bool storedAllowsWritingTools();
    // The stored "auto_name_sheets", read straight from the standard user
    // defaults each time (the store's auto-naming asks before every delay).
    static bool storedAutoNameSheets();

signals:
    // After any assignment.
    void changed();
    // After an assignment to the appearance; the application applies it.
    void appearanceChanged(AppAppearance appearance);

private:
    template <typename T>
    void assign(T& field, const T& value, const char* key, const QVariant& stored);

    UserDefaults& m_defaults;
    AppAppearance m_appearance;
    QMap<QString, QString> m_colorOverrides;
    QString m_fontFamily;
    double m_fontSize;
    bool m_spellCheck;
    bool m_typewriter;
    bool m_focusMode;
    bool m_dropCap;
    ContentWidth m_contentWidth;
    QString m_readAloudVoice;
    double m_readAloudRate;
    bool m_autoNameSheets;
    bool m_allowsWritingTools;
    qint64 m_dailyGoal;
    qint64 m_weeklyGoal;
};
