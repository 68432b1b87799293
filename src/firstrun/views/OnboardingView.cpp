/*
 * Shows a first-run card with five steps in a stacked widget above a Back and Continue footer. The
 * steps are built once in the constructor, and what the user clicks or types is handed to
 * OnboardingFlow. Its changed signal runs refresh, which reads the flow again and sets texts,
 * visibility, selected cards, buttons and the current step, then moves the keyboard focus if
 * needed. Pages are found by number, so they must be added in the order of the
 * OnboardingFlow::Step values. The free-text fields only send their text to the flow; refresh does
 * not fill them.
 */
#include "OnboardingView.h"

#include "FileManager.h"
#include "OnboardingFlow.h"
#include "OnboardingOptions.h"
#include "OptionCard.h"
#include "PaletteFollower.h"
#include "ProminentButton.h"
#include "SettingsRows.h"
#include "SurveySubmission.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimeEdit>

namespace {

constexpr int CardWidth = 720;
constexpr int CardHeight = 680;
// An upper limit for the steps. Inside the card, the 48 pixel margins leave 720 - 96 = 624 pixels,
// so the margins and not this limit set the width there.
constexpr int StepWidth = 640;
constexpr int SymbolColumn = 28;
constexpr int LargeSymbol = 44;
// The path field's text width beside "Open folder".
constexpr int PathWidth = 480;

// The green of a granted access, readable on the card in light and in dark.
QColor greenColor(const QPalette& palette)
{
    // The lightness of the Base colour tells dark from light. White has lightness 1.0 and takes
    // the darker green; a base of #202020 has about 0.13 and takes the brighter one.
    return palette.color(QPalette::Base).lightnessF() < 0.5 ? QColor(0x34, 0xa8, 0x53) : QColor(0x1e, 0x7e, 0x34);
}

// Texts wrap, so a long translation makes the label taller instead of pushing the card's fixed
// width.
QLabel* textLabel(const QString& text, TextStyle style, QWidget* parent, bool secondary = false,
                  QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = TextStyles::font(style);
    font.setWeight(weight);
    label->setFont(font);
    if (secondary)
        TextStyles::setTextTone(label, TextTone::secondary);
    return label;
}

QLabel* symbolLabel(const QString& symbol, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    SymbolIcons::setSymbol(label, symbol, size, TextTone::accent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A symbol in the accent colour beside a title and a body.
QWidget* symbolRow(const QString& symbol, const QString& title, const QString& body, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The symbol is as tall as a line of the title3 font, but sits in a column of fixed width, so
    // titles of rows below each other start at the same x whatever the symbol's shape.
    auto* icon = symbolLabel(symbol, QFontMetrics(TextStyles::font(TextStyle::title3)).height(), row);
    icon->setFixedWidth(SymbolColumn);
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The icon, title and body labels are made in this order as children of the row.
    // makePermissionStep takes the row's last label as the body, so a label added after it would
    // break that lookup.
    texts->addWidget(textLabel(title, TextStyle::callout, row, false, QFont::DemiBold));
    texts->addWidget(textLabel(body, TextStyle::callout, row, true));
    layout->addLayout(texts, 1);
    return row;
}

// A button of the card in its one size and font: "Back", "Continue" and
// the steps' own buttons alike.
QPushButton* cardButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // A minimum and not a fixed size: a longer translated label can still widen the button.
    button->setMinimumSize(110, 34);
    button->setFont(TextStyles::font(TextStyle::body));
    return button;
}

// The column has no margins of its own because the scroll area's layout already sets them around
// every step. The "other" answer boxes use it too, to line up with the cards above.
QVBoxLayout* stepColumn(QWidget* step, int spacing)
{
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QPlainTextEdit* answerField(QWidget* parent)
{
    auto* field = new QPlainTextEdit(parent);
    // Tab leaves the field instead of typing a tab character, so the keyboard can reach the footer
    // buttons.
    field->setTabChangesFocus(true);
    // The height follows the font, between two and four lines plus 14 pixels for the frame and
    // padding. With a line spacing of 18 that is 50 to 86 pixels; longer answers scroll inside the
    // field.
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(2 * line + 14);
    field->setMaximumHeight(4 * line + 14);
    return field;
}

// The folder's last component, as the steps name it.
QString folderName(const QString& path)
{
    // For "/data/Writing" this gives "Writing"; the full path is shown on the privacy step.
    return QDir(path).dirName();
}

}  // namespace

// The flow is created in the initializer list because the step builders below connect to it. It is
// a child of this view and is deleted with it. Both callbacks are moved into the flow, and the
// view does not call them itself.
OnboardingView::OnboardingView(OnboardingState& onboarding, FolderPanel& panel,
                               std::function<void(const QString&)> grantedAccess, std::function<void()> finished,
                               QWidget* parent)
    : QWidget(parent)
    , m_flow(new OnboardingFlow(onboarding, panel, std::move(grantedAccess), std::move(finished), this))
{
    setWindowTitle(QStringLiteral("Tarnwicket"));
    // The smallest window is exactly the card. In a larger one the card keeps its size and stays
    // centred.
    setMinimumSize(CardWidth, CardHeight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("onboardingCard"));
    card->setFixedSize(CardWidth, CardHeight);
    // The rules select by object name, so the background and round corners do not spread to the
    // widgets inside the card. The names given to the scroll area, its viewport and the step area
    // below must match these selectors.
    setPaletteStyleSheet(card, QStringLiteral("#onboardingCard { background: palette(base); border-radius: 16px; } "
                                              "#stepScroll, #stepViewport, #stepArea { background: transparent; }"));
    // The outer layout has no margins, so the shadow has room to show only when the window is
    // larger than the card.
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(0, 0, 0, 84));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 0);
    card->setGraphicsEffect(shadow);
    outer->addWidget(card, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 18, 24, 18);
    header->addWidget(textLabel(tr("Welcome to Tarnwicket"), TextStyle::title2, card, false, QFont::DemiBold));
    column->addLayout(header);
    auto divider = [card] {
        auto* line = new QFrame(card);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setForegroundRole(QPalette::Mid);
        return line;
    };
    column->addWidget(divider());

