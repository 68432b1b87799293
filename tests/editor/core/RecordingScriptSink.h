#pragma once

#include "ScriptSink.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <utility>

// Stands in for the editor page: keeps every script the bridge sends and can
// read the command back out of it.
class RecordingScriptSink final : public ScriptSink {
public:
    void evaluate(const QString& script) override
    {
        scripts.append(script);
        if (onCommand)
            onCommand(command(script));
    }

    // The command inside a script, undoing the template-literal escaping.
    static QJsonObject command(const QString& script)
    {
        const QString prefix = QStringLiteral("window.__tiptapReceive?.(`");
        const QString suffix = QStringLiteral("`)");
        if (!script.startsWith(prefix) || !script.endsWith(suffix))
            return {};
        const QString escaped = script.mid(prefix.size(), script.size() - prefix.size() - suffix.size());
        QString json;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == QLatin1Char('\\') && i + 1 < escaped.size())
                ++i;
            json.append(escaped[i]);
        }
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }

    QList<QJsonObject> commands() const
    {
        QList<QJsonObject> result;
        for (const QString& script : scripts)
            result.append(command(script));
        return result;
    }

    QStringList types() const
    {
        QStringList result;
        for (const QJsonObject& command : commands())
            result.append(command.value(QStringLiteral("type")).toString());
        return result;
    }

    // Hands a fence when keys went to the page since the last one, as the
    // web view does; the test says when keys went (keysHanded).
    bool fenceInput() override
    {
        if (!std::exchange(keysHanded, false))
            return false;
        ++fences;
        return true;
    }

    QStringList scripts;
    bool keysHanded = false;
    int fences = 0;
    // Plays the page's part: runs for every command, after it was recorded.
    std::function<void(const QJsonObject&)> onCommand;
};
