/*
 * Assembles the script that carries the page's messages to the host: Qt's web channel client is
 * read from the resources and pasted, with the receiver's name, into a template. In the page, a
 * message goes straight to the host object once the channel is up and waits in a list until then.
 */
#include "EditorPageScripts.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace EditorPageScripts {

namespace {

// Qt's web channel client, from the WebChannel library's resources.
QString webChannelClient()
{
    QFile file(u":/qtwebchannel/qwebchannel.js"_s);
    // Without the client no message could reach the host, so the program ends here.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the web channel client script is missing from the Qt installation");
    return QString::fromUtf8(file.readAll());
}

// host is set before the waiting messages are sent, in their order of arrival. The client sits in
// a function of its own, so what it declares stays out of the page's globals.
constexpr char handlersTemplate[] = R"JS(
(function () {
  var host = null;
  var waiting = [];
  // The body goes as it is: the channel serialises each message once and the
  // host reads it once. A body that cannot be serialised is dropped.
  function send(channel, body) {
    try { host.post(channel, body); } catch (e) {}
  }
  function deliver(channel, body) {
    if (host) send(channel, body);
    else waiting.push([channel, body]);
  }
  function handler(channel) {
    return { postMessage: function (body) { deliver(channel, body); } };
  }
  window.webkit = { messageHandlers: {
    tiptap: handler('tiptap'), twConsole: handler('twConsole'), twSpeech: handler('twSpeech') } };

  function forward(level, args) {
    try {
      var parts = [];
      for (var i = 0; i < args.length; i++) parts.push(String(args[i]));
      window.webkit.messageHandlers.twConsole.postMessage(level + ': ' + parts.join(' '));
    } catch (e) {}
  }
  ['log', 'warn', 'error'].forEach(function (level) {
    var original = console[level];
    console[level] = function () {
      forward(level, arguments);
      return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (event) {
    forward('error', [event.message + ' @ ' + event.filename + ':' + event.lineno]);
  });

  (function () {
%1
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.%2;
      waiting.forEach(function (message) { send(message[0], message[1]); });
      waiting = [];
    });
  })();
})();
)JS";

}  // namespace

QString messageHandlers()
{
    // One arg() call with both texts leaves a "%2" inside the client script alone; two chained
    // calls would replace it.
    return QString::fromUtf8(handlersTemplate).arg(webChannelClient(), QLatin1String(receiverName));
}

}  // namespace EditorPageScripts