    auto* scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    // The step area follows the viewport's width, so its texts wrap to fit and a tall step scrolls
    // up and down only.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card's own background shows through the step area.
    scroll->setObjectName(QStringLiteral("stepScroll"));
    // The viewport is a widget of its own with its own background, so it needs a name and a rule
    // besides those of the scroll area.
    scroll->viewport()->setObjectName(QStringLiteral("stepViewport"));
    auto* area = new QWidget(scroll);
    area->setObjectName(QStringLiteral("stepArea"));
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(48, 32, 48, 32);
    m_steps = new QStackedWidget(area);
    m_steps->setMaximumWidth(StepWidth);
    areaLayout->addWidget(m_steps, 1);
    scroll->setWidget(area);
    column->addWidget(scroll, 1);
    column->addWidget(divider());

    // The position in the stack is the step's number: refresh passes int(flow.step()) to showStep
    // as the page index. A step added or moved here needs the same change in OnboardingFlow::Step.
    m_steps->addWidget(makePermissionStep());
    m_steps->addWidget(makePrivacyStep());
    m_steps->addWidget(makeWriterTypeStep());
    m_steps->addWidget(makePrimaryUseStep());
    m_steps->addWidget(makeSuccessStep());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 16, 24, 16);
    m_back = cardButton(tr("Back"), card);
    m_continue = cardButton(tr("Continue"), card);
    // Outside a QDialog, Return does not press the default button by itself; the shortcuts below
    // take care of that.
    m_continue->setDefault(true);
    ProminentButton::apply(m_continue);
    footer->addWidget(m_back);
    footer->addStretch(1);
    footer->addWidget(m_continue);
    column->addLayout(footer);
    connect(m_back, &QPushButton::clicked, m_flow, &OnboardingFlow::goBack);
    connect(m_continue, &QPushButton::clicked, m_flow, &OnboardingFlow::goForward);
    // Return presses the button that has the keyboard ("Allow Access…",
    // "Open folder"), else the default button, as in a dialog.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // Qt has separate codes for the main Return key and the Enter key of the number pad, so
        // each gets its shortcut.
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // A focused widget that is not a push button, or is a button outside this view, leads
            // to "Continue". A disabled button is left alone, so Return cannot get past a step
            // that the flow does not let go on.
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            QPushButton* pressed = focused && isAncestorOf(focused) ? focused : m_continue;
            if (pressed->isEnabled())
                pressed->click();
        });
    }

    // Connected after all steps and the footer exist, since refresh uses their widgets unchecked.
    // The direct call fills them for the first time without waiting for a change.
    connect(m_flow, &OnboardingFlow::changed, this, &OnboardingView::refresh);
    refresh();
}

