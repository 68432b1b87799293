#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QNetworkAccessManager;

// Whether the first run is done, for the whole run. complete() stores the
// answers, sends the survey (once per process) and marks it done.
class OnboardingState final : public QObject {
    Q_OBJECT
public:
    static inline const QString completedKey = QStringLiteral("onboarding_completed");

    // Reads "onboarding_completed" from the standard user defaults now. The
    // network carries the survey and must outlive the state.
    explicit OnboardingState(QNetworkAccessManager& network, QObject* parent = nullptr);

    bool isCompleted() const { return m_completed; }

    void complete(const std::optional<QString>& writerType, const std::optional<QString>& writerTypeOther,
                  const QStringList& primaryUses, const std::optional<QString>& primaryUseOther);

signals:
    void isCompletedChanged(bool completed);

private:
    QNetworkAccessManager& m_network;
    bool m_completed;
};
