/*
 * Builds the dialog's widgets once and from then on only copies the model's state into them.
 * Button clicks and language picks go to the TranscribeAudioModel; its changed signal runs
 * refresh(), which rereads the whole state, and its finished signal accepts the dialog. Accepting
 * and rejecting both end in done(), which stops the model before the dialog closes. The widgets
 * hold no state of their own that the model would have to ask for.
 */
#include "TranscribeAudioSheet.h"

#include "ElidedLabel.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor warningOrange(0xF0, 0x8A, 0x24);

QLabel* styledLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    TextStyles::apply(label, style);
    return label;
}

// The icon is as tall as a line of text in the given style, so it matches a label of that style
// beside it. The pixmap is drawn once, for the pixel ratio the parent has at this moment.
QLabel* symbol(const QString& name, TextStyle style, const QColor& color, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    const int size = QFontMetrics(TextStyles::font(style)).height();
    icon->setPixmap(SymbolIcons::pixmap(name, size, color, parent->devicePixelRatioF()));
    return icon;
}

}  // namespace

// The model is created as a child of the dialog, so Qt deletes it together with the dialog.
// refresh() uses the widget pointers without checking them, so each of them, including those made
// in fileRow(), must exist before the first call at the end.
TranscribeAudioSheet::TranscribeAudioSheet(std::shared_ptr<AudioTranscriber::TranscriptionEngine> engine,
                                           ChooseRecording chooseRecording, TranscribeAudioModel::Finish onFinished,
                                           QWidget* parent, TranscribeAudioModel::Duration duration)
    : QDialog(parent)
    , m_model(new TranscribeAudioModel(std::move(engine), std::move(onFinished), std::move(duration), this))
    , m_chooseRecording(std::move(chooseRecording))
{
    setWindowTitle(tr("Import from Audio"));
    setWindowModality(Qt::WindowModal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(styledLabel(tr("Import from Audio"), TextStyle::headline, this));
    QLabel* subtitle = styledLabel(
        tr("Transcribes speech into a new sheet. It all happens on this computer — the recording never leaves it."),
        TextStyle::callout, this);
    subtitle->setWordWrap(true);
    TextStyles::setTextTone(subtitle, TextTone::secondary);
    header->addWidget(subtitle);
    layout->addLayout(header);

    layout->addWidget(fileRow());

    auto* languageBlock = new QVBoxLayout;
    languageBlock->setSpacing(4);
    auto* languageRow = new QHBoxLayout;
    auto* languageLabel = new QLabel(tr("Language"), this);
    m_language = new QComboBox(this);
    languageLabel->setBuddy(m_language);
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(m_language, 1);
    languageBlock->addLayout(languageRow);
    m_noLanguages = styledLabel({}, TextStyle::caption1, this);
    m_noLanguages->setWordWrap(true);
    TextStyles::setTextTone(m_noLanguages, TextTone::secondary);
    languageBlock->addWidget(m_noLanguages);
    layout->addLayout(languageBlock);
    // activated fires only when the user picks an entry, not when refresh() sets the index, so
    // showing the model's language doesn't write it back to the model.
    connect(m_language, &QComboBox::activated, m_model, [this](int index) {
        m_model->setLocaleID(m_language->itemData(index).toString());
    });

    m_progressBlock = new QWidget(this);
    auto* progress = new QVBoxLayout(m_progressBlock);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(4);
    m_progress = new QProgressBar(m_progressBlock);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    progress->addWidget(m_progress);
    m_progressText = styledLabel({}, TextStyle::callout, m_progressBlock);
    TextStyles::setTextTone(m_progressText, TextTone::secondary);
    progress->addWidget(m_progressText);
    layout->addWidget(m_progressBlock);

    m_errorRow = new QWidget(this);
    auto* errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(6);
    // Aligned to the top so that the triangle stays beside the first line when a long error wraps.
    errorLayout->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::callout, warningOrange,
                                  m_errorRow),
                           0, Qt::AlignTop);
    m_error = styledLabel({}, TextStyle::callout, m_errorRow);
    m_error->setWordWrap(true);
    TextStyles::setTextColor(m_error, warningOrange);
    errorLayout->addWidget(m_error, 1);
    layout->addWidget(m_errorRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    // A push button in a dialog is auto-default unless told otherwise and would take over the
    // Return key while focused. With that off, here and on the Choose button, Return stays with
    // Transcribe.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_transcribe = new QPushButton(tr("Transcribe"), this);
    m_transcribe->setDefault(true);
    connect(m_transcribe, &QPushButton::clicked, m_model, &TranscribeAudioModel::transcribe);
    buttons->addWidget(cancel);
    buttons->addWidget(m_transcribe);
    layout->addLayout(buttons);

    connect(m_model, &TranscribeAudioModel::changed, this, &TranscribeAudioSheet::refresh);
    connect(m_model, &TranscribeAudioModel::finished, this, &QDialog::accept);
    setFixedWidth(sheetWidth);
    // The signals are connected before the languages are requested, so a change reported during or
    // after the call reaches refresh(). The direct call that follows fills the widgets even if no
    // signal has come yet.
    m_model->loadLanguages();
    refresh();
}