QWidget* OnboardingView::makePermissionStep()
{
    // Made without a parent; adding it to the stack in the constructor gives it one, and with it
    // an owner. The other steps do the same.
    auto* step = new QWidget;
    auto* column = stepColumn(step, 20);
    column->addWidget(symbolLabel(QStringLiteral("lock.laptopcomputer"), LargeSymbol, step));
    column->addWidget(textLabel(tr("Your writing stays private, on your computer"), TextStyle::title1, step, false,
                                QFont::Bold));
    column->addWidget(textLabel(
        tr("Tarnwicket is a privacy-first writing app: every word you write is saved as a plain file on this "
           "computer — never uploaded to a server. To keep your work there, the app needs your permission to use "
           "one folder. Grant it once and Tarnwicket is ready to write."),
        TextStyle::body, step, true));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(16);
    rows->addWidget(symbolRow(QStringLiteral("lock.shield"), tr("Private by design"),
                              tr("Your writing never leaves this computer. Nothing is uploaded, synced, or used to "
                                 "train AI."),
                              step));
    QWidget* stored = symbolRow(QStringLiteral("externaldrive"), tr("Stored as real files"), QString(), step);
    // The body was passed empty because it names the chosen folder. Its label is kept so that
    // refresh can write the sentence each time the folder may have changed.
    m_storedRow = stored->findChildren<QLabel*>().last();
    rows->addWidget(stored);
    rows->addWidget(symbolRow(QStringLiteral("hand.raised"), tr("Permission stays with you"),
                              tr("Tarnwicket keeps your writing in the one folder you pick. Granted once, remembered "
                                 "every launch."),
                              step));
    column->addLayout(rows);

    m_grantedRow = new QWidget(step);
    auto* grantedLayout = new QHBoxLayout(m_grantedRow);
    grantedLayout->setContentsMargins(0, 0, 0, 0);
    grantedLayout->setSpacing(6);
    auto* check = new QLabel(m_grantedRow);
    const QFont callout = TextStyles::font(TextStyle::callout);
    m_granted = textLabel(QString(), TextStyle::callout, m_grantedRow, false, QFont::Medium);
    // The tick and the text take their green from the row's palette, so both are set in one
    // callback. The callback uses m_granted, which is why that label is made first. The side of
    // the tick is worked out once, from the callout font, and the pixel ratio is read on each run
    // to keep the pixmap sharp on the current screen.
    followPalette(m_grantedRow, "granted", [this, check, side = QFontMetrics(callout).height()] {
        const QColor green = greenColor(m_grantedRow->palette());
        check->setPixmap(
            SymbolIcons::pixmap(QStringLiteral("checkmark.circle.fill"), side, green, devicePixelRatioF()));
        TextStyles::setTextColor(m_granted, green);
    });
    grantedLayout->addWidget(check);
    grantedLayout->addWidget(m_granted, 1);
    column->addWidget(m_grantedRow);
    m_allowAccess = new QPushButton(SymbolIcons::tintedIcon(QStringLiteral("folder.badge.plus"), Qt::white),
                                    tr("Allow Access…"), step);
    m_allowAccess->setMinimumHeight(36);
    ProminentButton::apply(m_allowAccess);
    // Access is not assumed from the click. The button and the granted row swap in refresh, once
    // the flow says that access was granted.
    connect(m_allowAccess, &QPushButton::clicked, m_flow, &OnboardingFlow::requestFolderAccess);
    column->addWidget(m_allowAccess);
    m_deniedHint = textLabel(tr("Tarnwicket needs access to a folder to continue. Tap “Allow Access…” and confirm "
                                "the folder to grant permission."),
                             TextStyle::callout, step, true);
    column->addWidget(m_deniedHint);
    column->addStretch(1);
    return step;
}

