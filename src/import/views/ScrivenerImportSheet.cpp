/*
 * Shows a project import as a modal dialog whose middle part follows the model's phase: reading,
 * failed or ready. Each changed() signal of the model leads to rebuild(), which replaces the
 * middle view when the phase changes and otherwise updates its widgets in place. The user's edits
 * go straight to the model. Closing runs through done(), which cancels the work and, while an
 * import is still stopping, puts off the real closing until closeOnceStopped() sees that it has
 * ended.
 */
#include "ScrivenerImportSheet.h"

#include "RoundedPanel.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor warningOrange(0xF0, 0x8A, 0x24);

// Wrapping lets long text grow downwards, since the dialog's width is fixed.
QLabel* wrappingLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    TextStyles::apply(label, style);
    return label;
}

}  // namespace

ScrivenerImportSheet::ScrivenerImportSheet(const QString& path, Workspace& workspace,
                                           std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent), m_model(new ScrivenerImportModel(path, workspace, this)), m_openUrl(std::move(openUrl))
{
    setWindowTitle(tr("Import Scrivener Project"));
    setWindowModality(Qt::WindowModal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(wrappingLabel(tr("Import Scrivener Project"), TextStyle::headline, this));
    QLabel* subtitle =
        wrappingLabel(tr("Creates a new project from it. Your Scrivener project isn’t changed."), TextStyle::callout, this);
    TextStyles::setTextTone(subtitle, TextTone::secondary);
    header->addWidget(subtitle);
    layout->addLayout(header);

    // Holds the one view of the current phase; rebuild() fills and exchanges it.
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_content);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    m_converter = new QPushButton(tr("Open the Free Converter"), this);
    connect(m_converter, &QPushButton::clicked, this, [this] {
        // Both the address and the callback may be absent; the click then does nothing.
        if (const auto url = m_model->converterUrl(); url && m_openUrl)
            m_openUrl(*url);
    });
    auto* cancel = new QPushButton(tr("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_import = new QPushButton(tr("Import"), this);
    connect(m_import, &QPushButton::clicked, m_model, &ScrivenerImportModel::importProject);
    // Push buttons in a dialog are auto-default, so Return could press whichever has the focus.
    // With that off, rebuild() alone decides what Return does.
    for (QPushButton* button : {m_converter, cancel, m_import})
        button->setAutoDefault(false);
    buttons->addWidget(m_converter);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_import);
    layout->addLayout(buttons);

    // Slots run in the order they were connected, so the view is brought up to date before the
    // dialog may close.
    connect(m_model, &ScrivenerImportModel::changed, this, &ScrivenerImportSheet::rebuild);
    connect(m_model, &ScrivenerImportModel::changed, this, &ScrivenerImportSheet::closeOnceStopped);
    connect(m_model, &ScrivenerImportModel::imported, this, [this](const ProjectPtr& project) {
        // accept() also ends in done(), so the model's cancel() is called on success too. The
        // project is announced after that.
        accept();
        emit imported(project);
    });
    setFixedWidth(sheetWidth);
    // The first view must exist before start(), whose signals may call for updates of it.
    rebuild();
    m_model->start();
}

// Cancel, Escape and accept() all arrive here through QDialog.
void ScrivenerImportSheet::done(int result)
{
    // Closing in any phase stops the work; its result is dropped. An import
    // under way may have put the project in place already: the dialog stays
    // until the import has ended and taken back what it made.
    m_model->cancel();
    if (m_model->importing()) {
        // Kept for closeOnceStopped(); a further attempt to close while waiting just replaces the
        // result.
        m_closing = result;
        return;
    }
    QDialog::done(result);
}

void ScrivenerImportSheet::closeOnceStopped()
{
    // m_closing is set only while a close is waiting. The exchange empties it before closing, so
    // another changed() cannot close twice. The base version of done() is called directly, as the
    // override would cancel the model again.
    if (m_closing && !m_model->importing())
        QDialog::done(*std::exchange(m_closing, std::nullopt));
}

void ScrivenerImportSheet::rebuild()
{
    const ScrivenerImportModel::Phase phase = m_model->phase();
    // m_shownAny forces a view on the first call, whatever m_shownPhase starts with. Keeping the
    // view within a phase preserves the focus and the text being typed.
    if (!m_shownAny || phase != m_shownPhase) {
        // This also deletes the child widgets, so m_name, m_summary, m_progress, m_progressText
        // and m_failures dangle until readyView() sets them again. The list of toggles is emptied
        // for the same reason.
        delete m_phaseView;
        m_toggles.clear();
        m_phaseView = phase == ScrivenerImportModel::Phase::reading ? readingView()
                      : phase == ScrivenerImportModel::Phase::failed ? failedView()
                                                                     : readyView();
        m_content->addWidget(m_phaseView);
        m_shownPhase = phase;
        m_shownAny = true;
        // Queued, so that the size is computed after this function has finished showing and hiding
        // widgets.
        QMetaObject::invokeMethod(this, &QWidget::adjustSize, Qt::QueuedConnection);
    }
    const bool ready = phase == ScrivenerImportModel::Phase::ready;
    m_converter->setVisible(phase == ScrivenerImportModel::Phase::failed && m_model->converterUrl().has_value());
    m_import->setVisible(ready);
    m_import->setEnabled(m_model->canImport());
    // Return imports when there is something to import, and does nothing otherwise.
    m_import->setDefault(ready);
    // The widgets used below exist only in the ready view; going on in another phase would use
    // null or deleted pointers.
    if (!ready)
        return;

    const QList<ScrivenerImportModel::SectionRow> rows = m_model->sectionRows();
    for (const auto& [id, toggle] : std::as_const(m_toggles)) {
        for (const ScrivenerImportModel::SectionRow& row : rows) {
            if (row.id == id) {
                // Without the blocker, setChecked() would emit toggled() and send the model's own
                // value back to it through setIncluded() in the middle of this update.
                const QSignalBlocker blocker(toggle);
                toggle->setChecked(row.included);
            }
        }
        // The property holds whether the section could be chosen when the view was built. The
        // widget's own enabled state cannot tell, because it is overwritten here during an import.
        toggle->setEnabled(!m_model->importing() && toggle->property("sectionEnabled").toBool());
    }
    // The field is locked but its text is not set again, which would move the cursor while the
    // user types.
    m_name->setEnabled(!m_model->importing());
    m_summary->setText(m_model->summary());
    m_progress->setVisible(m_model->importing());
    m_progressText->setVisible(m_model->importing());
    // Progress from 0 to 1 is spread over the bar's range of 1000: 0.5 gives 500.
    m_progress->setValue(int(m_model->importProgress() * 1000));
    m_progressText->setText(m_model->importingText());
    m_failures->setVisible(!m_model->importFailures().isEmpty());
    m_failures->setText(m_model->importFailures().join(u'\n'));
}

QWidget* ScrivenerImportSheet::readingView()
{
    auto* view = new QWidget(this);
    view->setMinimumHeight(80);
    auto* row = new QHBoxLayout(view);
    row->setSpacing(8);
    row->addStretch();
    auto* spinner = new QProgressBar(view);
    // An empty range makes the bar a busy indicator, as the reading time is not known.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 10);
    row->addWidget(spinner);
    auto* text = new QLabel(m_model->readingText(), view);
    TextStyles::setTextTone(text, TextTone::secondary);
    row->addWidget(text);
    row->addStretch();
    return view;
}

QWidget* ScrivenerImportSheet::noteRow(const QString& symbol, const QString& text, const QColor& color)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new QLabel(row);
    // The icon is as high as a line of the text beside it, and the pixel ratio keeps it sharp on
    // high-density screens.
    const int size = QFontMetrics(TextStyles::font(TextStyle::callout)).height();
    icon->setPixmap(SymbolIcons::pixmap(symbol, size, color, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon, 0, Qt::AlignTop);
    QLabel* label = wrappingLabel(text, TextStyle::callout, row);
    TextStyles::setTextColor(label, color);
    layout->addWidget(label, 1);
    return row;
}

QWidget* ScrivenerImportSheet::failedView()
{
    // The message is read when the view is built; rebuild() does not refresh it within the failed
    // phase.
    return noteRow(QStringLiteral("exclamationmark.triangle.fill"), m_model->failureMessage(), warningOrange);
}

// Titles, counts and caveats are read once here. What can change during the phase, such as ticks,
// summary, progress and failures, is filled in by rebuild() right after the view is made, so some
// labels start out empty.
QWidget* ScrivenerImportSheet::readyView()
{
    auto* view = new QWidget(this);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_name = new QLineEdit(m_model->title(), view);
    m_name->setPlaceholderText(tr("Project name"));
    // textEdited() is emitted for the user's typing only, not for text set by the program.
    connect(m_name, &QLineEdit::textEdited, m_model, &ScrivenerImportModel::setTitle);
    layout->addWidget(m_name);

    auto* sections = new QVBoxLayout;
    sections->setSpacing(6);
    QLabel* heading = wrappingLabel(tr("What to bring over"), TextStyle::subheadline, view);
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    sections->addWidget(heading);
    // Painted rather than styled: a style sheet would fix the palette of the
    // box and its labels, which then kept the old appearance's colours.
    auto* box = new RoundedPanel(QColor(128, 128, 128, 30), 8, view);
    auto* list = new QVBoxLayout(box);
    list->setContentsMargins(10, 10, 10, 10);
    list->setSpacing(4);
    for (const ScrivenerImportModel::SectionRow& row : m_model->sectionRows()) {
        auto* line = new QHBoxLayout;
        auto* toggle = new QCheckBox(row.title, box);
        toggle->setChecked(row.included);
        toggle->setEnabled(row.enabled);
        // Remembered for rebuild(), which locks the boxes during an import and must restore the
        // right ones afterwards.
        toggle->setProperty("sectionEnabled", row.enabled);
        const QUuid id = row.id;
        // The ID is captured by value because the row belongs to a temporary list that ends with
        // the loop. The connection goes away with the checkbox when the view is deleted.
        connect(toggle, &QCheckBox::toggled, m_model, [this, id](bool on) { m_model->setIncluded(id, on); });
        m_toggles.append({id, toggle});
        line->addWidget(toggle, 1);
        QLabel* counts = wrappingLabel(row.counts, TextStyle::callout, box);
        // The counts stay on one line; the checkbox takes the remaining width.
        counts->setWordWrap(false);
        TextStyles::setTextTone(counts, TextTone::secondary);
        line->addWidget(counts);
        list->addLayout(line);
    }
    sections->addWidget(box);
    QLabel* note = wrappingLabel(tr("Everything outside the Draft comes in as Reference: kept with the project, left "
                                    "out of exports and the word goal. The Trash goes to the project’s Trash."),
                                 TextStyle::caption1, view);
    TextStyles::setTextTone(note, TextTone::secondary);
    sections->addWidget(note);
    layout->addLayout(sections);

    m_summary = new QLabel(view);
    QFont summaryFont = TextStyles::font(TextStyle::callout);
    summaryFont.setWeight(QFont::Medium);
    m_summary->setFont(summaryFont);
    layout->addWidget(m_summary);

    const QStringList caveats = m_model->caveats();
    if (!caveats.isEmpty()) {
        auto* notes = new QVBoxLayout;
        notes->setSpacing(4);
        for (const QString& caveat : caveats)
            notes->addWidget(noteRow(QStringLiteral("info.circle"), caveat, TextStyles::secondary(palette())));
        layout->addLayout(notes);
    }

    m_progressText = new QLabel(m_model->importingText(), view);
    TextStyles::setTextTone(m_progressText, TextTone::secondary);
    layout->addWidget(m_progressText);
    m_progress = new QProgressBar(view);
    // Must agree with the factor in rebuild(). A thousand steps move more smoothly than a hundred.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    // The progress rows keep their room while hidden: the dialog does not
    // grow when Import is pressed, so Cancel stays under the pointer of a
    // writer who aimed at it a moment before.
    for (QWidget* row : {static_cast<QWidget*>(m_progressText), static_cast<QWidget*>(m_progress)}) {
        QSizePolicy policy = row->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        row->setSizePolicy(policy);
    }
    // Starts empty and hidden space is not reserved here, unlike for the progress rows, so the
    // label takes room only once there are failures.
    m_failures = wrappingLabel({}, TextStyle::callout, view);
    TextStyles::setTextColor(m_failures, warningOrange);
    layout->addWidget(m_failures);
    return view;
}