// Creates m_fileName, m_length and m_choose and leaves their texts and enabled state to refresh().
QWidget* TranscribeAudioSheet::fileRow()
{
    auto* row = new QFrame(this);
    row->setObjectName(QStringLiteral("recordingRow"));
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06f);
    // The object name in the selector keeps the background on the frame; without it the labels and
    // the button inside would take it too. The colour is written with its alpha first: black text
    // at 0.06 gives "#0f000000".
    row->setStyleSheet(
        QStringLiteral("#recordingRow { background: %1; border-radius: 8px; }").arg(fill.name(QColor::HexArgb)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(symbol(QStringLiteral("waveform"), TextStyle::title3, TextStyles::secondary(palette()), row));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // Eliding in the middle keeps both the start of a long file name and its extension readable.
    m_fileName = new ElidedLabel(Qt::ElideMiddle, row);
    texts->addWidget(m_fileName);
    m_length = styledLabel({}, TextStyle::caption1, row);
    TextStyles::setTextTone(m_length, TextTone::secondary);
    texts->addWidget(m_length);
    layout->addLayout(texts, 1);

    m_choose = new QPushButton(tr("Choose…"), row);
    m_choose->setAutoDefault(false);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so without a chooser the button does
        // nothing.
        if (!m_chooseRecording)
            return;
        // An empty path means the choice was cancelled; the model isn't told and keeps the
        // recording it had.
        if (const QString path = m_chooseRecording(); !path.isEmpty())
            m_model->chooseFile(path);
    });
    layout->addWidget(m_choose);
    return row;
}

// Runs once from the constructor and then on each changed signal, progress included. It sets every
// widget from the model, so the model needn't say what has changed.
void TranscribeAudioSheet::refresh()
{
    const QStringList locales = m_model->locales();
    // The entries are rebuilt only when their number differs, so a progress update leaves the list
    // alone. localeNames() must run parallel to locales(), since names[i] is read for each locale.
    // The locale ID is stored as item data, where the activated handler and findData() look for
    // it.
    if (m_language->count() != locales.size()) {
        const QSignalBlocker blocker(m_language);
        m_language->clear();
        const QStringList names = m_model->localeNames();
        for (qsizetype i = 0; i < locales.size(); ++i)
            m_language->addItem(names[i], locales[i]);
    }
    // findData() gives -1 for an ID that isn't in the list, and the box then shows no selection.
    m_language->setCurrentIndex(m_language->findData(m_model->localeID()));
    m_language->setEnabled(m_model->canPickLanguage());
    m_noLanguages->setText(m_model->noLanguagesText());
    m_noLanguages->setVisible(!m_model->noLanguagesText().isEmpty());

    m_fileName->setFullText(m_model->fileName());
    m_length->setText(m_model->lengthText());
    m_length->setVisible(!m_model->lengthText().isEmpty());
    m_choose->setEnabled(m_model->canChoose());

    m_progressBlock->setVisible(m_model->transcribing());
    // Scales the fraction to the bar's range of 0 to 1000: 0.25 becomes 250.
    m_progress->setValue(int(m_model->progress() * 1000));
    m_progressText->setText(m_model->progressText());
    m_errorRow->setVisible(!m_model->error().isEmpty());
    m_error->setText(m_model->error());
    m_transcribe->setEnabled(m_model->canTranscribe());
    // Queued so that the size is computed from the event loop, after the rows shown or hidden
    // above have been taken into account. The width is fixed, so only the height follows.
    QMetaObject::invokeMethod(this, &QWidget::adjustSize, Qt::QueuedConnection);
}

// A finished transcription comes through here as well, by way of accept(), so cancel() must be
// harmless when nothing is running any more.
void TranscribeAudioSheet::done(int result)
{
    // Closing, whichever way, cancels a running transcription.
    m_model->cancel();
    QDialog::done(result);
}