QWidget* OnboardingView::makePrivacyStep()
{
    auto* step = new QWidget;
    auto* column = stepColumn(step, 20);
    column->addWidget(textLabel(tr("You own your writing"), TextStyle::title1, step, false, QFont::Bold));
    column->addWidget(textLabel(tr("Because everything stays on your computer, your work is yours to keep — open it "
                                   "in any editor, back it up, or move it whenever you like."),
                                TextStyle::body, step, true));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(16);
    rows->addWidget(symbolRow(QStringLiteral("lock.fill"), tr("Stays on this computer"),
                              tr("Your writing is stored locally and never uploaded to our servers."), step));
    rows->addWidget(symbolRow(QStringLiteral("nosign"), tr("Never used to train AI"),
                              tr("Your content is never sent to the cloud and never used to train AI models."), step));
    rows->addWidget(symbolRow(QStringLiteral("folder.fill"), tr("Plain files you control"),
                              tr("Your documents live in a folder you can open, back up, or move anytime:"), step));
    column->addLayout(rows);

    auto* pathRow = new QHBoxLayout;
    m_rootPath = new QLabel(step);
    QFont mono = TextStyles::font(TextStyle::callout);
    // The style hint lets Qt choose another fixed-width font where no family called "monospace"
    // exists.
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_rootPath->setFont(mono);
    m_rootPath->setObjectName(QStringLiteral("rootPath"));
    setPaletteStyleSheet(m_rootPath, QStringLiteral("#rootPath { background: palette(button); border-radius: 6px; "
                                                    "padding: 6px 8px; }"));
    TextStyles::setTextTone(m_rootPath, TextTone::secondary);
    // With its width hint ignored, a long path cannot widen the row or push the button out. The
    // label takes the space that is left beside "Open folder".
    m_rootPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* open = cardButton(tr("Open folder"), step);
    // The folder is read at the click and not when the step is built, so a folder picked in the
    // meantime is the one opened.
    connect(open, &QPushButton::clicked, this, [this] { FileManager::showItem(m_flow->libraryRoot()); });
    pathRow->addWidget(m_rootPath, 1);
    pathRow->addWidget(open);
    column->addLayout(pathRow);
    column->addStretch(1);
    return step;
}

QWidget* OnboardingView::makeWriterTypeStep()
{
    auto* step = new QWidget;
    auto* column = stepColumn(step, 16);
    column->addWidget(textLabel(QStringLiteral("1 / 3"), TextStyle::caption1, step, true, QFont::DemiBold));
    column->addWidget(textLabel(tr("What type of writer are you?"), TextStyle::title1, step, false, QFont::Bold));
    column->addWidget(textLabel(tr("Select the most applicable option. Your answer helps us optimize your writing "
                                   "environment."),
                                TextStyle::body, step, true));
    // The promise is tied to sendsAnswers(), so it does not appear when answers are sent. The next
    // step makes the same check.
    if (!SurveySubmission::sendsAnswers())
        column->addWidget(textLabel(tr("Your answers stay on this computer."), TextStyle::callout, step, true));
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    const QList<WriterTypeOption>& options = WriterTypeOption::all();
    // Cards fill two columns row by row: index 3 lands in row 1, column 1. They are appended in
    // the order of the options, and refresh relies on this when it pairs card and option by index.
    for (int index = 0; index < options.size(); ++index) {
        auto* card = new OptionCard(options[index].title, options[index].subtitle, OptionCard::Choice::one, step);
        // The id is copied into the handler, as the loop variable is gone by the time of a click.
        // The card's selection is set by refresh from the flow's answer, so choosing one type
        // clears the others there.
        connect(card, &OptionCard::clicked, m_flow, [this, id = options[index].id] { m_flow->chooseWriterType(id); });
        grid->addWidget(card, index / 2, index % 2);
        m_writerCards.append(card);
    }
    column->addLayout(grid);
    // Label and field sit in one widget so that refresh can show or hide them together, when the
    // chosen id is "other". Hiding leaves the typed text in the field.
    m_writerOther = new QWidget(step);
    auto* other = stepColumn(m_writerOther, 6);
    other->addWidget(textLabel(tr("Please tell us more about your writing type:"), TextStyle::callout, m_writerOther));
    m_writerOtherText = answerField(m_writerOther);
    m_writerOtherText->setObjectName(QStringLiteral("writerTypeOther"));
    connect(m_writerOtherText, &QPlainTextEdit::textChanged, this,
            [this] { m_flow->setWriterTypeOther(m_writerOtherText->toPlainText()); });
    other->addWidget(m_writerOtherText);
    column->addWidget(m_writerOther);
    column->addStretch(1);
    return step;
}

