/*
 * Keeps one preview window in step with its book and with the shared display settings. reload()
 * plans the book and hands it to m_builds; build() makes book and page, finished() takes them over
 * and emits changed(), and takeReaderUpdate() then works out what the web view lacks. m_shown
 * records what the view was last given, so whatever is taken must also be delivered.
 */
#include "EbookPreviewModel.h"

#include "ExportDefaultsKeys.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

const QString deviceKey = u"ebook_preview_device"_s;
const QString textSizeKey = u"ebook_preview_text_size"_s;

// The text as one JSON string value, quotes included.
QString jsonString(const QString& text)
{
    // A QJsonDocument holds an array or an object, not a bare string, so the text is wrapped in an
    // array and the brackets are cut off: ["a"] is 5 bytes, and the 3 from the second on are the
    // quoted string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

// build() is static and sees only its request, so it shares no state with the model. m_builds is
// the last member declared and so the first destroyed, before the members its callback uses. The
// first reload() has to wait until target and builds are both set up.
EbookPreviewModel::EbookPreviewModel(const Workspace& workspace, std::optional<EbookPreviewTarget> target,
                                     UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_defaults(defaults)
    , m_target(std::move(target))
    , m_builds(&EbookPreviewModel::build,
               [this](const Request&, const Built& built, bool newest) { finished(built, newest); },
               // Nothing to read for no book.
               [](const Request& request) {
                   return request.plan || request.book ? std::nullopt : std::optional(Built{{}, {}, request.look});
               })
{
    // Every preview window and the export options share these values.
    connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == ExportDefaultsKeys::epubTheme || key == deviceKey || key == textSizeKey)
            emit changed();
    });
    reload();
}

void EbookPreviewModel::setTarget(std::optional<EbookPreviewTarget> target)
{
    m_target = std::move(target);
    reload();
}

void EbookPreviewModel::reload()
{
    // The plan is made here, in the caller's thread, because it reads the workspace; the request
    // carries only the copy.
    m_builds.request({m_target ? EbookPreview::planBook(*m_target, m_workspace) : std::nullopt, std::nullopt, look()});
}

EbookPreviewModel::Built EbookPreviewModel::build(const Request& request)
{
    // A plan gives a new book with a new id. A book passed in keeps its id and its chapters, and
    // only its page is made again. Without chapters the page stays empty.
    Built built{request.plan ? EbookPreview::buildBook(*request.plan) : request.book, QString(), request.look};
    if (built.book && !built.book->chapters.isEmpty())
        built.page = EbookPreview::readerPage(*built.book, request.look.theme, request.look.device,
                                              request.look.textSize);
    return built;
}

void EbookPreviewModel::finished(const Built& built, bool newest)
{
    if (!newest)
        return;
    // The settings changed while the page was filled in: it is filled in again.
    if (built.book && !built.page.isEmpty() && built.look != look()) {
        // The finished book goes back in, so its sheets are not read a second time. The book shown
        // before stays until this page is done.
        m_builds.request({std::nullopt, built.book, look()});
        return;
    }
    // Book and page are replaced together, so their ids agree when takeReaderUpdate() compares
    // them.
    m_book = built.book;
    m_page = built;
    emit changed();
}

EbookPreviewModel::Look EbookPreviewModel::look() const
{
    return {theme(), device(), textSize()};
}

bool EbookPreviewModel::showsReader() const
{
    return m_book && !m_book->chapters.isEmpty();
}

QString EbookPreviewModel::windowTitle() const
{
    const QString preview = tr("eBook Preview");
    return m_book ? m_book->title + u" — "_s + preview : preview;
}

QStringList EbookPreviewModel::contentsEntries() const
{
    QStringList entries;
    if (!m_book)
        return entries;
    // A negative level counts as 0; level 2 gives twelve spaces.
    for (const EpubChapter& chapter : m_book->chapters)
        entries.append(QString(6 * std::max(chapter.level, 0), u' ') + chapter.title);
    return entries;
}

EpubTheme EbookPreviewModel::theme() const
{
    return EpubThemes::stored(m_defaults);
}

