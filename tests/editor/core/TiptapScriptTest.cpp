/*
 * Checks that a JSON command wrapped in a script reaches the page's receiver unchanged, whatever
 * its text holds. Two tests compare the escaping and the wrapping as plain strings. The third
 * sends awkward texts through a bridge into a recording sink, runs the recorded scripts in node
 * and compares what arrives with the commands sent.
 */
#include "RecordingScriptSink.h"
#include "TiptapBridge.h"
#include "TiptapScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Texts that a template literal would mangle without escaping.
const QStringList awkwardTexts{
    u"plain"_s,
    u"back`tick`s"_s,
    u"${window.injected = 1}"_s,
    u"$${x}$"_s,
    u"back\\slash \\` \\${ \\\\"_s,
    u"line\u2028separator\u2029paragraph"_s,
    u"quotes \" ' and </script>"_s,
    u"new\nline\r\ntab\t"_s,
    u"emoji \U0001F600 and \u00e9"_s,
    u"lone "_s + QChar(0xD800) + u" surrogate"_s,
};

// Evaluates each script with node against a stub page that records the one
// argument window.__tiptapReceive gets.
QStringList receivedByNode(const QStringList& scripts)
{
    // All of stdin is collected before parsing, because a chunk may end in the middle of the JSON.
    // The local window is the one the evaluated script sees, and a script that never calls the
    // receiver leaves null.
    const char* program = R"JS(
        const chunks = [];
        process.stdin.on('data', (chunk) => chunks.push(chunk));
        process.stdin.on('end', () => {
            const received = JSON.parse(Buffer.concat(chunks).toString('utf8')).map((script) => {
                let argument = null;
                const window = { __tiptapReceive: (text) => { argument = text; } };
                eval(script);
                return argument;
            });
            process.stdout.write(JSON.stringify(received));
        });
    )JS";
    QProcess node;
    node.start(QStringLiteral(TW_NODE_PROGRAM), {u"-e"_s, QString::fromUtf8(program)});
    if (!node.waitForStarted())
        return {};
    node.write(QJsonDocument(QJsonArray::fromStringList(scripts)).toJson(QJsonDocument::Compact));
    // Closing the channel raises the program's end event; without it node would go on waiting for
    // input.
    node.closeWriteChannel();
    node.waitForFinished(30000);
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    QStringList received;
    for (const QJsonValue& value : QJsonDocument::fromJson(node.readAllStandardOutput()).array())
        received.append(value.toString());
    return received;
}

TEST(TiptapScript, EscapesBackslashesThenBackticksThenDollars)
{
    // The backslash must be doubled first: done last, it would also double the ones added before
    // the backtick and the dollars.
    EXPECT_EQ(TiptapScript::escapeForTemplateLiteral(uR"(a\`b${c}$)"_s), uR"(a\\\`b\${c}\$)"_s);
}

TEST(TiptapScript, WrapsTheCommandForTheReceiver)
{
    const QJsonObject command{{u"type"_s, u"focus"_s}};
    EXPECT_EQ(TiptapScript::forCommand(command), u"window.__tiptapReceive?.(`{\"type\":\"focus\"}`)"_s);
}

TEST(TiptapScript, ThePageReceivesTheExactJsonOfEveryCommand)
{
    RecordingScriptSink page;
    TiptapBridge bridge;
    bridge.setScriptSink(&page);
    QList<QJsonObject> commands;
    for (const QString& text : awkwardTexts) {
        commands.append({{u"type"_s, u"setContent"_s}, {u"html"_s, text}, {u"sheetId"_s, text}});
        bridge.send(commands.last());
    }
    // One script per command is needed, as results are paired with commands by index below.
    ASSERT_EQ(page.scripts.size(), awkwardTexts.size());

    const QStringList received = receivedByNode(page.scripts);
    ASSERT_EQ(received.size(), commands.size());
    for (qsizetype i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(received[i], QString::fromUtf8(QJsonDocument(commands[i]).toJson(QJsonDocument::Compact)))
            << awkwardTexts[i].toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(received[i].toUtf8()).object(), commands[i]);
    }
}

}  // namespace