QWidget* OnboardingView::makePrimaryUseStep()
{
    auto* step = new QWidget;
    auto* column = stepColumn(step, 16);
    column->addWidget(textLabel(QStringLiteral("2 / 3"), TextStyle::caption1, step, true, QFont::DemiBold));
    column->addWidget(
        textLabel(tr("What will you primarily use Tarnwicket for?"), TextStyle::title1, step, false, QFont::Bold));
    column->addWidget(textLabel(tr("Select all that apply. This helps us customize your experience."),
                                TextStyle::body, step, true));
    if (!SurveySubmission::sendsAnswers())
        column->addWidget(textLabel(tr("Your answers stay on this computer."), TextStyle::callout, step, true));
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    const QList<PrimaryUseOption>& options = PrimaryUseOption::all();
    for (int index = 0; index < options.size(); ++index) {
        auto* card = new OptionCard(options[index].title, options[index].subtitle, OptionCard::Choice::several, step);
        // Unlike the writer type, each click switches one use on or off, so several cards can be
        // selected at the same time.
        connect(card, &OptionCard::clicked, m_flow, [this, id = options[index].id] { m_flow->toggleUse(id); });
        grid->addWidget(card, index / 2, index % 2);
        m_useCards.append(card);
    }
    column->addLayout(grid);
    // Shown as long as "other" is among the chosen uses, whatever else is chosen with it.
    m_useOther = new QWidget(step);
    auto* other = stepColumn(m_useOther, 6);
    other->addWidget(
        textLabel(tr("Please tell us more about how you plan to use Tarnwicket:"), TextStyle::callout, m_useOther));
    m_useOtherText = answerField(m_useOther);
    m_useOtherText->setObjectName(QStringLiteral("primaryUseOther"));
    connect(m_useOtherText, &QPlainTextEdit::textChanged, this,
            [this] { m_flow->setPrimaryUseOther(m_useOtherText->toPlainText()); });
    other->addWidget(m_useOtherText);
    column->addWidget(m_useOther);
    column->addStretch(1);
    return step;
}

QWidget* OnboardingView::makeSuccessStep()
{
    auto* step = new QWidget;
    auto* column = stepColumn(step, 20);
    column->addWidget(symbolLabel(QStringLiteral("checkmark.seal.fill"), LargeSymbol, step));
    // Made empty; refreshSuccess writes the title and also uses this label's parent as the parent
    // for new highlight rows, so the label must stay a direct child of the step.
    m_successTitle = textLabel(QString(), TextStyle::title1, step, false, QFont::Bold);
    column->addWidget(m_successTitle);
    column->addWidget(
        textLabel(tr("Here's how Tarnwicket fits the way you write."), TextStyle::body, step, true));
    // The highlights have a layout to themselves because refreshSuccess empties it completely and
    // fills it again. Anything else placed in it would be deleted on the next refresh.
    m_highlights = new QVBoxLayout;
    m_highlights->setSpacing(16);
    m_highlights->setContentsMargins(0, 4, 0, 0);
    column->addLayout(m_highlights);
    m_reminderBox = makeReminderBox(step);
    column->addWidget(m_reminderBox);
    auto* later = textLabel(tr("You can change any of this later in Settings."), TextStyle::callout, step, true);
    later->setContentsMargins(0, 4, 0, 0);
    column->addWidget(later);
    column->addStretch(1);
    return step;
}