void EbookPreviewModel::setTheme(EpubTheme theme)
{
    // No setter emits changed() itself: the signal comes back through valueChanged, in this window
    // as in the others.
    m_defaults.setValue(ExportDefaultsKeys::epubTheme, EpubThemes::rawValue(theme));
}

PreviewDevice EbookPreviewModel::device() const
{
    // A missing value and one that names no known device both give the iPhone.
    return PreviewDevices::fromRawValue(m_defaults.stringValue(deviceKey).value_or(QString()))
        .value_or(PreviewDevice::iphone);
}

void EbookPreviewModel::setDevice(PreviewDevice device)
{
    m_defaults.setValue(deviceKey, PreviewDevices::rawValue(device));
}

int EbookPreviewModel::textSize() const
{
    return int(m_defaults.integerValue(textSizeKey).value_or(defaultTextSize));
}

void EbookPreviewModel::setTextSize(int size)
{
    m_defaults.setValue(textSizeKey, qint64(size));
}

void EbookPreviewModel::makeTextSmaller()
{
    if (canMakeTextSmaller())
        setTextSize(std::max(textSize() - textSizeStep, smallestTextSize));
}

void EbookPreviewModel::makeTextBigger()
{
    if (canMakeTextBigger())
        setTextSize(std::min(textSize() + textSizeStep, largestTextSize));
}

QString EbookPreviewModel::textSizeHelp() const
{
    return tr("Text size (%1%)").arg(textSize());
}

std::optional<QString> EbookPreviewModel::goToChapterScript(int index) const
{
    if (!showsReader())
        return std::nullopt;
    return guarded(u"reader.goToChapter(%1)"_s.arg(index));
}

std::optional<QString> EbookPreviewModel::nextPageScript() const
{
    if (!showsReader())
        return std::nullopt;
    return guarded(u"reader.next()"_s);
}

std::optional<QString> EbookPreviewModel::previousPageScript() const
{
    if (!showsReader())
        return std::nullopt;
    return guarded(u"reader.prev()"_s);
}

// Compares the present state with m_shown, records the new state and returns the difference, so a
// second call without a change in between returns nothing.
EbookPreviewModel::ReaderUpdate EbookPreviewModel::takeReaderUpdate()
{
    if (!showsReader()) {
        // Forgetting the page makes the next reader start with a whole page, even for a book shown
        // before.
        forgetShownPage();
        return {};
    }
    const EpubTheme theme = this->theme();
    const PreviewDevice device = this->device();
    const int textSize = this->textSize();
    if (m_shown.bookID != m_book->id) {
        const Look wanted{theme, device, textSize};
        // The page must fit both the book and the settings of this moment, as these may have
        // changed since it was built.
        if (m_page && m_page->book && m_page->book->id == m_book->id && m_page->look == wanted) {
            m_shown = Shown{m_book->id, theme, device, textSize};
            return {m_page->page, {}};
        }
        // A page for these settings follows with changed().
        if (!m_builds.isBusy())
            m_builds.request({std::nullopt, m_book, wanted});
        return {};
    }
    // The book is already in the view, so only changed settings are sent: going from 100 to 110
    // gives a single setTextSize call.
    ReaderUpdate update;
    if (m_shown.theme != theme) {
        m_shown.theme = theme;
        // The stylesheet can hold quotes and line breaks, so it is passed as a JSON string, which
        // a script reads as a literal.
        update.scripts.append(guarded(u"reader.setTheme("_s + jsonString(EpubThemes::stylesheet(theme)) + u')'));
    }
    if (m_shown.device != device) {
        m_shown.device = device;
        update.scripts.append(guarded(u"reader.setDevice('"_s + PreviewDevices::rawValue(device) + u"')"_s));
    }
    if (m_shown.textSize != textSize) {
        m_shown.textSize = textSize;
        update.scripts.append(guarded(u"reader.setTextSize(%1)"_s.arg(textSize)));
    }
    return update;
}

void EbookPreviewModel::forgetShownPage()
{
    // An empty book id differs from every real one, so the next update takes the whole-page
    // branch.
    m_shown = Shown{};
}

QString EbookPreviewModel::guarded(const QString& call)
{
    return u"window.reader && "_s + call;
}