QWidget* OnboardingView::makeReminderBox(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(10);
    auto* switchColumn = new QVBoxLayout;
    switchColumn->setSpacing(2);
    m_remind = new QCheckBox(tr("Remind me to write every day"), box);
    // Goes straight to the flow. refreshSuccess blocks this signal while it sets the box, so only
    // a flip made by the user arrives there.
    connect(m_remind, &QCheckBox::toggled, m_flow, &OnboardingFlow::setRemindDaily);
    switchColumn->addWidget(m_remind);
    switchColumn->addWidget(SettingsRows::note(
        tr("A notification at the time you choose — skipped on days you've already written."), box));
    column->addLayout(switchColumn);
    // The label and the time field share a widget, so the whole line can disappear while the
    // reminder is off.
    m_reminderTimeRow = new QWidget(box);
    auto* timeRow = new QHBoxLayout(m_reminderTimeRow);
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->addWidget(new QLabel(tr("Remind me at"), m_reminderTimeRow));
    m_reminderTime = new QTimeEdit(m_reminderTimeRow);
    m_reminderTime->setDisplayFormat(QStringLiteral("HH:mm"));
    // Only the time of day is edited. The date comes from the flow's current value, so 20:00
    // changed to 07:30 stays on the same date.
    connect(m_reminderTime, &QTimeEdit::timeChanged, m_flow, [this](QTime time) {
        m_flow->setReminderTime(QDateTime(m_flow->reminderTime().date(), time));
    });
    timeRow->addWidget(m_reminderTime);
    timeRow->addStretch(1);
    column->addWidget(m_reminderTimeRow);
    m_reminderDenied = textLabel(tr("Notifications are off for Tarnwicket. Allow them in your desktop's notification "
                                    "settings, then turn the reminder on in Settings ▸ Goals."),
                                 TextStyle::caption1, box);
    TextStyles::setTextColor(m_reminderDenied, SettingsRows::warningColor());
    column->addWidget(m_reminderDenied);
    return box;
}

void OnboardingView::refresh()
{
    const OnboardingFlow& flow = *m_flow;
    // Kept before showStep overwrites m_shownStep; the comparison at the end uses it to notice a
    // change of step.
    const int stepBefore = m_shownStep;
    // Read before anything is hidden, because Qt moves the focus on when the focused widget is
    // hidden or disabled. QPointer turns null if the widget is deleted during the refresh. This is
    // the view's own focus widget, which is known even while another window is active.
    const QPointer<QWidget> heldBefore = focusWidget();
    const QString name = folderName(flow.libraryRoot());
    m_storedRow->setText(
        tr("Everything is saved to “%1” as ordinary files you can open, back up, or move anytime.").arg(name));
    m_granted->setText(tr("Access granted to “%1”.").arg(name));
    m_grantedRow->setVisible(flow.accessGranted());
    m_allowAccess->setVisible(!flow.accessGranted());
    m_deniedHint->setVisible(!flow.accessGranted() && flow.showAccessDeniedHint());
    const QString path = QDir::toNativeSeparators(flow.libraryRoot());
    // The middle is cut out, so the start of the path and the folder's name stay readable, and the
    // tooltip holds the full path. The fixed width works even before the layout has given the
    // label a size.
    m_rootPath->setText(m_rootPath->fontMetrics().elidedText(path, Qt::ElideMiddle, PathWidth));
    m_rootPath->setToolTip(path);

    const QList<WriterTypeOption>& writers = WriterTypeOption::all();
    // Card and option with the same index belong together, as the cards were made from the same
    // list.
    for (int index = 0; index < m_writerCards.size(); ++index)
        m_writerCards[index]->setSelected(flow.writerType() == writers[index].id);
    m_writerOther->setVisible(flow.writerType() == QStringLiteral("other"));
    const QList<PrimaryUseOption>& uses = PrimaryUseOption::all();
    for (int index = 0; index < m_useCards.size(); ++index)
        m_useCards[index]->setSelected(flow.primaryUses().contains(uses[index].id));
    m_useOther->setVisible(flow.primaryUses().contains(QStringLiteral("other")));
    refreshSuccess();

    const bool last = flow.step() == OnboardingFlow::Step::success;
    m_back->setVisible(flow.canGoBack());
    m_continue->setText(last ? tr("Start writing") : tr("Continue"));
    // Enabled state and page must both be set before the focus is placed: givePrimaryTheKeyboard
    // looks at this button first and then at the stack's current page.
    m_continue->setEnabled(flow.canContinue());
    showStep(int(flow.step()));
    // A new step, or a control that went away with the keyboard (the
    // access granted): the step's primary control takes it.
    if (m_shownStep != stepBefore || !heldBefore || !heldBefore->isVisibleTo(this) || !heldBefore->isEnabled())
        givePrimaryTheKeyboard();
}

// "Continue" when it can go on, else the step's first control ("Allow
// Access…", the first answer): Return and Space answer without a Tab first.
void OnboardingView::givePrimaryTheKeyboard()
{
    QWidget* primary = m_continue->isEnabled() ? m_continue : nullptr;
    QWidget* step = m_steps->currentWidget();
    // The focus chain is a ring through the window's widgets. The walk starts after the step, ends
    // at the first widget outside it, and would also end on coming back to the step itself. It is
    // skipped when "Continue" was already taken.
    for (QWidget* next = step->nextInFocusChain(); !primary && next != step; next = next->nextInFocusChain()) {
        if (!step->isAncestorOf(next))
            break;
        // The test is on the Tab bit of the policy: StrongFocus contains it, ClickFocus and
        // NoFocus do not, so plain labels are passed over. isVisibleTo(this) also works before the
        // window is shown, as in the refresh made by the constructor.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(this) && next->isEnabled())
            primary = next;
    }
    // If the step has nothing to offer, the focus stays where it is.
    if (primary)
        primary->setFocus(Qt::OtherFocusReason);
}

// Runs on each refresh and not just on the last step, so the page already matches the answers when
// it comes into view.
void OnboardingView::refreshSuccess()
{
    const OnboardingFlow& flow = *m_flow;
    m_successTitle->setText(flow.successTitle());
    // takeAt hands over the layout item but does not delete it or its widget, so both are deleted
    // here. Without the first delete, old rows would remain on the step as children with no
    // layout. An empty layout returns null and ends the loop.
    while (QLayoutItem* item = m_highlights->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* step = m_successTitle->parentWidget();
    for (const OnboardingFlow::Highlight& highlight : flow.highlights())
        m_highlights->addWidget(symbolRow(highlight.symbol, highlight.title, highlight.body, step));
    // Added after the flow's own highlights, so it stands last in the list.
    if (flow.showsScrivenerSuggestion())
        m_highlights->addWidget(symbolRow(QStringLiteral("square.and.arrow.down.on.square"),
                                          tr("Coming from Scrivener?"),
                                          tr("File ▸ Import Scrivener Project… brings a .scriv project over: binder, "
                                             "synopses, status and tags."),
                                          step));
    m_reminderBox->setVisible(flow.showsReminder());
    {
        // Unblocked, setChecked would send the flow's own value back to it as if the user had
        // flipped the switch. The time field below is protected in the same way, each blocker
        // ending with its braces.
        const QSignalBlocker blocker(m_remind);
        m_remind->setChecked(flow.remindDaily());
    }
    {
        const QSignalBlocker blocker(m_reminderTime);
        m_reminderTime->setTime(flow.reminderTime().time());
    }
    m_reminderTimeRow->setVisible(flow.remindDaily());
    m_reminderDenied->setVisible(flow.reminderDenied());
}

void OnboardingView::showStep(int index)
{
    // A refresh that stays on the step must not play the fade again. The stack's index is checked
    // as well, so a remembered number alone does not count as shown.
    if (index == m_shownStep && m_steps->currentIndex() == index)
        return;
    m_shownStep = index;
    m_steps->setCurrentIndex(index);
    // The new step fades in; the effect goes when it is done.
    auto* fade = new QGraphicsOpacityEffect(m_steps);
    // A widget holds one effect, and setting a new one deletes the old. Moving on within the 200
    // ms therefore drops the earlier fade and starts this one from transparent.
    m_steps->setGraphicsEffect(fade);
    auto* animation = new QPropertyAnimation(fade, "opacity", this);
    animation->setDuration(200);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The pointer is only compared, not followed, because the effect may already have been deleted
    // by a newer step. Removing it at the end lets the step paint directly again instead of
    // through an offscreen image.
    connect(animation, &QPropertyAnimation::finished, m_steps, [steps = m_steps, fade] {
        if (steps->graphicsEffect() == fade)
            steps->setGraphicsEffect(nullptr);
    });
    // The animation deletes itself when it stops, so finished fades do not pile up as children of
    // the view.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingView::closeEvent(QCloseEvent* event)
{
    // The base class handles the event first, and closing is emitted only if the event is still
    // accepted after that, so a refused close is not announced.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closing();
}
